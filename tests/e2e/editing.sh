#!/usr/bin/env bash
# Editing through the real binary in a real terminal, one scenario after
# the other in one session: typing with word wrap, overwrite and tabs,
# the settings questions, deletion, undo with a small stack, refilling,
# centring and case, goto and markers, searching again and an asked
# replace, margins and the mode switches, a control character; the colours
# of text, status line and prompt line; the file on disk after saving.
set -euo pipefail
source "$(dirname "$0")/lib.bash"
e2e_init "$1" editing

printf 'one two three\r\nfour five\r\nsix\r\n' >"$work/edit.txt"
start edit.txt
wait_row_is 3 "one two three" || fail "file text not shown"

scenario "colours"
wait_style 3 1 "$NORMAL_STYLE" || fail "text colours: $(style 3 1)"
wait_style 2 5 "$ACTIVE_STATUS_STYLE" || fail "status line colours: $(style 2 5)"

scenario "typing and wrap"
keys C-End C-o r
wait_row 1 "<Set right margin><[<RETURN> for cursor position]>:" || fail "no right margin question"
wait_style 1 2 "97/40" || fail "prompt line colours: $(style 1 2)"
send_text 20
keys Enter
send_text "the quick brown fox jumps over the lazy dog"
wait_row_is 8 "dog" || fail "the last word not wrapped to row 8"
wait_row_is 6 "the quick brown fox" || fail "first wrapped line"
wait_row_is 7 "jumps over the lazy" || fail "second wrapped line"
r2="$(row 2)"
[ "${r2:2:1}" = "▲" ] || fail "no modified mark in column 3: $r2"
[[ "$r2" == *"Line 6    Col 4    Insert Indent Wrap    Save"* ]] || fail "status line: $r2"
# A wrapped line's soft end shows no line-end mark; a hard end does.
r6="$(row 6)"
r8="$(row 8)"
[ "${r6:79:1}" != "«" ] && [ "${r8:79:1}" = "«" ] || fail "line-end marks: '${r6:79:1}' '${r8:79:1}'"

scenario "overwrite, insert and tabs"
keys Home Insert
wait_row 2 "Over   Indent" || fail "overwrite mode not shown"
send_text D
wait_row_is 8 "Dog" || fail "overwrite did not replace"
keys Insert Home Tab
wait_row 2 "Insert Indent" || fail "insert mode not shown again"
wait_row_is 8 "        Dog" || fail "tab to column 9"
wait_row 2 "Col 9 " || fail "cursor after the tab"

scenario "tab width"
keys C-k t
wait_row 1 "<Tab width [<RETURN> for cursor column - 1]>:" || fail "no tab width question"
send_text 4
keys Enter Home Delete Delete Delete Delete Delete Delete Delete Delete Tab
wait_row_is 8 "    Dog" || fail "tab of width 4"
wait_row 2 "Col 5 " || fail "cursor after the narrower tab"

scenario "deletion"
keys C-Home Delete
wait_row_is 3 "ne two three" || fail "Del"
keys End BSpace
wait_row_is 3 "ne two thre" || fail "Backspace"
keys Home C-t
wait_row_is 3 "two thre" || fail "Ctrl-T deletes the word"
keys C-Right C-q y
wait_row_is 3 "two" || fail "Ctrl-Q Y deletes to the line end"
keys Down C-y
wait_row_is 4 "six" || fail "Ctrl-Y deletes the line"

scenario "undo"
keys Escape
wait_row_is 4 "four five" || fail "Esc brings the deleted line back"
wait_row_is 5 "six" || fail "the lines below move down again"
keys C-o t
wait_row 1 "<Set UNDO stack size><Number of lines>:" || fail "no undo size question"
send_text 1
keys Enter C-Home Down Down C-y C-y
wait_row_is 5 "jumps over the lazy" || fail "two lines deleted"
keys Escape
wait_row_is 5 "the quick brown fox" || fail "the newest deleted line comes back"
keys Escape
sleep 0.3
wait_row_is 5 "the quick brown fox" || fail "a stack of one line holds no more"
wait_row_is 4 "four five" || fail "the line above the restored one"

scenario "reformat"
# The restored line is hard-ended and longer than 12 columns: refilled, it
# breaks at its last blank in reach; the line below stays.
keys C-o r
wait_row 1 "<Set right margin>" || fail "no right margin question"
send_text 12
keys Enter C-Home Down Down C-b
wait_row_is 5 "the quick" || fail "refilled first line"
wait_row_is 6 "brown fox" || fail "refilled last line"
wait_row_is 7 "jumps over the lazy" || fail "the next paragraph changed"
r5="$(row 5)"
[ "${r5:79:1}" != "«" ] || fail "the broken line has no soft end"
wait_row 2 "Line 5 " || fail "cursor not on the line after the paragraph"

