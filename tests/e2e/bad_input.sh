#!/usr/bin/env bash
# Bad terminals and bad timing through the real binary: TERM=dumb, TERM
# unset and a terminal of 79 columns (a one-line error, status 1, the
# terminal untouched); a locale without UTF-8 (ASCII stand-ins for the
# box-drawing and mark characters); 10,000 characters pasted at once (all
# of them arrive, and the editor answers afterwards); the terminal resized
# during a redraw and under the list box (the screen comes back whole).
set -euo pipefail
source "$(dirname "$0")/lib.bash"
e2e_init "$1" bad

# ---- Terminals the editor cannot use: one line on stderr, status 1, the
# modes as they were and the screen not touched.
scenario "terminals refused"
check_refused() {  # WIDTH ENVIRONMENT EXPECTED-TEXT
  start -nowait -cols "$1" -env "$2" -err "$work/err" -prefix "stty -g >$work/before" -after "stty -g >$work/after"
  wait_until exit_shown || true
  screen | grep -q "^EXIT=1$" || fail "$2 (width $1): exit status"
  [ "$(wc -l <"$work/err")" = 1 ] || fail "$2: stderr is not one line: $(cat "$work/err")"
  grep -q "^brimlock: .*$3" "$work/err" || fail "$2: message: $(cat "$work/err")"
  wait_until -s 2 test -s "$work/after" || true
  cmp -s "$work/before" "$work/after" || fail "$2: terminal modes changed"
  [ "$(screen | grep -cv '^$')" = 1 ] || fail "$2: the editor drew on the screen"
  [ "$(pane_info '#{alternate_on}')" = "0" ] || fail "$2: alternate screen"
}
check_refused 80 "TERM=dumb" "cannot move the cursor"
check_refused 80 "-u TERM" "TERM is not set"
check_refused 79 "TERM=xterm-256color" "79 columns wide; it needs at least 80"

# ---- A locale without UTF-8: the banner frame and the marks in ASCII.
scenario "a locale without UTF-8"
start -banner -env "LANG=C LC_ALL=C"
row5="$(row 5)"
[ "${row5:4:1}" = "+" ] && [ "${row5:74:1}" = "+" ] && [ "${row5:5:1}" = "-" ] || fail "banner corners in ASCII: '$row5'"
[ "$(row 7 | cut -c5)" = "|" ] || fail "banner side in ASCII"
wait_row 2 "NONAME" 10 || fail "no window in the C locale"
keys "abc" Enter
wait_row 3 "abc" || fail "typed text not shown in the C locale"
row3="$(row 3)"
[ "${row3:79:1}" = "<" ] || fail "the hard line end mark in ASCII: '$row3'"
[[ "$(row 2)" == "1 ^ NONAME"* ]] || fail "the status line's mark in ASCII: '$(row 2)'"
if screen | LC_ALL=C grep -q '[^ -~]'; then fail "bytes beyond ASCII on the screen in the C locale"; fi

# ---- 10,000 characters pasted at once into the text.
scenario "a paste of 10,000 characters"
start
wait_row 2 "NONAME" || fail "no window"
for _ in $(seq 1 1000); do printf 'abcdefghi '; done >"$e2e_tmp/paste"
paste_file "$e2e_tmp/paste"
wait_still || fail "the screen does not settle after the paste"
keys C-k s
wait_row 1 "<Save file>" || fail "no save question after the paste"
keys "pasted.txt" Enter
wait_until test -s "$work/pasted.txt" || true
words="$(tr -s ' \r\n' '\n\n\n' <"$work/pasted.txt" | grep -c '^abcdefghi$' || true)"
[ "$words" = 1000 ] || fail "pasted words saved: $words of 1000"
[ "$(tr -d ' \r\n' <"$work/pasted.txt" | wc -c)" = 9000 ] || fail "pasted letters lost or added"

# ---- Resized in the middle of redraws: a long file paged through while
# the terminal changes size; back at 80x25 the window shows consecutive
# lines and the line the status line names.
scenario "resized during redraws"
for i in $(seq 1 3000); do printf 'line %04d\r\n' "$i"; done >"$work/long.txt"
for i in $(seq 1 30); do : >"$work/file$i.txt"; done
start long.txt
wait_row 3 "line 0001" || fail "long file not shown"
for size in "100 40" "60 12" "80 30" "120 50" "80 20" "80 25"; do
  keys PageDown PageDown PageDown PageDown PageDown
  resize "${size% *}" "${size#* }"
  keys PageDown PageDown PageDown
done
wait_still || fail "the screen does not settle after resizing"
status="$(row 2)"
at="$(sed -n 's/.*Line \([0-9]*\).*/\1/p' <<<"$status")"
[ -n "$at" ] || fail "no line number in the status line: '$status'"
first="$(row 3 | sed -n 's/^line \([0-9]*\).*/\1/p')"
[ -n "$first" ] || fail "row 3 shows no text line: '$(row 3)'"
for r in $(seq 3 25); do
  want="$(printf 'line %04d' $((10#$first + r - 3)))"
  [[ "$(row "$r")" == "$want"* ]] || fail "row $r is not '$want' after the resizes"
done
[ "$at" -ge "$((10#$first))" ] && [ "$at" -le "$((10#$first + 22))" ] || fail "cursor line $at not in view"

# ---- Resized under the list box: the box comes back as it was.
scenario "resized under the list box"
keys C-k r
wait_row 1 "<Read file>" || fail "no read question"
keys "*.txt" Enter
wait_row 5 "file1.txt" || fail "no list box"
wait_still || fail "the list box does not settle"
before="$(screen)"
resize 60 15
sleep 0.5
resize 80 25
wait_still || fail "the list box does not settle after resizing"
[ "$(screen)" = "$before" ] || { diff <(echo "$before") <(screen) || true; fail "the list box did not come back whole"; }
keys Escape
wait_row 1 "<Read file>" || fail "Esc in the list box"
keys Escape
keys C-q r X
wait_row 3 "Xline 0001" || fail "the editor does not answer after the list box"
echo "PASS"
