#!/usr/bin/env bash
# Large texts through the real binary: with /L a file of 40,000 lines opens
# whole, Goto reaches a line past 32,767, the status line shows its number,
# and the save writes every byte back; without /L the same file stops
# loading, the window becomes NONAME and the last message names /L.
set -euo pipefail
source "$(dirname "$0")/lib.bash"
e2e_init "$1" large_texts

awk 'BEGIN { for (i = 1; i <= 40000; i++) printf "row %d of the large file\r\n", i }' >"$work/big.txt"
cp "$work/big.txt" "$e2e_tmp/original.txt"

scenario "with /L"
start big.txt /L
wait_row 2 "big.txt" || fail "the file is not named in the status line"
wait_row 3 "row 1 of the large file" || fail "the file's first line is not shown"
keys C-o n
send_text 35000
keys Enter
wait_row 2 "Ln  35000" || fail "line 35000 not shown on the status line: $(row 2)"
screen_has "row 35000 of the large file" || fail "line 35000 not on the screen"
keys C-End
wait_row 2 "Ln  40001" || fail "the last line is not line 40001: $(row 2)"
# A change and Ctrl-K X: the file goes back whole, the change with it.
keys X C-k x
wait_exit
head -c 1 "$work/big.txt" | grep -q X && fail "the change went to the wrong line"
cmp -s <(head -n 40000 "$work/big.txt") "$e2e_tmp/original.txt" || fail "the 40,000 lines did not come back whole"
[ "$(tail -c 1 "$work/big.txt")" = X ] || fail "the typed character is not at the end: $(tail -c 20 "$work/big.txt" | od -c)"

scenario "without /L"
cp "$e2e_tmp/original.txt" "$work/big.txt"
start big.txt
wait_row 1 "Loading stopped" || fail "no message that loading stopped: $(row 1)"
keys Escape
wait_row 1 "NONAME" || fail "no message that the window is NONAME: $(row 1)"
keys Escape
wait_row 1 "start the editor with /L" || fail "the switch is not named: $(row 1)"
keys Escape
wait_row 2 "NONAME" || fail "the window is not NONAME: $(row 2)"
# Ctrl-K Q drops the partly loaded text without a question, and nothing
# is written over the file.
keys C-k q
wait_row 1 "<Read file>" || fail "the window was not dropped: $(row 1)"
cmp -s "$work/big.txt" "$e2e_tmp/original.txt" || fail "the file partly loaded was changed"
echo "PASS"
