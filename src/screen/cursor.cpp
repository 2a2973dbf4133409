#include "screen/cursor.h"

#include "core/editor.h"

namespace brim {

void placeCursor(Editor& ed, int row, int col, int visible) {
  CursorState& c = ed.screen.cursor;
  const DisplayValues& d = ed.screen.display;
  if (row != -1) c.row = row;
  if (col != -1) c.col = col;
  if (visible != -1) c.visible = visible;
  if (c.row == 0) c.row = 1;
  if (c.col == 0) c.col = 1;

  // The current window's insert setting decides; before the window slots
  // exist (start-up) the default for new windows stands in for it.
  const WindowState& ws = ed.window;
  const WindowSlot cw = ws.currentWindow;
  const bool insertMode = ws.insertMode.holds(cw) ? ws.insertMode[cw] != 0 : ed.shell.defaultInsert != 0;
  const uint8_t start = (c.row == d.promptRow || insertMode) ? d.cursorStartLine : 0;
  if (c.visible != 0) {
    ed.machine.setCursorShape(start, d.cursorEndLine);
  } else {
    ed.machine.setCursorShape(0x20, 0x20);
  }
  ed.machine.setCursorPosition(c.row - 1, c.col - 1);
}

}  // namespace brim
