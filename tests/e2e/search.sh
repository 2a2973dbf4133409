#!/usr/bin/env bash
# Search and replace through the real binary in a real terminal: a find
# moves the cursor behind the match, a global replace without asking
# reports its count on the prompt line, and the saved file holds the
# replacements.
set -euo pipefail
source "$(dirname "$0")/lib.bash"
export LC_ALL=C.UTF-8  # character-wise substrings of the captured screen
bin="$1"
work="$(mktemp -d)"
sock="brim-e2e-search-$$"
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
# wait_cursor ROW COL: until the terminal cursor stands there (from 1).
wait_cursor() {
  for _ in $(seq 1 50); do
    [ "$(tmux -L "$sock" display -p -t e2e '#{cursor_y} #{cursor_x}')" = "$(( $1 - 1 )) $(( $2 - 1 ))" ] && return 0
    sleep 0.1
  done
  return 1
}

printf 'one cat\r\nconcatenate\r\nthe cat sat\r\n' >"$work/pets.txt"

cd "$work"
tmux -L "$sock" -f /dev/null new-session -d -s e2e -x 80 -y 25 -c "$work" \
  "env TERM=xterm-256color LANG=C.UTF-8 sh -c '\"$bin\" pets.txt; echo EXIT=\$?; sleep 60'"
tmux -L "$sock" set-option -t e2e status off >/dev/null

wait_row 5 "Brimlock v1.0" 4 || fail "no banner"
ok=""
for _ in $(seq 1 80); do
  if ! screen | grep -q "Brimlock v1.0"; then ok=1; break; fi
  sleep 0.1
done
[ -n "$ok" ] || fail "banner still shown"
wait_row 3 "one cat" || fail "file text not shown"

# Find the whole word cat from the second line on: the cat inside
# concatenate is passed over, the cursor stops behind "the cat".
keys Down
keys C-q f
wait_row 1 "<Search for>:" || fail "no search question"
keys -l "cat"
keys Enter
wait_row 1 "<Options (G,B,U,W,N,M,no)>:" || fail "no options question"
keys -l "w"
keys Enter
wait_cursor 5 8 || fail "cursor not behind the match on row 5: $(tmux -L "$sock" display -p -t e2e '#{cursor_y} #{cursor_x}')"
wait_row 2 "Col 8" || fail "status line does not show column 8"

# Replace every a with o, without asking.
keys C-q a
wait_row 1 "<Search for>:cat" || fail "the last search text is not offered"
keys -l "a"
keys Enter
wait_row 1 "<Replace with>:" || fail "no replacement question"
keys -l "o"
keys Enter
wait_row 1 "<Options (G,B,U,W,N,M,no)>:W" || fail "the last options are not offered"
keys -l "gn"
keys Enter
wait_row 1 "Replacements made: 5" || fail "no summary"
wait_row 3 "one cot" || fail "first line not replaced"
wait_row 4 "concotenote" || fail "second line not replaced"
wait_row 5 "the cot sot" || fail "third line not replaced"

# Saved, the file holds the replacements.
keys C-k s
expected='one cot\r\nconcotenote\r\nthe cot sot\r\n'
for _ in $(seq 1 50); do
  [ "$(od -An -c pets.txt)" = "$(printf '%b' "$expected" | od -An -c)" ] && break
  sleep 0.1
done
[ "$(od -An -c pets.txt)" = "$(printf '%b' "$expected" | od -An -c)" ] || fail "saved file: $(od -c pets.txt)"
echo "PASS"
