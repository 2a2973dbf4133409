#!/usr/bin/env bash
# Windows, the remaining file commands and the file picker through the real
# binary in a real terminal, then the tall screen: a second window over a
# second file, the status colours following the current window through
# every way of choosing one, a window joined to another's text, writing
# under another name, saving and closing, closing, the list box with its
# highlight and a change of directory, leaving window by window; /E on 43
# and 50 rows, and 25 rows without it.
set -euo pipefail
source "$(dirname "$0")/lib.bash"
e2e_init "$1" windows

# active ROW: until the status line at ROW is the current window's.
active() { wait_style "$1" 5 "$ACTIVE_STATUS_STYLE"; }
inactive() { wait_style "$1" 5 "$STATUS_STYLE"; }

printf 'main text\r\n' >"$work/main.txt"
printf 'side text\r\n' >"$work/side.txt"
mkdir "$work/docs"
printf 'inner\r\n' >"$work/docs/inner.txt"
for i in $(seq 1 60); do printf 'line %d\r\n' "$i"; done >"$work/long.txt"

start main.txt
wait_row_is 3 "main text" || fail "file text not shown"

scenario "a second window"
keys C-o o
wait_row 1 "<Create><How many lines>:" || fail "no create question"
send_text 8
keys Enter
wait_row 1 "<Read file>:" || fail "the new window does not ask for its file"
send_text side.txt
keys Enter
wait_row 18 "2 : " || fail "no status line of window 2 at row 18"
wait_row 18 "side.txt" || fail "window 2 not named"
wait_row_is 19 "side text" || fail "window 2 text"
wait_row_is 3 "main text" || fail "window 1 changed"
r17="$(row 17)"
[ "${r17:79:1}" = "." ] || fail "window 1 does not reach row 17: $r17"

scenario "choosing the current window"
active 18 || fail "the new window is not current: $(style 18 5)"
inactive 2 || fail "window 1 still shown as current: $(style 2 5)"
keys C-PageUp
active 2 && inactive 18 || fail "Ctrl-PgUp"
keys C-PageDown
active 18 && inactive 2 || fail "Ctrl-PgDn"
keys C-o e
active 2 || fail "Ctrl-O E"
keys C-o x
active 18 || fail "Ctrl-O X"
keys C-o 1
active 2 || fail "Ctrl-O 1"
keys C-o g
wait_row 1 "<Goto window><Number>:" || fail "no goto window question"
send_text 2
keys Enter
active 18 || fail "Ctrl-O G 2"
keys C-o 9
wait_row 1 "No such window" || fail "Ctrl-O 9 with two windows"
keys Escape
wait_not_row 1 "No such window" || fail "message stays"
active 18 || fail "a missing window changed the current one"

scenario "joining a window to another's text"
keys C-o 1 C-o j
wait_row 1 "<Join to which window>:" || fail "no join question"
send_text 2
keys Enter
wait_row 2 "side.txt" || fail "window 1 does not show window 2's text"
wait_row 18 "<< Linked to window 1 >>" || fail "window 2 not shown as linked"
send_text Y
wait_row_is 3 "Yside text" || fail "typed in window 1"
wait_row_is 19 "Yside text" || fail "the linked window shows the change"
r18="$(row 18)"
[ "${r18:2:1}" = "▲" ] || fail "the linked window is not marked modified: $r18"

scenario "writing under another name"
keys C-k a
wait_row 1 "<Write to file>:" || fail "no write question"
send_text both.txt
keys Enter
wait_file "$work/both.txt" 'Yside text\r\n' || fail "written text: $(file_bytes "$work/both.txt")"
wait_row 2 "both.txt" || fail "the window did not take the new name"
wait_not_row 2 "Save" || fail "still modified after writing"
wait_file "$work/side.txt" 'side text\r\n' || fail "the old file changed"

scenario "saving and closing"
send_text Z
keys C-k d
wait_file "$work/both.txt" 'YZside text\r\n' || fail "saved text: $(file_bytes "$work/both.txt")"
wait_row 2 "1 : " || fail "window 2 does not move up to row 2 as window 1"
wait_row 2 "both.txt" || fail "window 2 keeps the shared name"
wait_row_is 3 "YZside text" || fail "window 2 takes the rows"
active 2 || fail "the remaining window is not current"

scenario "closing"
keys C-o o
wait_row 1 "<Create><How many lines>:" || fail "no create question"
keys Enter
wait_row 1 "<Read file>:" || fail "no read question"
send_text main.txt
keys Enter
wait_row 14 "main.txt" || fail "the half-height window"
keys C-o y
wait_not_row 14 "main.txt" || fail "Ctrl-O Y did not close the window"
wait_row 2 "both.txt" || fail "the remaining window"

scenario "file picker"
keys C-o o Enter
wait_row 1 "<Read file>:" || fail "no read question"
send_text '*.*'
keys Enter
wait_row 4 "┌" || fail "no list box"
wait_row 5 "│  ..  " || fail "the parent directory first"
wait_row 6 "│  DOCS  " || fail "the directory next, in capitals"
wait_row 7 "│  both.txt" || fail "the files after the directories"
wait_style 5 63 "93/45" || fail "the first entry is not highlighted: $(style 5 63)"
wait_style 6 63 "34/47" || fail "box colours: $(style 6 63)"
keys Down
wait_style 6 63 "93/45" || fail "Down moves the highlight"
wait_style 5 63 "34/47" || fail "the highlight leaves the first entry"
keys Enter
wait_row 6 "│  inner.txt" || fail "the directory's listing"
wait_row 1 '\DOCS\*.*' || fail "the question names the new directory"
keys Down Enter
wait_row 14 'docs\inner.txt' || fail "the picked file in the new window"
r14="$(row 14)"
[[ "${r14^^}" == *'DOCS\INNER.TXT'* ]] || fail "the picked file's name: $r14"
wait_row_is 15 "inner" || fail "the picked file's text"
wait_not_row 4 "┌" || fail "the box is gone"

scenario "leaving window by window"
keys C-k e
wait_not_row 14 'DOCS\' || fail "Ctrl-K E did not close the window"
keys C-k e
wait_exit
wait_file "$work/both.txt" 'YZside text\r\n' || fail "the last save"
wait_file "$work/main.txt" 'main text\r\n' || fail "main.txt changed"

scenario "tall screen of 43 rows"
start -rows 43 long.txt /E
wait_row 2 "long.txt" || fail "status line"
wait_row_is 43 "line 41" || fail "the window does not reach row 43"
keys C-o o
wait_row 1 "<Create><How many lines>:" || fail "no create question"
send_text 20
keys Enter
wait_row 1 "<Read file>:" || fail "no read question"
send_text main.txt
keys Enter
wait_row 24 "main.txt" || fail "a window of 20 rows starts at row 24"
wait_row_is 25 "main text" || fail "its text"
wait_row_is 23 "line 21" || fail "the first window ends at row 23"
keys C-k e C-k e
wait_exit

scenario "tall screen of 50 rows"
start -rows 50 long.txt /E
wait_row_is 50 "line 48" || fail "the window does not reach row 50"
keys PageDown
# The window has 48 text rows; a page is one less.
wait_row 2 "Line 48 " || fail "a page down of 47 lines: $(row 2)"
wait_row_is 3 "line 48" || fail "the view moves with the cursor"
keys C-k e
wait_exit

scenario "no tall screen without /E"
start -rows 50 long.txt
wait_row_is 25 "line 23" || fail "25 rows"
[ -z "$(row 26 | tr -d ' ')" ] || fail "the editor uses row 26: $(row 26)"
keys C-k e
wait_exit
echo "PASS"
