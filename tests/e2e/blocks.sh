#!/usr/bin/env bash
# Blocks through the real binary in a real terminal, in one session: a
# stream, a line and a column block, each marked and shown in the block
# colour exactly on its characters, then copied, moved and deleted; hiding
# and showing; the mode report; the jumps to the block's ends; a block
# written to a new file, appended and overwritten; the file on disk.
set -euo pipefail
source "$(dirname "$0")/lib.bash"
e2e_init "$1" blocks


printf 'abcdefgh\r\nijklmnop\r\nqrstuvwx\r\nyz\r\n' >"$work/blk.txt"
start blk.txt
wait_row_is 3 "abcdefgh" || fail "file text not shown"

scenario "stream block: marking and colours"
# From line 1 column 3 to line 2 column 5 (exclusive).
keys Right Right C-k b Down Right Right C-k k
msg="$(wait_cells 3 3 8 "$BLOCK_STYLE")" || fail "first line of the block: $msg"
msg="$(cells 3 1 2 "$NORMAL_STYLE")" || fail "before the block: $msg"
msg="$(cells 4 1 4 "$BLOCK_STYLE")" || fail "last line of the block: $msg"
msg="$(cells 4 5 8 "$NORMAL_STYLE")" || fail "after the block: $msg"
msg="$(cells 5 1 8 "$NORMAL_STYLE")" || fail "the line below: $msg"

scenario "stream block: hide and show"
keys C-k h
msg="$(wait_cells 3 3 8 "$NORMAL_STYLE")" || fail "hidden block still coloured: $msg"
keys C-k h
msg="$(wait_cells 3 3 8 "$BLOCK_STYLE")" || fail "shown again: $msg"

scenario "stream block: copy"
# At the empty last line; the copy goes in at the cursor, the block stays.
keys C-End C-k c
wait_row_is 7 "cdefgh" || fail "copied first line"
wait_row_is 8 "ijkl" || fail "copied last line"
msg="$(cells 7 1 6 "$NORMAL_STYLE")" || fail "the copy is not the block: $msg"
msg="$(cells 3 3 8 "$BLOCK_STYLE")" || fail "the block left its place: $msg"

scenario "stream block: move"
keys C-Home Down Down C-k v
wait_row_is 3 "abmnop" || fail "the block's lines closed up"
wait_row_is 4 "cdefgh" || fail "moved first line"
wait_row_is 5 "ijklqrstuvwx" || fail "moved last line joined to the cursor line"
msg="$(wait_cells 4 1 6 "$BLOCK_STYLE")" || fail "the block travels with its text: $msg"

scenario "jumps to the block's ends"
keys C-Home C-q k
wait_row 2 "Line 3    Col 5 " || fail "Ctrl-Q K to the block end"
keys C-q b
wait_row 2 "Line 2    Col 1 " || fail "Ctrl-Q B to the block begin"

scenario "stream block: written, appended, overwritten"
keys C-k w
wait_row 1 "<Write block to file>:" || fail "no write block question"
send_text part.txt
keys Enter
wait_file "$work/part.txt" 'cdefgh\r\nijkl' || fail "written block: $(file_bytes "$work/part.txt")"
keys C-k w
wait_row 1 "<Write block to file>:" || fail "no second write block question"
send_text part.txt
keys Enter
wait_row 1 "part.txt exists. O)verwrite, A)ppend or D)on't write?>:D" || fail "no overwrite question"
send_text a
keys Enter
wait_file "$work/part.txt" 'cdefgh\r\nijklcdefgh\r\nijkl' || fail "appended block: $(file_bytes "$work/part.txt")"
keys C-k w
wait_row 1 "<Write block to file>:" || fail "no third write block question"
send_text part.txt
keys Enter
wait_row 1 "exists. O)verwrite" || fail "no overwrite question"
keys Enter
sleep 0.3
wait_file "$work/part.txt" 'cdefgh\r\nijklcdefgh\r\nijkl' || fail "the default answer wrote: $(file_bytes "$work/part.txt")"
keys C-k w
wait_row 1 "<Write block to file>:" || fail "no fourth write block question"
send_text part.txt
keys Enter
wait_row 1 "exists. O)verwrite" || fail "no overwrite question"
send_text O
keys Enter
wait_file "$work/part.txt" 'cdefgh\r\nijkl' || fail "overwritten block: $(file_bytes "$work/part.txt")"

