#!/usr/bin/env bash
# Files through the real binary in a real terminal: a file named on the
# command line (absolute and relative, in another letter case) is opened,
# edited and saved with its backup; the modified-window question; leaving
# with Ctrl-K X; a second window with a second file; the list box for a
# wildcard name.
set -euo pipefail
source "$(dirname "$0")/lib.bash"
e2e_init "$1" files

# The one file in the directory whose name is NAME in any letter case.
find_ci() { find "$1" -maxdepth 1 -type f -iname "$2" | head -1; }

original='alpha\r\nbeta\r\n'
printf '%b' "$original" >"$work/notes.txt"
mkdir "$work/sub"
printf 'second file\r\n' >"$work/sub/Second.txt"

# ---- 1. An absolute path in other letters; type, save, question, leave.
scenario "an absolute path"
start "$work/Notes.TXT"
wait_row 2 "notes.txt" || fail "file from the command line not named in the status line"
wait_row 3 "alpha" || fail "file text not shown"
keys X
wait_row 3 "Xalpha" || fail "typed character not shown"
wait_row 2 "Save" || fail "status line does not show the text as modified"
keys C-k s
wait_file "$work/notes.txt" 'Xalpha\r\nbeta\r\n' || fail "saved file: $(od -c "$work/notes.txt")"
bak="$(find_ci "$work" notes.bak)"
[ -n "$bak" ] || fail "no backup beside the file: $(ls "$work")"
wait_file "$bak" "$original" || fail "backup does not hold the previous version"
[ "$(find "$work" -maxdepth 1 -type f -iname notes.txt | wc -l)" = 1 ] || fail "file saved under a second name: $(ls "$work")"
[ -f "$work/notes.txt" ] || fail "file no longer under its own name: $(ls "$work")"
r2="$(row 2)"
[[ "$r2" != *"Save"* ]] || fail "still modified after saving: $r2"

# Ctrl-K Q on a modified window asks; "x" asks again; Esc keeps the window.
keys Y
wait_row 3 "XYalpha" || fail "second typed character not shown"
keys C-k q
wait_row 1 "<File has been modified.><Save?>:" || fail "no modified-window question"
keys x
wait_row 1 "<Save?>:x" || fail "typed answer not shown"
keys Enter
wait_row 1 "<File has been modified.><Save?>:Y" || fail "question not asked again with its default after x"
keys Escape
wait_not_row 1 "modified" || fail "Esc did not end the question"
wait_row 3 "XYalpha" || fail "window lost after Esc"

# Ctrl-K X saves and ends the editor.
keys C-k x
wait_exit
wait_file "$work/notes.txt" 'XYalpha\r\nbeta\r\n' || fail "Ctrl-K X did not save"
wait_file "$bak" 'Xalpha\r\nbeta\r\n' || fail "backup of the second save"

# ---- 2. A relative path; a second window with a second file; the list box.
scenario "a relative path and a second window"
start sub/SECOND.txt
wait_row 2 "Second.txt" || fail "relative name not opened"
wait_row 3 "second file" || fail "relative file text not shown"
keys C-o o
wait_row 1 "<Create><How many lines>:" || fail "no create question"
keys Enter
wait_row 1 "<Read file>:" || fail "new window does not ask for its file"
wait_row 14 "Line" || fail "no second window status line at row 14"
keys notes.txt Enter
wait_row 14 "notes.txt" || fail "second file not named in the second window"
wait_row 15 "XYalpha" || fail "second file not shown in the second window"
wait_row 2 "Second.txt" || fail "first window changed"
wait_row 3 "second file" || fail "first window text changed"

# A wildcard name opens the list box at rows 4-25, columns 60-77.
keys C-k r
wait_row 1 "<Read file>:" || fail "no read question"
keys "*.txt" Enter
wait_until cell_is 4 60 "┌" || fail "no list box corner at row 4 column 60"
cell_is 4 77 "┐" || fail "no list box corner at row 4 column 77"
cell_is 25 60 "└" || fail "no list box corner at row 25 column 60"
box="$(screen | sed -n 5,24p | cut -c60-77)"
grep -q "notes.txt" <<<"$box" || fail "notes.txt not listed"
# Enter picks the highlighted (only) entry and reads it at the cursor.
keys Enter
wait_until not cell_is 4 60 "┌" || fail "list box still shown"
wait_row 14 "Save" || fail "reading into a named window does not mark it modified"
[ "$(screen | grep -c "XYalpha")" -ge 2 ] || fail "picked file not inserted"

# Closing the modified second window: "n" drops the changes; the first
# window takes the rows back.
keys C-k q
wait_row 1 "<File has been modified.><Save?>:" || fail "no question for the second window"
keys n Enter
wait_not_row 14 "notes.txt" || fail "second window not closed"
wait_row 2 "Second.txt" || fail "first window lost"
wait_file "$work/notes.txt" 'XYalpha\r\nbeta\r\n' || fail "dropped changes reached the file"
keys C-k x
wait_exit
wait_file "$work/sub/Second.txt" 'second file\r\n' || fail "second file not saved back"
echo "PASS"
