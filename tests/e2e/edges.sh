#!/usr/bin/env bash
# Rules at the edges, through the real binary: a column block copied above
# itself stays in force; a blank pattern replaced backwards lands right
# behind each line's text; Ctrl-T joins a line that fits once the next
# line's indentation is gone; an indented word too long for the margins is
# refused, not broken at its indentation; the overwrite question about a
# long path keeps its answer on the row, and the block-write question its
# choices; a bare /H= leaves the messages
# where they were found.
set -euo pipefail
source "$(dirname "$0")/lib.bash"
e2e_init "$1" edges


scenario "column copy above the block"
printf 'xxxx\r\nabcdef\r\nghijkl\r\n' >"$work/col.txt"
start col.txt
wait_row_is 3 "xxxx" || fail "file text not shown"
# Stream, then line, then column.
keys C-k n
wait_row 1 "'line'" || fail "line mode"
keys C-k n
wait_row 1 "'column'" || fail "column mode"
# Columns 3..4 of lines 2..3: "cd" / "ij".
keys Down Right Right C-k b Down Right Right C-k k
wait_cells 5 3 4 "$BLOCK_STYLE" || fail "column block not shown"
keys C-Home C-k c
wait_row_is 3 "cdxxxx" || fail "copy on line 1"
wait_row_is 4 "ijabcdef" || fail "copy on line 2"
wait_row_is 5 "ghijkl" || fail "line 3 changed"
wait_cells 4 3 4 "$BLOCK_STYLE" || fail "the block left line 2's columns"
wait_cells 5 3 4 "$BLOCK_STYLE" || fail "the block left line 3's columns"
keys C-Home C-k c
wait_row_is 3 "abcdxxxx" || fail "a second copy: $(row 1)"
[[ "$(row 1)" != *"No block"* ]] || fail "the second copy found no block"
keys C-k q
wait_row 1 "Save?" || fail "no save question"
keys -l n
keys Enter

scenario "blank pattern replaced backwards"
printf 'ab\r\ncd\r\n' >"$work/rep.txt"
start rep.txt
wait_row_is 3 "ab" || fail "file text not shown"
# From column 10 of line 2, two occurrences backwards.
keys Down End Right Right Right Right Right Right Right
keys C-q a
wait_row 1 "<Search for>:" || fail "no search question"
keys -l "  "
keys Enter
wait_row 1 "<Replace with>:" || fail "no replacement question"
keys -l "-"
keys Enter
wait_row 1 "<Options" || fail "no options question"
keys -l "2bn"
keys Enter
wait_row 1 "Replacements made: 2" || fail "no summary"
wait_row_is 3 "ab-" || fail "line 1"
wait_row_is 4 "cd-" || fail "line 2"

scenario "Ctrl-T joins what fits without the indentation"
long="$(printf 'a%.0s' $(seq 1 250))"
printf '%s\r\n                    ab\r\n' "$long" >"$work/join.txt"
start join.txt
keys End
wait_row 2 "Col 251" || fail "cursor not behind the line"
keys C-t
wait_row 2 "Line 1" || fail "status"
keys C-k x
wait_exit
wait_file "$work/join.txt" "${long}ab\r\n" || fail "joined file: $(file_bytes "$work/join.txt")"

scenario "an indented word too long for the margins"
printf '    abcdefghijklmnopq\r\n' >"$work/wrap.txt"
start wrap.txt
keys C-o r
wait_row 1 "<Set right margin>" || fail "no margin question"
keys -l 20
keys Enter
keys End
keys -l r
wait_row 1 "Word too long" || fail "no refusal: $(row 1)"
keys Escape
wait_row_is 3 "    abcdefghijklmnopq" || fail "the line lost its indentation"

scenario "the overwrite question about a long path"
mkdir -p "$work/aaaaaaaa/bbbbbbbb/cccccccc/dddddddd/eeeeeeee/ffffffff/gggggggg"
printf 'old\r\n' >"$work/aaaaaaaa/bbbbbbbb/cccccccc/dddddddd/eeeeeeee/ffffffff/gggggggg/notes.txt"
printf 'new\r\n' >"$work/new.txt"
start new.txt
keys C-k a
wait_row 1 "<Write to file>:" || fail "no file question"
keys -l 'aaaaaaaa\bbbbbbbb\cccccccc\dddddddd\eeeeeeee\ffffffff\gggggggg\notes.txt'
keys Enter
wait_row 1 "notes.txt?>:N" || fail "the question's end is not shown: $(row 1)"
r1="$(row 1)"
[[ "$r1" == "<Overwrite old "*"..."* ]] || fail "the path is not shortened: $r1"
pre="${r1%%notes.txt?>:N*}"
[ $(( ${#pre} + 13 )) -le 61 ] || fail "fewer than 20 columns left for the answer: $r1"
keys Escape
# The block-write question about the same file shows its choices too.
wait_not_row 1 "Overwrite old" || fail "the question stayed"
keys C-Home C-k b End C-k k C-k w
wait_row 1 "<Write block to file>:" || fail "no block file question"
keys -l 'aaaaaaaa\bbbbbbbb\cccccccc\dddddddd\eeeeeeee\ffffffff\gggggggg\notes.txt'
keys Enter
wait_row 1 "notes.txt exists. O)verwrite, A)ppend or D)on't write?>:D" || fail "the choices are not shown: $(row 1)"
[[ "$(row 1)" == "<"*"..."* ]] || fail "the path is not shortened: $(row 1)"
keys Escape

scenario "a bare /H="
start /H= new.txt
wait_row_is 3 "new" || fail "file text not shown"
keys C-k c
wait_row 1 "No block marked" || fail "message text not found: $(row 1)"
keys Escape
echo "PASS"