scenario "stream block: delete"
keys C-k y
wait_row_is 4 "qrstuvwx" || fail "deleted block's ends joined"
wait_row_is 3 "abmnop" || fail "line before the block"
keys C-k c
wait_row 1 "No block marked" || fail "a deleted block cannot be copied"
keys Escape
wait_not_row 1 "No block" || fail "message stays"

scenario "mode report"
keys C-k n
wait_row_is 1 "Block mode is now: 'line'." || fail "line mode report"
sleep 0.3
wait_row_is 1 "Block mode is now: 'line'." || fail "the report does not stay after its command"

scenario "line block: marking, copy, move, delete"
# Lines 2 and 3 ("qrstuvwx", "yz"), whole rows in the block colour.
keys C-Home Down C-k b Down C-k k
msg="$(wait_cells 4 1 8 "$BLOCK_STYLE")" || fail "first line block row: $msg"
msg="$(backgrounds 4 9 79 44)" || fail "first line block row behind the text: $msg"
msg="$(cells 5 1 2 "$BLOCK_STYLE")" || fail "second line block row: $msg"
msg="$(backgrounds 5 3 79 44)" || fail "second line block row behind the text: $msg"
msg="$(cells 3 1 6 "$NORMAL_STYLE")" || fail "line above: $msg"
# Copied after the cursor line (line 1); the block stays on its lines.
keys C-Home C-k c
wait_row_is 4 "qrstuvwx" || fail "line copy, first line"
wait_row_is 5 "yz" || fail "line copy, second line"
wait_row_is 6 "qrstuvwx" || fail "the source moved down"
msg="$(cells 4 1 8 "$NORMAL_STYLE")" || fail "the copy is not the block: $msg"
msg="$(cells 6 1 8 "$BLOCK_STYLE")" || fail "the block stays on its lines: $msg"
# Moved after the last line.
keys C-End C-k v
wait_row_is 6 "cdefgh" || fail "the lines below close up"
wait_row_is 7 "ijkl" || fail "the cursor line"
wait_row_is 8 "qrstuvwx" || fail "moved first line"
wait_row_is 9 "yz" || fail "moved second line"
# Deleted: as they ended the text, an empty line takes their place.
keys C-k y
wait_row_is 7 "ijkl" || fail "the line before"
wait_row_is 8 "" || fail "an empty line after deleting the text's last lines"
r9="$(row 9)"
[ "${r9:79:1}" = "." ] || fail "a line after the empty one: $r9"

scenario "column block: marking, copy, delete"
keys C-k n
wait_row_is 1 "Block mode is now: 'column'." || fail "column mode report"
# Columns 2..3 over lines 1..3: "abmnop", "qrstuvwx", "yz".
keys C-Home Right C-k b Down Down Right Right C-k k
msg="$(wait_cells 3 2 3 "$BLOCK_STYLE")" || fail "column block on line 1: $msg"
msg="$(cells 3 1 1 "$NORMAL_STYLE")" || fail "left of the column: $msg"
msg="$(cells 4 4 6 "$NORMAL_STYLE")" || fail "right of the column: $msg"
msg="$(cells 5 2 2 "$BLOCK_STYLE")" || fail "column block on line 3: $msg"
# Copied at the empty last line: each part on a line of its own.
keys C-End C-k c
wait_row_is 8 "bm" || fail "column copy: first line"
wait_row_is 9 "rs" || fail "column copy: second line"
wait_row_is 10 "z" || fail "column copy: third line"
keys C-k y
wait_row_is 3 "anop" || fail "column delete, line 1"
wait_row_is 4 "qtuvwx" || fail "column delete, line 2"
wait_row_is 5 "y" || fail "column delete, line 3"

scenario "saved file"
keys C-k x
wait_exit
wait_file "$work/blk.txt" 'anop\r\nqtuvwx\r\ny\r\ncdefgh\r\nijkl\r\nbm\r\nrs\r\nz' || fail "saved bytes: $(file_bytes "$work/blk.txt")"
echo "PASS"
