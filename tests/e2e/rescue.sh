#!/usr/bin/env bash
# The rescue through the real binary in a real terminal: a file is edited,
# then the editor is ended by SIGTERM, by SIGHUP (sent twice, as a hang-up
# often is) and by killing its tmux pane. Each time the modified text is in
# its recovery file byte for byte, the original and any older recovery file
# are untouched, and stderr names the recovery file.
set -euo pipefail
source "$(dirname "$0")/lib.bash"
export LC_ALL=C.UTF-8
bin="$1"
work="$(mktemp -d)"
runs=0
sock="brim-e2e-rescue-$$-0"
cleanup() { tmux -L "$sock" kill-server 2>/dev/null || true; e2e_remove "$work"; }
trap cleanup EXIT
screen() { tmux -L "$sock" capture-pane -p -t e2e 2>/dev/null || true; }
fail() { echo "FAIL: $*"; echo "--- screen:"; screen; echo "--- stderr:"; cat "$work/err" 2>/dev/null || true; exit 1; }
row() { screen | sed -n "${1}p"; }
keys() { tmux -L "$sock" send-keys -t e2e "$@"; }
wait_row() {
  for _ in $(seq 1 50); do
    [[ "$(row "$1")" == *"$2"* ]] && return 0
    sleep 0.1
  done
  return 1
}
# same_bytes PATH BYTES: the file holds exactly these bytes (printf %b form).
same_bytes() { [ -f "$1" ] && cmp -s "$1" <(printf '%b' "$2"); }
# Start the editor on these arguments, stderr to $work/err, and wait out
# the banner; editor_pid is the editor's own process.
start() {
  tmux -L "$sock" kill-server 2>/dev/null || true
  runs=$((runs + 1))
  sock="brim-e2e-rescue-$$-$runs"
  local args=""
  for a in "$@"; do args+=" \"$a\""; done
  rm -f "$work/err"
  tmux -L "$sock" -f /dev/null new-session -d -s e2e -x 80 -y 25 -c "$work" \
    "env TERM=xterm-256color LANG=C.UTF-8 sh -c '\"$bin\"$args 2>\"$work/err\"; echo EXIT=\$?; sleep 60'"
  tmux -L "$sock" set-option -t e2e status off >/dev/null
  wait_row 5 "Brimlock v1.0" || fail "no banner"
  for _ in $(seq 1 80); do
    screen | grep -q "Brimlock v1.0" || break
    sleep 0.1
  done
  local shell_pid
  shell_pid="$(tmux -L "$sock" display -p -t e2e '#{pane_pid}')"
  editor_pid="$(pgrep -P "$shell_pid" | head -1 || true)"
  [ -n "$editor_pid" ] || fail "editor process not found"
}
wait_gone() {
  for _ in $(seq 1 50); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  return 1
}
wait_exit() {
  for _ in $(seq 1 50); do
    screen | grep -q "EXIT=" && break
    sleep 0.1
  done
  screen | grep -q "EXIT=$1" || fail "exit status is not $1"
}

# ---- SIGTERM: a CR LF file, one character typed.
original='alpha\r\nbeta\r\n'
printf '%b' "$original" >"$work/notes.txt"
start "$work/notes.txt"
wait_row 3 "alpha" || fail "file text not shown"
keys X
wait_row 3 "Xalpha" || fail "typed character not shown"
kill -TERM "$editor_pid"
wait_exit 143
same_bytes "$work/notes.txt.sav" 'Xalpha\r\nbeta\r\n' || fail "recovery file after SIGTERM: $(od -c "$work/notes.txt.sav" 2>&1)"
same_bytes "$work/notes.txt" "$original" || fail "original changed after SIGTERM"
[ ! -e "$work/notes.bak" ] || fail "a backup was made"
grep -qx "brimlock: saved $work/notes.txt to $work/notes.txt.sav" "$work/err" || fail "stderr does not name the recovery file"
[ "$(tmux -L "$sock" display -p -t e2e '#{alternate_on}')" = "0" ] || fail "still on the alternate screen"

# ---- SIGHUP twice: an LF file whose first recovery name is taken.
printf 'one\ntwo\n' >"$work/unix.txt"
printf 'older' >"$work/unix.txt.sav"
touch -d '-1 hour' "$work/unix.txt.sav"  # older than the file: no recovery notice
start "$work/unix.txt"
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
start
wait_row 2 "NONAME" || fail "no NONAME window"
keys "lost and found" Enter "second"
wait_row 4 "second" || fail "typed text not shown"
pid="$editor_pid"
tmux -L "$sock" kill-pane -t e2e
wait_gone "$pid" || fail "editor still running after its pane was killed"
same_bytes "$work/noname.sav" 'lost and found\nsecond' || fail "recovery file after kill-pane: $(od -c "$work/noname.sav" 2>&1)"
grep -qx "brimlock: saved NONAME to $work/noname.sav" "$work/err" || fail "stderr after kill-pane"
echo "PASS"
