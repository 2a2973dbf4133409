#!/usr/bin/env bash
# /L through the real binary: a 200,000-line file loads whole, keeps its
# name, shows six-digit line numbers, is searched to its last line, edited
# deep inside and saved back byte for byte; two 3,000-line files open side
# by side. Without /L the same big file stops loading, the window becomes
# NONAME and the editor names /L once.
set -euo pipefail
source "$(dirname "$0")/lib.bash"
e2e_init "$1" large

# 200,000 lines, the last one without a line end so the text has exactly
# that many lines.
awk 'BEGIN { for (i = 1; i < 200000; i++) printf "line %d of the big file\n", i;
             printf "the last line says quokka" }' >"$work/big.txt"
cp "$work/big.txt" "$work/big.orig"
for f in one two; do
  awk -v f="$f" 'BEGIN { for (i = 1; i <= 3000; i++) printf "%s %d\r\n", f, i }' >"$work/$f.txt"
done

scenario "a text beyond the PC's store"
start big.txt /L
wait_row 2 "big.txt" || fail "status line"
wait_row_is 3 "line 1 of the big file" || fail "first line"
keys C-End
wait_row 2 "Ln 200000" || fail "the end is not line 200,000: $(row 2)"
wait_screen "the last line says quokka" || fail "the last line"

scenario "found from the top"
keys C-Home
wait_row 2 "Line 1 " || fail "back at the top"
keys C-q f
wait_row 1 "<Search for>:" || fail "no find question"
send_text quokka
keys Enter
wait_row 1 "<Options" || fail "no options question"
keys Enter
wait_row 2 "Ln 200000" || fail "the search did not reach the last line: $(row 2)"

scenario "an edit deep inside, saved"
keys C-o n
wait_row 1 "<Goto line>" || fail "no goto question"
send_text 150000
keys Enter
wait_row 2 "Ln 150000" || fail "goto: $(row 2)"
keys End
send_text " edited"
wait_screen "line 150000 of the big file edited" || fail "the typed text"
keys C-k s
wait_not_row 2 "Save" 20 || fail "the save did not finish"
sed '150000s/$/ edited/' "$work/big.orig" >"$work/big.want"
wait_same_file "$work/big.txt" "$work/big.want" || fail "the saved file differs: $(cmp "$work/big.txt" "$work/big.want" 2>&1)"
keys C-k e
wait_exit

scenario "two files of 3,000 lines at once"
start one.txt two.txt /L
wait_row 2 "one.txt" || fail "first window"
wait_screen "two.txt" || fail "second window"
screen_has "NONAME" && fail "a window became NONAME"
keys C-End
wait_row 2 "Line 3001" || fail "the first text is whole: $(row 2)"
wait_screen "one 3000" || fail "its last line"
keys C-k e
wait_row 2 "two.txt" || fail "the second window"
keys C-k e
wait_exit

scenario "without /L the store is the PC's"
start big.txt
wait_row 1 "Loading stopped" 10 || fail "no loading-stopped message: $(row 1)"
keys Escape
wait_row 1 "NONAME" || fail "no NONAME message: $(row 1)"
keys Escape
wait_row 1 "/L" || fail "the editor does not name /L: $(row 1)"
keys Escape
wait_row 2 "NONAME" || fail "the window keeps the file's name"
keys C-k e
wait_exit
same_file "$work/big.txt" "$work/big.want" || fail "the file changed without a save"
echo "PASS"
