#!/usr/bin/env bash
# Pastes and keys through the real binary in a real terminal: a source file
# with tabs pasted with bracketed paste and saved byte for byte, a paste
# into a question, Alt with punctuation and modified keys that do nothing,
# a mouse report swallowed whole, a paste whose end never comes, F1's help
# box, and an Esc typed ahead of a message that must not answer it.
set -euo pipefail
source "$(dirname "$0")/lib.bash"
e2e_init "$1" keys

# Tabs, indentation of both kinds, lines past the right margin and one of
# 200 characters; line ends as a Linux file has them.
{
  printf '/* pasted as it came */\n#include <stdio.h>\n\n'
  for n in 1 2 3 4; do
    printf 'static int step%d(int total) {\n' "$n"
    printf '\tfor (int i = 0; i < %d; ++i) {\n' "$n"
    printf '\t\tif (i %% 2) total += i;  /* a comment long enough to pass the right margin of 79 */\n'
    printf '\t\t  else total -= 1;\n'
    printf '\t}\n    return total;\t/* tab inside */\n}\n\n'
  done
  printf '/* %s */\n' "$(printf 'x%.0s' $(seq 1 194))"
  printf 'int main(void) { return step1(0) + step4(1); }\n'
} >"$work/source.c"
lines=$(wc -l <"$work/source.c")
cp "$work/source.c" "$work/expected.c"  # a new text is written with LF, as the source was

start pasted.c
wait_row 2 "Line 1 " || fail "no status line"

scenario "paste a source file"
paste_file -p "$work/source.c"
wait_row 2 "Line $((lines + 1)) " || fail "the cursor is not below the pasted lines"
keys C-k s
wait_same_file "$work/pasted.c" "$work/expected.c" || {
  diff <(od -c "$work/expected.c") <(od -c "$work/pasted.c") | head -20
  fail "the saved paste differs from the file pasted"
}

keys C-Home
wait_row_is 6 "static int step1(int total) {" || fail "pasted line 4"

scenario "paste into a question"
keys C-q f
wait_row 1 "<Search for>:" || fail "no search question"
printf 'needle\nsecond line\n' >"$work/two-lines"
paste_file -p "$work/two-lines"
wait_row 1 "<Search for>:needle" || fail "the first line is not the answer"
sleep 0.3
[[ "$(row 1)" != *second* ]] || fail "the second line went into the answer"
wait_row 1 "<Search for>:needle" || fail "the question was left"
keys Escape
wait_not_row 1 "<Search for>" || fail "Esc did not leave the question"

scenario "Alt with punctuation and modified keys do nothing"
keys C-Home C-y
wait_row_is 3 "#include <stdio.h>" || fail "Ctrl-Y did not delete the first line"
keys M-. M-, M-/ C-Up C-Down M-Left M-Right C-Delete C-Insert S-F1 S-F5
sleep 0.5
[ -z "$(row 1 | tr -d ' ')" ] || fail "a key showed something on the prompt line"
wait_row_is 3 "#include <stdio.h>" || fail "a key undid the deletion or typed into the text"
wait_row 2 "Line 1    Col 1 " || fail "a key moved the cursor"
keys Escape
wait_row_is 3 "/* pasted as it came */" || fail "Esc alone still undeletes"

scenario "a mouse report is swallowed whole"
keys -l $'\e[M !!'
keys -l $'\e[<0;12;5M\e[<0;12;5m'
sleep 0.5
wait_row_is 3 "/* pasted as it came */" || fail "the report reached the text"
wait_row 2 "Line 1    Col 1 " || fail "the report moved the cursor"

scenario "a paste whose end never comes"
keys C-End
keys -l $'\e[200~lost end'
wait_row 2 "Col 9 " 3 || fail "the paste did not end at the terminal's silence"
send_text "Z"
wait_row 2 "Col 10 " || fail "no key after the unended paste"
[[ "$(screen)" == *"lost endZ"* ]] || fail "the paste and the key are not in the text"
keys BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace C-Home
wait_row 2 "Line 1    Col 1 " || fail "back to the start"

scenario "F1 help"
before="$(screen)"
keys F1
wait_row 4 "Files: save, leave, open" || fail "no help box"
wait_row 6 "Ctrl-K S  save" || fail "no help lines"
keys NPage
wait_row 4 "Moving the cursor" || fail "PgDn did not turn the screen"
keys PPage
wait_row 4 "Files: save, leave, open" || fail "PgUp did not turn back"
keys Escape
wait_row_is 6 "#include <stdio.h>" || true
wait_until -s 3 screen_is "$before" || fail "the screen was not restored"
keys F1
wait_row 4 "Files:" || fail "no help box the second time"
keys F1
wait_until -s 3 screen_is "$before" || fail "F1 did not close the box"

scenario "an Esc typed ahead does not answer a message"
keys C-q f
wait_row 1 "<Search for>:" || fail "no search question"
send_text "zzzz"
keys Enter Enter Escape
wait_row 1 "Search text not found" || fail "no message"
sleep 0.5
wait_row 1 "Search text not found" || fail "the Esc typed ahead answered the message"
keys Escape
wait_not_row 1 "Search text not found" || fail "Esc did not answer the message"
wait_row_is 3 "/* pasted as it came */" || fail "the text changed"

echo "PASS keys"
