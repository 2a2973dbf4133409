#!/usr/bin/env bash
# /W through the real binary: on a 120x40 terminal the screen is 120x40,
# text rows show 119 characters and the end mark in column 120, the windows
# follow the terminal as tmux resizes it, each keeping its share of the
# rows; a terminal made narrower than 80 columns keeps the last usable size
# and says so, and the editor goes on working; on a 80x12 terminal the list
# box ends on row 12 and pages by the seven rows it shows, keeps that
# layout while the terminal shrinks under it and fits the new size when
# opened again; without /W the screen stays 80x25 whatever the terminal's
# size.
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
cp "$work/wide.txt" "$work/wide.orig"
mkdir -p "$work/many"
for i in $(seq -w 1 10); do printf 'm%s text\r\n' "$i" >"$work/many/m$i.txt"; done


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

scenario "the list box on 12 rows"
start -rows 12 -cols 80 wide.txt /W
wait_row 2 "wide.txt" || fail "status line"
keys C-k r
wait_row 1 "<Read file>:" || fail "no read question"
send_text "many/*.txt"
keys Enter
wait_until cell_is 4 60 "┌" || fail "no list box corner at row 4 column 60"
cell_is 4 77 "┐" || fail "no list box corner at row 4 column 77"
cell_is 12 60 "└" || fail "no bottom border on row 12: $(row 12)"
cell_is 12 77 "┘" || fail "no list box corner at row 12 column 77"
wait_row 5 "m01.txt" || fail "first entry"
row_has 11 "m07.txt" || fail "seven entries: $(row 11)"
cell_is 11 76 "↓" || fail "no down mark on the last page row: $(row 11)"
cell_is 11 75 " " || fail "an up mark on the first page: $(row 11)"
keys PageDown
wait_row 5 "m08.txt" || fail "PgDn does not turn by seven"
row_has 7 "m10.txt" || fail "the last entry: $(row 7)"
row_lacks 8 "m" || fail "the page goes on past the last entry: $(row 8)"
cell_is 11 75 "↑" || fail "no up mark on the last page: $(row 11)"
cell_is 11 76 " " || fail "a down mark on the last page: $(row 11)"
cell_is 12 60 "└" || fail "the bottom border went: $(row 12)"
keys PageUp
wait_row 5 "m01.txt" || fail "PgUp does not come back"

scenario "the terminal shrinks under the list box"
resize 80 8
sleep 0.5
keys Down
wait_until cell_is 4 60 "┌" || fail "the box went while open"
row_has 6 "m02.txt" || fail "the box stopped answering: $(row 6)"
keys Escape
wait_row 1 "<Read file>:" || fail "Esc in the list box"
keys Escape
wait_until not cell_is 4 60 "┌" || fail "the box stays after it closed"
wait_row_is 8 "line 6" || fail "the window does not end on row 8 once the box has closed"
keys C-k r
wait_row 1 "<Read file>:" || fail "no read question on 8 rows"
send_text "many/*.txt"
keys Enter
wait_until cell_is 8 60 "└" || fail "the box opened on 8 rows does not end on row 8: $(row 8)"
row_has 7 "m03.txt" || fail "three entries on 8 rows: $(row 7)"
cell_is 7 76 "↓" || fail "no down mark on 8 rows: $(row 7)"
keys End PageDown Enter
wait_row 3 "m06 text" || fail "PgDn by three and Enter did not read m06.txt: $(row 3)"
keys C-k x
wait_exit
{ printf 'm06 text\r\n'; cat "$work/wide.orig"; } >"$work/wide.want"
wait_same_file "$work/wide.txt" "$work/wide.want" || fail "m06.txt was not read at the top: $(file_bytes "$work/wide.txt" | head -c 120)"
cp "$work/wide.orig" "$work/wide.txt"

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
