#!/usr/bin/env bash
# Files through the real binary in a real terminal: a file named on the
# command line (absolute and relative, in another letter case) is opened,
# edited and saved with its backup; the modified-window question; leaving
# with Ctrl-K X; a second window with a second file; the list box for a
# wildcard name.
set -euo pipefail
source "$(dirname "$0")/lib.bash"
export LC_ALL=C.UTF-8  # character-wise substrings of the captured screen
bin="$1"
work="$(mktemp -d)"
# Each run of the editor gets a tmux server of its own.
runs=0
sock="brim-e2e-files-$$-0"
cleanup() { tmux -L "$sock" kill-server 2>/dev/null || true; e2e_remove "$work"; }
trap cleanup EXIT
screen() { tmux -L "$sock" capture-pane -p -t e2e 2>/dev/null || true; }
fail() { echo "FAIL: $*"; echo "--- screen:"; screen; exit 1; }
row() { screen | sed -n "${1}p"; }
keys() { tmux -L "$sock" send-keys -t e2e "$@"; }
# wait_row ROW TEXT [SECONDS]: until row ROW holds TEXT.
wait_row() {
  local tries=$(( ${3:-5} * 10 ))
  for _ in $(seq 1 "$tries"); do
    [[ "$(row "$1")" == *"$2"* ]] && return 0
    sleep 0.1
  done
  return 1
}
# wait_file PATH BYTES: until the file holds exactly these bytes.
wait_file() {
  for _ in $(seq 1 50); do
    [ -f "$1" ] && [ "$(od -An -c "$1")" = "$(printf '%b' "$2" | od -An -c)" ] && return 0
    sleep 0.1
  done
  return 1
}
# The one file in the directory whose name is NAME in any letter case.
find_ci() { find "$1" -maxdepth 1 -type f -iname "$2" | head -1; }
# Start the editor with these arguments and wait out its banner.
start() {
  tmux -L "$sock" kill-server 2>/dev/null || true
  runs=$((runs + 1))
  sock="brim-e2e-files-$$-$runs"
  local args=""
  for a in "$@"; do args+=" \"$a\""; done
  tmux -L "$sock" -f /dev/null new-session -d -s e2e -x 80 -y 25 -c "$work" \
    "env TERM=xterm-256color LANG=C.UTF-8 sh -c '\"$bin\"$args; echo EXIT=\$?; sleep 60'"
  tmux -L "$sock" set-option -t e2e status off >/dev/null
  wait_row 5 "Brimlock v1.0" 4 || fail "no banner"
  for _ in $(seq 1 80); do
    screen | grep -q "Brimlock v1.0" || return 0
    sleep 0.1
  done
  fail "banner still shown"
}
wait_exit() {
  for _ in $(seq 1 50); do
    screen | grep -q "EXIT=" && break
    sleep 0.1
  done
  screen | grep -q "EXIT=0" || fail "editor did not end normally"
}

original='alpha\r\nbeta\r\n'
printf '%b' "$original" >"$work/notes.txt"
mkdir "$work/sub"
printf 'second file\r\n' >"$work/sub/Second.txt"

# ---- 1. An absolute path in other letters; type, save, question, leave.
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
for _ in $(seq 1 30); do [[ "$(row 1)" != *"modified"* ]] && break; sleep 0.1; done
[[ "$(row 1)" != *"modified"* ]] || fail "Esc did not end the question"
wait_row 3 "XYalpha" || fail "window lost after Esc"

# Ctrl-K X saves and ends the editor.
keys C-k x
wait_exit
wait_file "$work/notes.txt" 'XYalpha\r\nbeta\r\n' || fail "Ctrl-K X did not save"
wait_file "$bak" 'Xalpha\r\nbeta\r\n' || fail "backup of the second save"

# ---- 2. A relative path; a second window with a second file; the list box.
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
for _ in $(seq 1 50); do
  r4="$(row 4)"
  [ "${r4:59:1}" = "┌" ] && break
  sleep 0.1
done
[ "${r4:59:1}" = "┌" ] || fail "no list box corner at row 4 column 60"
[ "${r4:76:1}" = "┐" ] || fail "no list box corner at row 4 column 77"
r25="$(row 25)"
[ "${r25:59:1}" = "└" ] || fail "no list box corner at row 25 column 60"
box="$(screen | sed -n 5,24p | cut -c60-77)"
grep -q "notes.txt" <<<"$box" || fail "notes.txt not listed"
# Enter picks the highlighted (only) entry and reads it at the cursor.
keys Enter
for _ in $(seq 1 30); do r4="$(row 4)"; [ "${r4:59:1}" != "┌" ] && break; sleep 0.1; done
[ "${r4:59:1}" != "┌" ] || fail "list box still shown"
wait_row 14 "Save" || fail "reading into a named window does not mark it modified"
[ "$(screen | grep -c "XYalpha")" -ge 2 ] || fail "picked file not inserted"

# Closing the modified second window: "n" drops the changes; the first
# window takes the rows back.
keys C-k q
wait_row 1 "<File has been modified.><Save?>:" || fail "no question for the second window"
keys n Enter
for _ in $(seq 1 30); do [[ "$(row 14)" != *"NOTES.TXT"* ]] && break; sleep 0.1; done
[[ "$(row 14)" != *"NOTES.TXT"* ]] || fail "second window not closed"
wait_row 2 "Second.txt" || fail "first window lost"
wait_file "$work/notes.txt" 'XYalpha\r\nbeta\r\n' || fail "dropped changes reached the file"
keys C-k x
wait_exit
wait_file "$work/sub/Second.txt" 'second file\r\n' || fail "second file not saved back"
echo "PASS"
