#!/usr/bin/env bash
# Saves through the real binary: a file opened by its alias is saved to
# itself after another program put a copy beside it, and made again under
# its own name after it was deleted; a file changed on disk is only saved
# over when the user says so; a file with two names stays one file.
set -euo pipefail
source "$(dirname "$0")/lib.bash"
e2e_init "$1" saves

inode() { stat -c %i "$1"; }

scenario "a copy appears beside the file"
printf 'mine\n' >"$work/project notes.txt"
start PROJEC~1.TXT
wait_row 2 "project notes.txt" || fail "file not opened by its alias"
wait_row 3 "mine" || fail "file text not shown"
keys X
wait_row 3 "Xmine" || fail "typed character not shown"
printf 'other\n' >"$work/project notes (copy).txt"
keys C-k s
wait_file "$work/project notes.txt" 'Xmine\n' || fail "loaded file not saved: $(file_bytes "$work/project notes.txt")"
same_bytes "$work/project notes (copy).txt" 'other\n' || fail "the copy was written: $(file_bytes "$work/project notes (copy).txt")"

scenario "the file is deleted meanwhile"
keys Y
wait_row 3 "XYmine" || fail "typed character not shown"
rm "$work/project notes.txt"
keys C-k s
wait_file "$work/project notes.txt" 'XYmine\n' || fail "not made again under its own name: $(ls "$work")"
same_bytes "$work/project notes (copy).txt" 'other\n' || fail "the copy was written"

scenario "the file changed on disk"
keys Z
wait_row 3 "XYZmine" || fail "typed character not shown"
printf 'theirs\n' >"$work/project notes.txt"
# The same size as the saved text: only its time tells it apart, and a
# write in the same instant as the save could share that time.
touch -d '-1 minute' "$work/project notes.txt"
keys C-k s
wait_row 1 "<File changed on disk since it was loaded><Save anyway?>:N" || fail "no changed-on-disk question"
keys Enter
wait_not_row 1 "Save anyway" || fail "question still shown"
sleep 0.3
same_bytes "$work/project notes.txt" 'theirs\n' || fail "saved over although answered N"
wait_row 2 "Save" || fail "text no longer shown as modified"
keys C-k s
wait_row 1 "<Save anyway?>:N" || fail "question not asked again"
keys BSpace y Enter
wait_file "$work/project notes.txt" 'XYZmine\n' || fail "not saved after yes: $(file_bytes "$work/project notes.txt")"
bak="$(find "$work" -maxdepth 1 -name 'project notes.bak' | head -1)"
[ -n "$bak" ] && same_bytes "$bak" 'theirs\n' || fail "backup does not hold the other program's version: $(ls "$work")"
keys C-k x
wait_exit

scenario "a file with two names"
printf 'shared\n' >"$work/one.txt"
ln "$work/one.txt" "$work/two.txt"
before="$(inode "$work/one.txt")"
start one.txt
wait_row 3 "shared" || fail "file text not shown"
keys X C-k x
wait_exit
same_bytes "$work/one.txt" 'Xshared\n' || fail "file not saved: $(file_bytes "$work/one.txt")"
same_bytes "$work/two.txt" 'Xshared\n' || fail "second name does not show the new text: $(file_bytes "$work/two.txt")"
[ "$(inode "$work/one.txt")" = "$before" ] || fail "the file was replaced by a new inode"
same_bytes "$work/one.bak" 'shared\n' || fail "no backup copy: $(ls "$work")"

echo "saves: ok"
