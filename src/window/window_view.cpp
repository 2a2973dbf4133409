// The setters through which the commands above window/ move a window's
// cursor and view.
#include "window/window_view.h"

#include "text/line_store.h"

namespace brim {
namespace {

size_t at(WindowSlot w) { return static_cast<size_t>(w); }

Flag flagOf(bool on) { return on ? TRUE_FLAG : FALSE_FLAG; }

}  // namespace

// Copies only the four fields restoreView puts back; the cursor's line number and the left column
// are not among them.
WindowView captureView(const Editor& ed, WindowSlot w) {
  const WindowState& ws = ed.window;
  return {ws.topLine[at(w)], ws.cursorLine[at(w)], ws.cursorRow[at(w)], ws.cursorCol[at(w)]};
}

// The handles go back as they were taken, so both lines must still be in the window's text.
void restoreView(Editor& ed, WindowSlot w, const WindowView& view) {
  WindowState& ws = ed.window;
  ws.topLine[at(w)] = view.top;
  ws.cursorLine[at(w)] = view.line;
  ws.cursorRow[at(w)] = view.row;
  ws.cursorCol[at(w)] = view.col;
}

// Leaves cursorRow, topLine and cursorLineNo as they were.
void setCursor(Editor& ed, WindowSlot w, LineHandle line, int col) {
  ed.window.cursorLine[at(w)] = line;
  setCursorColumn(ed, w, col);
}

void setCursorColumn(Editor& ed, WindowSlot w, int col) { ed.window.cursorCol[at(w)] = static_cast<int16_t>(col); }

void setCursorLine(Editor& ed, WindowSlot w, LineHandle line, int number) {
  ed.window.cursorLine[at(w)] = line;
  setCursorLineNumber(ed, w, number);
}

void setCursorLineNumber(Editor& ed, WindowSlot w, int number) { ed.window.cursorLineNo[at(w)] = number; }

// Relies on cursorRow being within 1 .. textHeight. With topRow 2 and bottomRow 10 the height is
// 8: from row 7 the cursor moves to row 8, from row 8 it stays there and topLine advances.
// cursorLineNo is not counted on here.
void stepCursorDown(Editor& ed, WindowSlot w, LineHandle below) {
  WindowState& ws = ed.window;
  ws.cursorLine[at(w)] = below;
  if (ws.cursorRow[at(w)] == textHeight(ws, w)) {
    ws.topLine[at(w)] = nextLine(ed, ws.topLine[at(w)]);
  } else {
    ++ws.cursorRow[at(w)];
  }
}

void stepCursorUp(Editor& ed, WindowSlot w, LineHandle above) {
  WindowState& ws = ed.window;
  ws.cursorLine[at(w)] = above;
  if (ws.cursorRow[at(w)] == 1) {
    ws.topLine[at(w)] = prevLine(ed, ws.topLine[at(w)]);
  } else {
    --ws.cursorRow[at(w)];
  }
}

// cursorLine is not touched, so it has to be line as well for row 1 to be true.
void startViewAt(Editor& ed, WindowSlot w, LineHandle line) {
  ed.window.topLine[at(w)] = line;
  ed.window.cursorRow[at(w)] = 1;
}

void replaceCursorLine(Editor& ed, WindowSlot w, LineHandle replacement) {
  // The comparison is made before either field changes; once cursorLine is overwritten it could
  // not tell.
  replaceCursorLine(ed, w, replacement, ed.window.topLine[at(w)] == ed.window.cursorLine[at(w)]);
}

void replaceCursorLine(Editor& ed, WindowSlot w, LineHandle replacement, bool viewStartedThere) {
  WindowState& ws = ed.window;
  // cursorRow stays, since the replacement takes the old line's row.
  if (viewStartedThere) ws.topLine[at(w)] = replacement;
  ws.cursorLine[at(w)] = replacement;
}

void setLeftColumn(Editor& ed, WindowSlot w, int col) { ed.window.leftColumn[at(w)] = static_cast<int16_t>(col); }

// The three modes are kept per window: another window showing the same text keeps its own.
void setInsertMode(Editor& ed, WindowSlot w, bool on) { ed.window.insertMode[at(w)] = flagOf(on); }
void setIndentMode(Editor& ed, WindowSlot w, bool on) { ed.window.indentMode[at(w)] = flagOf(on); }
void setWrapMode(Editor& ed, WindowSlot w, bool on) { ed.window.wrapMode[at(w)] = flagOf(on); }

void setMargins(Editor& ed, WindowSlot w, int left, int right) {
  ed.window.leftMargin[at(w)] = static_cast<int16_t>(left);
  ed.window.rightMargin[at(w)] = static_cast<int16_t>(right);
}

}  // namespace brim
