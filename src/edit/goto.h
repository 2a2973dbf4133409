// Putting the cursor at a line or column of its text, or at one end of the
// marked block in whichever window shows it; and the two steps the marker
// jumps share with these commands.
#pragma once

#include <string>

#include "core/types.h"

namespace brim {

struct Editor;

// Ctrl-O N: asks for a line number; 1 or more goes there (past the end, to
// the last line); anything else does nothing.
void gotoLine(Editor& ed);
// Ctrl-O I: asks for a column number; 1 .. 255 goes there, anything else
// does nothing.
void gotoColumn(Editor& ed);
// Ctrl-Q B / Ctrl-Q K: to the block's begin or end, switching to the first
// window (from the current one, in ring order) whose text holds it.
// Message 2026 when no block is shown, 2027 when no open window holds it.
void gotoBlockBegin(Editor& ed);
void gotoBlockEnd(Editor& ed);

// Asks question on the cleared prompt line with an empty answer and reads
// the answer as a number (0 for no number or one outside 16 bits). False
// when the question was left with Esc.
bool askNumber(Editor& ed, const std::string& question, int& number);

// Looks for line h in the texts of the open windows, the current window
// first, then in ring order. The first window that holds it becomes
// current with its cursor on h (line number counted, column kept), and the
// result is true; the caller then sets a column if it has one and brings
// the cursor into view. False, with nothing changed, when no open window's
// text holds h.
bool moveCursorToLineInAnyWindow(Editor& ed, LineHandle h);

}  // namespace brim
