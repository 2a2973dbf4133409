#!/usr/bin/env bash
# The real binary in a real terminal: the banner and its title where they
# belong, a cleared screen after it, no CPU while idle, and a terminal given
# back intact after SIGTERM.
set -euo pipefail
source "$(dirname "$0")/lib.bash"
e2e_init "$1" startup

# The banner: frame from row 5 column 5 to row 10 column 75, title at 32-50.
scenario "banner"
start -banner -after "stty -a"
screen="$(screen)"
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
screen="$(screen)"
if grep -q "Brimlock v1.0" <<<"$screen"; then fail "banner still shown"; fi

# The first window (an empty text: the file question got an empty answer)
# with its status line in bright white on cyan, text rows in yellow.
scenario "first window"
wait_row 2 "NONAME" 3 || fail "no window status line"
status="$(row 2)"
[ "${status:0:10}" = "1 : NONAME" ] || fail "status line starts '${status:0:10}'"
[ "${status:31:6}" = "Line 1" ] && [ "${status:41:5}" = "Col 1" ] || fail "status line position: '$status'"
[ "${status:50:18}" = "Insert Indent Wrap" ] || fail "status line modes: '$status'"
coloured="$(screen -e | sed -n 2p)"
[[ "$coloured" == *$'\e[97m'*$'\e[46m'* ]] || fail "status line colours"
coloured="$(screen -e | sed -n 3p)"
[[ "$coloured" == *$'\e[93m'* ]] || fail "text row colour"

# The cursor keys move the cursor the status line reports.
scenario "cursor keys"
keys "ab" Enter "cd" Up Right
status_says() {  # LINE COL
  local status
  status="$(row 2)"
  [ "${status:31:6}" = "Line $1" ] && [ "${status:41:5}" = "Col $2" ]
}
wait_until -s 3 status_says 1 4 || fail "cursor keys: status line says '$(row 2)'"
[ "$(pane_info '#{cursor_y} #{cursor_x}')" = "2 3" ] || fail "hardware cursor"

# Idle: the process sleeps in the kernel.
scenario "idle"
pid="$editor_pid"
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
sleep 1  # let the deferred work after the last key finish, even on a loaded machine
t0="$(ticks "$pid")"
sleep 2
t1="$(ticks "$pid")"
used=$((t1 - t0))
# A loop that polls instead of sleeping burns about 200 ticks here.
[ "$used" -le 20 ] || fail "used $used clock ticks of CPU in 2 s of idling"

# SIGTERM: the terminal comes back in normal mode, main screen, cursor shown.
scenario "SIGTERM"
kill -TERM "$pid"
wait_until exit_shown || fail "editor did not end on SIGTERM"
screen="$(screen -S -100)"
grep -q "EXIT=143" <<<"$screen" || fail "exit status after SIGTERM"
grep -qw -- "icanon" <<<"$screen" || fail "terminal left out of canonical mode"
grep -qw -- "echo" <<<"$screen" || fail "terminal echo not restored"
[ "$(pane_info '#{alternate_on}')" = "0" ] || fail "still on the alternate screen"
[ "$(pane_info '#{cursor_flag}')" = "1" ] || fail "cursor hidden"
echo "PASS"