scenario "centre and case"
keys C-Home C-o c
wait_row_is 3 "    two" || fail "centred between 1 and 12"
keys C-Home C-o k
wait_row_is 3 "    two" || fail "case of a blank"
keys End Left Left Left C-o k
wait_row_is 3 "    Two" || fail "Ctrl-O K makes the letter upper case"

scenario "goto"
keys C-o n
wait_row 1 "<Goto line><Line number>:" || fail "no goto line question"
send_text 3
keys Enter
wait_row 2 "Line 3    Col 5 " || fail "goto line 3 keeps the column"
wait_cursor 5 5 || fail "cursor on row 5"
keys C-o i
wait_row 1 "<Goto column><Column number>:" || fail "no goto column question"
send_text 7
keys Enter
wait_row 2 "Line 3    Col 7 " || fail "goto column 7"
wait_cursor 5 7 || fail "cursor in column 7"

scenario "markers"
keys C-k 1 C-Home
wait_row 2 "Line 1    Col 1 " || fail "Ctrl-Home"
keys C-q 1
wait_row 2 "Line 3 " || fail "jump to marker 1"
keys C-k m
wait_row 1 "<Set marker><Marker number>:" || fail "no set marker question"
send_text 12
keys Enter
wait_row 1 "Marker numbers are 1 to 9" || fail "marker 12 refused"
keys Escape
wait_not_row 1 "Marker numbers" || fail "message stays after Esc"
keys C-q 5
wait_row 1 "That marker is not set" || fail "jump to an unset marker"
keys Escape

scenario "search again and an asked replace"
# Only what search.sh leaves out: Ctrl-L after a find and after a replace,
# and the replace question.
keys C-Home C-q f
wait_row 1 "<Search for>:" || fail "no search question"
send_text o
keys Enter
wait_row 1 "<Options (G,B,U,W,N,M,no)>:" || fail "no options question"
keys Enter
wait_row 2 "Line 1    Col 8 " || fail "find stops behind the match"
keys C-l
wait_row 2 "Line 2    Col 3 " || fail "Ctrl-L finds the next match"
keys C-q a
wait_row 1 "<Search for>:o" || fail "the last search text is not offered"
send_text five
keys Enter
wait_row 1 "<Replace with>:" || fail "no replacement question"
send_text six
keys Enter
wait_row 1 "<Options (G,B,U,W,N,M,no)>:" || fail "no options question"
keys Enter
wait_row 1 "<Replace?>:Y" || fail "no replace question"
send_text y
keys Enter
wait_row_is 4 "four six" || fail "replaced after yes"
keys C-l
wait_row 1 "Search text not found" || fail "Ctrl-L repeats the replace"
keys Escape
wait_not_row 1 "not found" || fail "message stays"

scenario "left margin, wrap switch, margin release, control characters"
keys C-q i
wait_not_row 2 "Indent" || fail "Ctrl-Q I"
keys C-End Enter C-o l
wait_row 1 "<Set left margin><[<RETURN> for cursor position]>:" || fail "no left margin question"
send_text 5
keys Enter C-o r
wait_row 1 "<Set right margin>" || fail "no right margin question"
send_text 20
keys Enter
send_text "aaa bbb ccc ddd eee fff ggg"
wait_row_is 10 "    fff ggg" || fail "a wrapped line starts at the left margin"
wait_row_is 9 "aaa bbb ccc ddd eee" || fail "the line before the wrap"
keys C-o w
wait_not_row 2 "Wrap" || fail "Ctrl-O W"
send_text " hhh iii jjj kkk"
wait_row_is 10 "    fff ggg hhh iii jjj kkk" || fail "no wrap with wrap off"
keys C-p
wait_row 1 "<Insert control character>" || fail "no control character prompt"
keys C-a
wait_row_is 10 "    fff ggg hhh iii jjj kkk☺" || fail "Ctrl-P Ctrl-A types character 01h"
keys C-o m
wait_row 2 "MargRel" || fail "Ctrl-O M"

scenario "saved file"
keys C-k s
wait_file "$work/edit.txt" '    Two\r\nfour six\r\nthe quick\r\nbrown fox\r\njumps over the lazy\r\n    Dog\r\naaa bbb ccc ddd eee\r\n    fff ggg hhh iii jjj kkk\001' ||
  fail "saved bytes: $(file_bytes "$work/edit.txt")"
wait_not_row 2 "Save" || fail "still marked modified"
keys C-k x
wait_exit
echo "PASS"
