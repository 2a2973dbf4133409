#!/usr/bin/env bash
# The rescue through the real binary in a real terminal: a file is edited,
# then the editor is ended by SIGTERM, by SIGHUP (sent twice, as a hang-up
# often is) and by killing its tmux pane. Each time the modified text is in
# its recovery file byte for byte, the original and any older recovery file
# are untouched, and stderr names the recovery file.
set -euo pipefail
source "$(dirname "$0")/lib.bash"
e2e_init "$1" rescue

# ---- SIGTERM: a CR LF file, one character typed.
scenario "SIGTERM"
original='alpha\r\nbeta\r\n'
printf '%b' "$original" >"$work/notes.txt"
start -err "$work/err" "$work/notes.txt"
wait_row 3 "alpha" || fail "file text not shown"
keys X
wait_row 3 "Xalpha" || fail "typed character not shown"
kill -TERM "$editor_pid"
wait_exit 143
same_bytes "$work/notes.txt.sav" 'Xalpha\r\nbeta\r\n' || fail "recovery file after SIGTERM: $(od -c "$work/notes.txt.sav" 2>&1)"
same_bytes "$work/notes.txt" "$original" || fail "original changed after SIGTERM"
[ ! -e "$work/notes.bak" ] || fail "a backup was made"
grep -qx "brimlock: saved $work/notes.txt to $work/notes.txt.sav" "$work/err" || fail "stderr does not name the recovery file"
[ "$(pane_info '#{alternate_on}')" = "0" ] || fail "still on the alternate screen"

# ---- SIGHUP twice: an LF file whose first recovery name is taken.
scenario "SIGHUP twice"
printf 'one\ntwo\n' >"$work/unix.txt"
printf 'older' >"$work/unix.txt.sav"
touch -d '-1 hour' "$work/unix.txt.sav"  # older than the file: no recovery notice
start -err "$work/err" "$work/unix.txt"
wait_row 3 "one" || fail "file text not shown"
keys End " more" Down Enter "new line"
wait_row 5 "new line" || fail "typed text not shown"
kill -HUP "$editor_pid"
kill -HUP "$editor_pid" 2>/dev/null || true
wait_exit 129
same_bytes "$work/unix.txt.sv1" 'one more\ntwo\nnew line\n' || fail "recovery file after SIGHUP: $(od -c "$work/unix.txt.sv1" 2>&1)"
same_bytes "$work/unix.txt.sav" 'older' || fail "older recovery file replaced"
same_bytes "$work/unix.txt" 'one\ntwo\n' || fail "original changed after SIGHUP"
grep -qx "brimlock: saved $work/unix.txt to $work/unix.txt.sv1" "$work/err" || fail "stderr after SIGHUP"

# ---- The pane killed under a NONAME text: the terminal is gone.
scenario "pane killed"
start -err "$work/err"
wait_row 2 "NONAME" || fail "no NONAME window"
keys "lost and found" Enter "second"
wait_row 4 "second" || fail "typed text not shown"
pid="$editor_pid"
kill_pane
wait_gone "$pid" || fail "editor still running after its pane was killed"
same_bytes "$work/noname.sav" 'lost and found\nsecond' || fail "recovery file after kill-pane: $(od -c "$work/noname.sav" 2>&1)"
grep -qx "brimlock: saved NONAME to $work/noname.sav" "$work/err" || fail "stderr after kill-pane"
echo "PASS"
