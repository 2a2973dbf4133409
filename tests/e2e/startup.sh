#!/usr/bin/env bash
# The real binary in a real terminal: the banner and its title where they
# belong, a cleared screen after it, no CPU while idle, and a terminal given
# back intact after SIGTERM.
set -euo pipefail
source "$(dirname "$0")/lib.bash"
export LC_ALL=C.UTF-8  # character-wise substrings of the captured screen
bin="$1"
work="$(mktemp -d)"
sock="brim-e2e-$$"
cleanup() { tmux -L "$sock" kill-server 2>/dev/null || true; e2e_remove "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*"; echo "--- screen:"; tmux -L "$sock" capture-pane -p -t e2e 2>/dev/null || true; exit 1; }

cd "$work"
tmux -L "$sock" -f /dev/null new-session -d -s e2e -x 80 -y 25 \
  "env TERM=xterm-256color LANG=C.UTF-8 sh -c '\"$bin\"; echo EXIT=\$?; stty -a; sleep 60'"
tmux -L "$sock" set-option -t e2e status off >/dev/null

# The banner: frame from row 5 column 5 to row 10 column 75, title at 32-50.
ok=""
for _ in $(seq 1 40); do
  row5="$(tmux -L "$sock" capture-pane -p -t e2e | sed -n 5p)"
  if [[ "$row5" == *"Brimlock v1.0"* ]]; then ok=1; break; fi
  sleep 0.1
done
[ -n "$ok" ] || fail "no banner"
screen="$(tmux -L "$sock" capture-pane -p -t e2e)"
row5="$(sed -n 5p <<<"$screen")"
row10="$(sed -n 10p <<<"$screen")"
[ "${row5:4:1}" = "╔" ] || fail "top-left corner at row 5 column 5"
[ "${row5:74:1}" = "╗" ] || fail "top-right corner at row 5 column 75"
[ "${row5:31:19}" = "[  Brimlock v1.0  ]" ] || fail "title at columns 32-50: '${row5:31:19}'"
[ "${row10:4:1}" = "╚" ] || fail "bottom-left corner"
row7="$(sed -n 7p <<<"$screen")"
[ "${row7:4:1}" = "║" ] || fail "left side"

# After five seconds the banner is gone.
sleep 6
screen="$(tmux -L "$sock" capture-pane -p -t e2e)"
if grep -q "Brimlock v1.0" <<<"$screen"; then fail "banner still shown"; fi

# The first window (an empty text: the file question got an empty answer)
# with its status line in bright white on cyan, text rows in yellow.
ok=""
for _ in $(seq 1 30); do
  if tmux -L "$sock" capture-pane -p -t e2e | sed -n 2p | grep -q "NONAME"; then ok=1; break; fi
  sleep 0.1
done
[ -n "$ok" ] || fail "no window status line"
status="$(tmux -L "$sock" capture-pane -p -t e2e | sed -n 2p)"
[ "${status:0:10}" = "1 : NONAME" ] || fail "status line starts '${status:0:10}'"
[ "${status:31:6}" = "Line 1" ] && [ "${status:41:5}" = "Col 1" ] || fail "status line position: '$status'"
[ "${status:50:18}" = "Insert Indent Wrap" ] || fail "status line modes: '$status'"
coloured="$(tmux -L "$sock" capture-pane -p -e -t e2e | sed -n 2p)"
[[ "$coloured" == *$'\e[97m'*$'\e[46m'* ]] || fail "status line colours"
coloured="$(tmux -L "$sock" capture-pane -p -e -t e2e | sed -n 3p)"
[[ "$coloured" == *$'\e[93m'* ]] || fail "text row colour"

# The cursor keys move the cursor the status line reports.
tmux -L "$sock" send-keys -t e2e "ab" Enter "cd" Up Right
ok=""
for _ in $(seq 1 30); do
  status="$(tmux -L "$sock" capture-pane -p -t e2e | sed -n 2p)"
  if [ "${status:31:6}" = "Line 1" ] && [ "${status:41:5}" = "Col 4" ]; then ok=1; break; fi
  sleep 0.1
done
[ -n "$ok" ] || fail "cursor keys: status line says '$status'"
[ "$(tmux -L "$sock" display -p -t e2e '#{cursor_y} #{cursor_x}')" = "2 3" ] || fail "hardware cursor"

# Idle: the process sleeps in the kernel.
# This pane's own editor: other scripts may run the same binary meanwhile.
shell_pid="$(tmux -L "$sock" display -p -t e2e '#{pane_pid}')"
pid="$(pgrep -P "$shell_pid" | head -1 || true)"
[ -n "$pid" ] || fail "editor process not found"
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
sleep 1  # let the deferred work after the last key finish, even on a loaded machine
t0="$(ticks "$pid")"
sleep 2
t1="$(ticks "$pid")"
used=$((t1 - t0))
# A loop that polls instead of sleeping burns about 200 ticks here.
[ "$used" -le 20 ] || fail "used $used clock ticks of CPU in 2 s of idling"

# SIGTERM: the terminal comes back in normal mode, main screen, cursor shown.
kill -TERM "$pid"
ok=""
for _ in $(seq 1 50); do
  if tmux -L "$sock" capture-pane -p -t e2e | grep -q "EXIT="; then ok=1; break; fi
  sleep 0.1
done
[ -n "$ok" ] || fail "editor did not end on SIGTERM"
screen="$(tmux -L "$sock" capture-pane -p -t e2e -S -100)"
grep -q "EXIT=143" <<<"$screen" || fail "exit status after SIGTERM"
grep -qw -- "icanon" <<<"$screen" || fail "terminal left out of canonical mode"
grep -qw -- "echo" <<<"$screen" || fail "terminal echo not restored"
[ "$(tmux -L "$sock" display -p -t e2e '#{alternate_on}')" = "0" ] || fail "still on the alternate screen"
[ "$(tmux -L "$sock" display -p -t e2e '#{cursor_flag}')" = "1" ] || fail "cursor hidden"
echo "PASS"
