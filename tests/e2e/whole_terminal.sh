#!/usr/bin/env bash
# /W through the real binary: on a 120x40 terminal the screen is 120x40,
# text rows show 119 characters and the end mark in column 120, the windows
# follow the terminal as tmux resizes it, each keeping its share of the
# rows; a terminal made narrower than 80 columns keeps the last usable size
# and says so, and the editor goes on working; without /W the screen stays
# 80x25 whatever the terminal's size.
set -euo pipefail
source "$(dirname "$0")/lib.bash"
e2e_init "$1" whole

x119="$(printf 'x%.0s' $(seq 1 119))"
x99="$(printf 'x%.0s' $(seq 1 99))"
{
  printf '%s\r\n' "$(printf 'x%.0s' $(seq 1 200))"
  for i in $(seq 2 60); do printf 'line %d\r\n' "$i"; done
} >"$work/wide.txt"
printf 'side text\r\n' >"$work/side.txt"


scenario "the whole terminal"
start -rows 40 -cols 120 wide.txt /W
wait_row 2 "wide.txt" || fail "status line"
r3="$(row 3)"
[ "${r3:0:119}" = "$x119" ] && [ "${r3:119:1}" = "+" ] || fail "a long line shows 119 columns and + in column 120: $r3"
wait_row_is 40 "line 38" || fail "the window does not reach row 40"
keys End
wait_cursor 3 119 || fail "the cursor at the line's end is not on the last text column"
keys Home

scenario "a second window"
keys C-o o
wait_row 1 "<Create><How many lines>:" || fail "no create question"
keys Enter
wait_row 1 "<Read file>:" || fail "the new window does not ask for its file"
send_text side.txt
keys Enter
wait_row 22 "side.txt" || fail "a window of 19 rows starts at row 22"
wait_row_is 23 "side text" || fail "its text"
wait_row_is 21 "line 19" || fail "the first window ends at row 21"

scenario "resized smaller"
resize 100 30
# 39 rows shared 20:19 become 15 and 14 of 29.
wait_row 17 "side.txt" || fail "window 2 does not start at row 17"
wait_row_is 18 "side text" || fail "window 2's text"
wait_row_is 16 "line 14" || fail "the first window ends at row 16"
r3="$(row 3)"
[ "${r3:0:99}" = "$x99" ] && [ "${r3:99:1}" = "+" ] || fail "a long line on 100 columns: $r3"
wait_cursor 18 1 || fail "the cursor did not stay in window 2"

scenario "narrower than 80 columns"
resize 70 30
wait_row 1 "below 80 columns or 4 rows" || fail "no notice that the size is kept"
send_text "typed "
wait_row 18 "typed side text" || fail "the editor stopped working"

scenario "back to a usable size"
resize 120 40
wait_not_row 1 "below 80 columns" || fail "the notice stays"
wait_row 22 "side.txt" || fail "window 2 is not back at row 22"
wait_row_is 23 "typed side text" || fail "window 2's text"
r3="$(row 3)"
[ "${r3:0:119}" = "$x119" ] && [ "${r3:119:1}" = "+" ] || fail "the long line on 120 columns again: $r3"
wait_cursor 23 7 || fail "the cursor is not where typing left it"
keys C-k d
wait_not_row 22 "side.txt" || fail "Ctrl-K D did not close window 2"
wait_file "$work/side.txt" 'typed side text\r\n' || fail "the save: $(file_bytes "$work/side.txt")"
keys C-k e
wait_exit

scenario "without /W"
start -rows 40 -cols 120 wide.txt
r3="$(row 3)"
[ "${#r3}" -le 80 ] && [ "${r3:79:1}" = "+" ] || fail "the screen is not 80 columns: $r3"
wait_row_is 25 "line 23" || fail "25 rows"
[ -z "$(row 26 | tr -d ' ')" ] || fail "the editor uses row 26: $(row 26)"
resize 100 30
keys Down
wait_cursor 4 1 || fail "cursor"
[ -z "$(row 26 | tr -d ' ')" ] || fail "row 26 after the resize: $(row 26)"
wait_row 2 "wide.txt" || fail "status line after the resize"
r2="$(row 2)"
[ "${#r2}" -le 80 ] || fail "the status line grew: $r2"
keys C-k e
wait_exit
echo "PASS"
