// Operations that move characters between lines and change a text's line
// list while keeping everything that points into the text in step: the
// cursors of every window, the block ends and their inBlock flag, the
// markers and the undelete stack.
//
// Columns count from 1; characters behind a line's end read as blanks; a
// line never drops below one character. Callers lengthen a destination
// line first (extendLine): nothing here grows a line except joinNextLine.
#pragma once

#include <cstdint>

#include "core/msg.h"
#include "core/types.h"

namespace brim {

struct Editor;

// Copy count (at most MAX_LINE_LENGTH) characters of src from column s over
// dst from column d on, within dst's present length. The characters are
// taken before any is written, so overlapping moves on one line are safe.
// Cursors inside the copied run go with it (to dst when dst differs, after
// which the views are resynchronised); cursors inside the overwritten run
// move to d. Shown block ends go with the text too; one standing exactly
// at s stays behind when keepMarkAtStart is set. A stream or column block
// left with no characters is removed.
void copySpan(Editor& ed, LineHandle src, LineHandle dst, int s, int d, int count, bool keepMarkAtStart);

// Column p onward becomes a new line after h, which takes h's line-end
// kind; h's end becomes soft or hard as asked. Cursors at p or behind go
// along; a block end exactly at p stays; the views are resynchronised.
// False, with nothing changed, when no line can be allocated (the caller
// reports it).
[[nodiscard]] bool splitLineAt(Editor& ed, LineHandle h, int p, bool soft);

// What a join does with a result longer than 255 characters: an edit
// refuses it; a file being loaded never loses a line, so the tail is cut
// off instead (the loader tells the user beforehand).
enum class JoinPolicy { refuseLong, cutLong };

// Append the next line's text, without its trailing blanks, at column c of
// h and free the next line (it is not kept for undo); h takes over its
// line-end kind; cursors and block ends on the next line go along and the
// views are resynchronised. Nothing to join is success (Msg::None). The
// refusals change nothing and name the message the caller shows:
// Msg::LineTooLong for a result past 255 characters under refuseLong,
// Msg::LineCannotGrow when h cannot grow.
[[nodiscard]] Msg joinNextLine(Editor& ed, LineHandle h, int c, JoinPolicy policy);

// joinNextLine for a join that drops the next line's leading blanks (a
// word deleted behind the text, a word pulled up by a refill): the result
// is measured without them. Msg::None when joined (or nothing to join),
// else the refusal as joinNextLine gives it.
[[nodiscard]] Msg joinNextLineUnindented(Editor& ed, LineHandle h, int c, JoinPolicy policy);

// ---- Line numbers across a change of links
// The status lines' numbers are counted on from the line each window last
// counted (WindowState::countedLine), which holds while no link changes.
// An operation that knows where its text changes keeps those counts:
// before the change it asks what is known of a line's number, after it
// says which line has which number now, and every window whose count held
// goes on from there instead of counting from the top.
struct CountedLine {
  int32_t number = 0;  // 0: not known
  int16_t textId = 0;
  uint64_t stamp = 0;  // the link stamp the counts held at
};
// Line h's number from a window's count that still holds: the count's own
// line, or within a short walk of the current window's.
CountedLine countedLineBefore(Editor& ed, LineHandle h);
// After the change, line has number: the windows on before's text count on
// from there, the others keep their counts (their texts did not change).
// Nothing when before was not known.
void keepCountsAfter(Editor& ed, const CountedLine& before, LineHandle line, int32_t number);

// Insert line added into h's text right after h.
void linkAfter(Editor& ed, LineHandle h, LineHandle added);

// Move every window's top and cursor line, the block ends and the markers
// off line h, then keep it on the undelete stack (or free it when undo is
// off). The text's links are the caller's: unlink h before or after, but
// read its neighbours first, since the stack reuses h's own links.
// Callers resynchronise the views afterwards. A text's only line must not
// be removed: its windows would be left without a line.
void removeLine(Editor& ed, LineHandle h);
// The same, but the line is freed instead of kept for undo, and the
// stack's oldest records stay as they are (lines swallowed by joins, lines
// moved by block operations).
void removeLineUnkept(Editor& ed, LineHandle h);

// Keep the first n characters (all of a shorter line); n < 1 leaves one
// blank.
void truncateLine(Editor& ed, LineHandle h, int n);

// Remove columns from .. to - 1, the rest of the line moving left and its
// tail filling with blanks; the length stays. The removed characters
// (blanks where the line is shorter) are kept for undo as a line of their
// own when undo is on and a line can be had.
void cutColumns(Editor& ed, LineHandle h, int from, int to);

// Whether window w's cursor lies in the marked block's characters on its
// line (in a line block, columns 1 .. 255 of every block line).
bool cursorInBlock(Editor& ed, WindowSlot w);

// Length without trailing blanks; 0 for an all-blank line.
int trimmedLength(Editor& ed, LineHandle h);
// First column at or after start holding a non-blank; 0 when none.
int firstNonBlank(Editor& ed, LineHandle h, int start);
// First column at or after start holding a blank; the column behind the
// line when there is none (start itself when it already lies behind).
int firstBlank(Editor& ed, LineHandle h, int start);

}  // namespace brim
