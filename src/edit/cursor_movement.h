// Cursor movement commands of the current window, and the two view helpers
// the display and the jump commands use.
#pragma once

namespace brim {

struct Editor;

void cursorLeft(Editor& ed);
void cursorRight(Editor& ed);
void cursorUp(Editor& ed);
void cursorDown(Editor& ed);
void pageUp(Editor& ed);
void pageDown(Editor& ed);
void lineStart(Editor& ed);
void lineEnd(Editor& ed);
void lineStartOrEnd(Editor& ed);
void wordLeft(Editor& ed);
void wordRight(Editor& ed);
void scrollUp(Editor& ed);
void scrollDown(Editor& ed);
void windowTop(Editor& ed);
void windowBottom(Editor& ed);
void textStart(Editor& ed);
void textEnd(Editor& ed);

// After a jump: the cursor line into view (centred when it was outside),
// and the cursor column.
void bringCursorIntoView(Editor& ed);

}  // namespace brim
