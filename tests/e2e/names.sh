#!/usr/bin/env bash
# File names from the command line through the real binary: each argument
# one whole file, however odd its name, each file in a window of its own,
# and the files the screen has no room for named on stderr.
set -euo pipefail
source "$(dirname "$0")/lib.bash"
e2e_init "$1" names

printf 'text of a\r\n' >"$work/a.c"
printf 'text of b\r\n' >"$work/b.c"
printf 'notes\r\n' >"$work/my notes.txt"
for i in $(seq 1 10); do printf 'file %d\r\n' "$i" >"$work/f$i.txt"; done

# leave N: close N unmodified windows, then the editor has ended.
leave() {
  for _ in $(seq 1 "$1"); do
    keys C-k e
    sleep 0.2
  done
  wait_exit 0
}

scenario "two files"
start a.c b.c
wait_row 2 "1 : " || fail "no first window"
wait_row 2 "a.c" || fail "first window not a.c"
wait_row_is 3 "text of a" || fail "a.c not shown"
wait_row 14 "2 : " || fail "no second window at row 14"
wait_row 14 "b.c" || fail "second window not b.c"
wait_row_is 15 "text of b" || fail "b.c not shown"
wait_style 2 5 "$ACTIVE_STATUS_STYLE" || fail "the first window is not the current one"
leave 2

scenario "a name with blanks"
start "my notes.txt"
wait_row 2 "my notes.txt" || fail "status line does not name the file"
wait_row_is 3 "notes" || fail "file text not shown"
send_text X
keys C-k s
wait_file "$work/my notes.txt" 'Xnotes\r\n' || fail "saved: $(file_bytes "$work/my notes.txt")"
[ ! -e "$work/my" ] && [ ! -e "$work/notes.txt" ] || fail "the name was split"
leave 1

scenario "a new file outside the code page"
start "ключ.txt"
wait_row 2 "1 : " || fail "no window"
send_text hi
keys C-k x
wait_exit 0
grep -q '^hi' "$work/ключ.txt" || fail "not saved under its own name: $(ls "$work")"

scenario "more files than windows"
start f1.txt f2.txt f3.txt f4.txt f5.txt f6.txt f7.txt f8.txt f9.txt f10.txt
wait_row 23 "8 : " || fail "no eighth window at row 23"
wait_row 23 "f8.txt" || fail "eighth window not f8.txt"
wait_row_is 24 "file 8" || fail "f8.txt not shown"
leave 8
screen | grep -q "brimlock: not opened, no room for another window: f9.txt" || fail "f9.txt not named"
screen | grep -q "brimlock: not opened, no room for another window: f10.txt" || fail "f10.txt not named"
