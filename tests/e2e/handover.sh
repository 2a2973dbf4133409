#!/usr/bin/env bash
# The terminal changes hands cleanly, from an interactive shell with job
# control: the editor works on the alternate screen and leaves what the
# shell showed in place; a stop sent from outside gives the shell a terminal
# in its own modes, and the editor repaints its screen when brought back.
set -euo pipefail
source "$(dirname "$0")/lib.bash"
e2e_init "$1" handover

alternate() { pane_info '#{alternate_on}'; }

e2e_session "env TERM=xterm-256color LANG=C.UTF-8 PS1='shell> ' bash --norc --noprofile -i"
wait_screen "shell>" || fail "no shell prompt"
send_text "echo shown-before-the-editor; \"$bin\" note.txt"
keys Enter

scenario "session"
wait_row 5 "Brimlock v1.0" 4 || fail "no banner"
[ "$(alternate)" = "1" ] || fail "the editor is not on the alternate screen"
if screen | grep -q "shown-before-the-editor"; then fail "the shell's lines show through the editor"; fi
wait_row 2 "note.txt" 10 || fail "no window"
send_text "typed"
wait_row 3 "typed" || fail "typed text not shown"

scenario "stop"
find_editor_pid
kill -TSTP "$editor_pid"
wait_screen "Stopped" || fail "the shell did not see the editor stop"
[ "$(alternate)" = "0" ] || fail "still on the alternate screen while stopped"
[ "$(pane_info '#{cursor_flag}')" = "1" ] || fail "cursor hidden while stopped"
screen | grep -q "shown-before-the-editor" || fail "the shell's screen is not back"
send_text "stty -a | tr ' ;' '\n\n' | grep -x -e icanon -e echo | tr '\n' ' '; echo"
keys Enter
wait_screen "icanon echo" || fail "the shell did not get its modes back"

scenario "continue"
send_text "fg"
keys Enter
wait_row 3 "typed" || fail "the editor's screen was not repainted after fg"
[ "$(alternate)" = "1" ] || fail "not on the alternate screen after fg"
wait_row 2 "note.txt" || fail "status line not repainted"
send_text "!"
wait_row 3 "typed!" || fail "keys not read after fg"

scenario "leave"
keys C-k x
main_screen() { [ "$(alternate)" = "0" ]; }
wait_until main_screen || true
send_text "echo EXIT=\$?"  # fg's status is the editor's
keys Enter
wait_screen "EXIT=0" || fail "the editor did not end with status 0"
[ "$(alternate)" = "0" ] || fail "still on the alternate screen after the end"
wait_file "$work/note.txt" 'typed!\r\n' || wait_file "$work/note.txt" 'typed!' || fail "note.txt not saved: $(file_bytes "$work/note.txt")"
screen | grep -q "shown-before-the-editor" || fail "the shell's lines were not kept"
echo "PASS"
