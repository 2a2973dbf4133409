#!/usr/bin/env bash
# Characters and line ends through the real binary in a UTF-8 terminal: a
# UTF-8 file shows its letters, takes typed ones, is searched for them
# ignoring case and is saved as UTF-8; a UTF-8 file with characters the
# code page lacks is kept as bytes and says so; a file of mixed line ends
# and lone CRs keeps every byte it was not asked to change; a new text is
# saved with LF line ends.
set -euo pipefail
source "$(dirname "$0")/lib.bash"
e2e_init "$1" encoding

scenario "UTF-8 text"
printf 'Gr\xc3\xbc\xc3\x9fe\nJ\xc3\xb6rg\n' >"$work/names.txt"
start names.txt
wait_row_is 3 "Grüße" || fail "UTF-8 letters not shown as letters"
wait_row_is 4 "Jörg" || fail "second line"
keys End
send_text " für"
wait_row_is 3 "Grüße für" || fail "typed letters"
wait_cursor 3 10 || fail "a typed letter is one column"
# The euro sign has no place in a code page text: refused, nothing typed.
send_text "€!"
wait_row_is 3 "Grüße für!" || fail "euro sign not refused"
keys C-Home C-q f
wait_row 1 "<Search for>:" || fail "no search question"
send_text "JÖRG"
keys Enter
wait_row 1 "<Options" || fail "no options question"
send_text "u"
keys Enter
wait_cursor 4 5 || fail "JÖRG not found in Jörg ignoring case"
keys C-k s
wait_file "$work/names.txt" 'Gr\xc3\xbc\xc3\x9fe f\xc3\xbcr!\nJ\xc3\xb6rg\n' ||
  fail "saved bytes: $(file_bytes "$work/names.txt")"
keys C-k x
wait_exit

scenario "UTF-8 kept as bytes"
printf '5 \xe2\x82\xac\n' >"$work/price.txt"
start price.txt
wait_row 1 "kept as bytes" || fail "no notice for a UTF-8 file kept as bytes"
keys Escape
wait_row_is 3 "5 Γé¼" || fail "the bytes are not shown as they are"
keys End
send_text " €ü"
wait_row_is 3 "5 Γé¼ Γé¼├╝" || fail "typed characters not stored as UTF-8"
keys C-k x
wait_exit
wait_file "$work/price.txt" '5 \xe2\x82\xac \xe2\x82\xac\xc3\xbc\n' ||
  fail "saved bytes: $(file_bytes "$work/price.txt")"

scenario "line ends"
printf 'a\r\nb\nc\rd\r\n' >"$work/mixed.txt"
start mixed.txt
wait_row_is 5 "c♪d" || fail "a lone CR is not shown as its character"
keys Down End Enter
send_text "new"
wait_row_is 5 "new" || fail "typed line"
keys C-k x
wait_exit
wait_file "$work/mixed.txt" 'a\r\nb\nnew\nc\rd\r\n' || fail "saved bytes: $(file_bytes "$work/mixed.txt")"

scenario "a new text"
start new.sh
wait_row 2 "new.sh" || fail "no window for the new file"
send_text "echo hi"
keys Enter
send_text "exit 0"
keys C-k x
wait_exit
wait_file "$work/new.sh" 'echo hi\nexit 0' || fail "saved bytes: $(file_bytes "$work/new.sh")"

scenario "NONAME"
start
wait_row 2 "NONAME" || fail "no NONAME window"
send_text "Grüße"
keys Enter
send_text "x"
keys C-k s
wait_row 1 "<Save file><Name>:" || fail "no name question"
send_text "noname.txt"
keys Enter
wait_file "$work/noname.txt" 'Gr\xc3\xbc\xc3\x9fe\nx' || fail "saved bytes: $(file_bytes "$work/noname.txt")"
echo "PASS"
