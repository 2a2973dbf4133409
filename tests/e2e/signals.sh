#!/usr/bin/env bash
# Signals against the real binary in a real terminal, on a text large
# enough that writing it takes a while: two SIGTERMs in quick succession
# during a save and during the rescue cut neither short; SIGUSR1 runs the
# rescue; a text whose directories are gone goes to $HOME; a write past the
# file size limit is a full disk, not the end of the program.
set -euo pipefail
source "$(dirname "$0")/lib.bash"
e2e_init "$1" signals

# launch DIR PREFIX ARG...: the editor started in DIR after the shell
# commands PREFIX, with HOME=$work/home and stderr to $work/err.
launch() {
  local dir="$1" prefix="$2"
  shift 2
  start -in "$dir" -prefix "$prefix" -env "HOME=$work/home" -err "$work/err" "$@"
}
newer_than_ref() {
  local f
  for f in "$work"/big/* "$work"/big/.[!.]*; do
    [ -e "$f" ] && [ "$f" -nt "$work/ref" ] && return 0
  done
  return 1
}
partial_exists() { compgen -G "$work/big/.brimlock-partial-*" >/dev/null; }

mkdir -p "$work/home" "$work/big"
# 1,800 lines of 200 characters: 360 KB, about what the text store holds.
line="$(printf '%0200d' 0)"
for _ in $(seq 1 1800); do printf '%s\r\n' "$line"; done >"$work/original"
{ printf 'X'; cat "$work/original"; } >"$work/expected"

scenario "two SIGTERMs during a save"
cp "$work/original" "$work/big/notes.txt"
touch -d '-1 hour' "$work/big/notes.txt"  # older than the reference below
launch "$work/big" "" "$work/big/notes.txt"
wait_row 3 "00000" || fail "file text not shown"
keys X
wait_row 3 "X0000" || fail "typed character not shown"
sleep 0.2
touch -d '-1 second' "$work/ref"  # older than anything the save writes
keys C-k s
# The moment the save touches the directory, ask twice.
until_true 200000 newer_than_ref || fail "the save never started"
kill -TERM "$editor_pid"
kill -TERM "$editor_pid"
wait_exit 143
cmp -s "$work/big/notes.txt" "$work/expected" || fail "the save was cut short: $(wc -c <"$work/big/notes.txt") bytes"
[ ! -e "$work/big/notes.txt.sav" ] || fail "a saved text was rescued as well"
partial_exists && fail "an unfinished copy was left"

scenario "two SIGTERMs during the rescue"
rm -f "$work/big/"*
cp "$work/original" "$work/big/notes.txt"
launch "$work/big" "" "$work/big/notes.txt"
wait_row 3 "00000" || fail "file text not shown"
keys X
wait_row 3 "X0000" || fail "typed character not shown"
kill -TERM "$editor_pid"
# The second request comes while the copy is being written.
until_true 200000 partial_exists || [ -e "$work/big/notes.txt.sav" ] || fail "no copy was started"
# (On a machine fast enough to finish first, the editor may be gone.)
kill -TERM "$editor_pid" 2>/dev/null || true
wait_exit 143
cmp -s "$work/big/notes.txt.sav" "$work/expected" || fail "the recovery file is not complete: $(wc -c <"$work/big/notes.txt.sav" 2>&1) bytes"
cmp -s "$work/big/notes.txt" "$work/original" || fail "the original changed"
partial_exists && fail "an unfinished copy was left"
grep -qx "brimlock: saved $work/big/notes.txt to $work/big/notes.txt.sav" "$work/err" || fail "stderr: $(cat "$work/err")"

scenario "SIGUSR1 runs the rescue"
printf 'one\ntwo\n' >"$work/small.txt"
launch "$work" "" "$work/small.txt"
wait_row 3 "one" || fail "file text not shown"
keys End " more"
wait_row 3 "one more" || fail "typed text not shown"
kill -USR1 "$editor_pid"
wait_exit 138
wait_file "$work/small.txt.sav" 'one more\ntwo\n' || fail "recovery file after SIGUSR1: $(file_bytes "$work/small.txt.sav")"
grep -qx "brimlock: ended by signal 10" "$work/err" || fail "stderr: $(cat "$work/err")"
[ "$(pane_info '#{alternate_on}')" = "0" ] || fail "still on the alternate screen"

scenario "the file's directory and the current one gone: \$HOME"
mkdir -p "$work/sub"
printf 'kept\n' >"$work/sub/away.txt"
launch "$work/sub" "" "away.txt"
wait_row 3 "kept" || fail "file text not shown"
keys "new "
wait_row 3 "new kept" || fail "typed text not shown"
rm -rf "$work/sub"
kill -TERM "$editor_pid"
wait_exit 143
wait_file "$work/home/away.txt.sav" 'new kept\n' || fail "recovery file in \$HOME: $(file_bytes "$work/home/away.txt.sav")"
grep -q "^brimlock: saved .* to $work/home/away.txt.sav\$" "$work/err" || fail "stderr: $(cat "$work/err")"

scenario "a write past the file size limit"
cp "$work/original" "$work/big/limit.txt"
launch "$work/big" "ulimit -f 64;" "$work/big/limit.txt"
wait_row 3 "00000" || fail "file text not shown"
keys X
wait_row 3 "X0000" || fail "typed character not shown"
keys C-k s
wait_row 1 "Disk full" || fail "no disk-full message"
kill -0 "$editor_pid" 2>/dev/null || fail "the editor ended at the file size limit"
keys Escape
kill -TERM "$editor_pid"
wait_exit 143
grep -q "^brimlock: could not save $work/big/limit.txt (.*disk full" "$work/err" || fail "stderr: $(cat "$work/err")"
partial_exists && fail "an unfinished copy was left"
echo "PASS"
