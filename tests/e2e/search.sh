#!/usr/bin/env bash
# Search and replace through the real binary in a real terminal: a find
# moves the cursor behind the match, a global replace without asking
# reports its count on the prompt line, and the saved file holds the
# replacements.
set -euo pipefail
source "$(dirname "$0")/lib.bash"
e2e_init "$1" search

printf 'one cat\r\nconcatenate\r\nthe cat sat\r\n' >"$work/pets.txt"
start pets.txt
wait_row 3 "one cat" || fail "file text not shown"

# Find the whole word cat from the second line on: the cat inside
# concatenate is passed over, the cursor stops behind "the cat".
scenario "whole-word find"
keys Down
keys C-q f
wait_row 1 "<Search for>:" || fail "no search question"
keys -l "cat"
keys Enter
wait_row 1 "<Options (G,B,U,W,N,M,no)>:" || fail "no options question"
keys -l "w"
keys Enter
wait_cursor 5 8 || fail "cursor not behind the match on row 5: $(pane_info '#{cursor_y} #{cursor_x}')"
wait_row 2 "Col 8" || fail "status line does not show column 8"

# Replace every a with o, without asking.
scenario "global replace"
keys C-q a
wait_row 1 "<Search for>:cat" || fail "the last search text is not offered"
keys -l "a"
keys Enter
wait_row 1 "<Replace with>:" || fail "no replacement question"
keys -l "o"
keys Enter
wait_row 1 "<Options (G,B,U,W,N,M,no)>:W" || fail "the last options are not offered"
keys -l "gn"
keys Enter
wait_row 1 "Replacements made: 5" || fail "no summary"
wait_row 3 "one cot" || fail "first line not replaced"
wait_row 4 "concotenote" || fail "second line not replaced"
wait_row 5 "the cot sot" || fail "third line not replaced"

# Saved, the file holds the replacements.
scenario "saved"
keys C-k s
wait_file "$work/pets.txt" 'one cot\r\nconcotenote\r\nthe cot sot\r\n' || fail "saved file: $(file_bytes "$work/pets.txt")"
echo "PASS"
