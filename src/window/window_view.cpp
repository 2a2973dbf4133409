// The setters through which the commands above window/ move a window's
// cursor and view.
#include "window/window_view.h"

#include "text/line_store.h"

namespace brim {
namespace {

Flag flagOf(bool on) { return on ? TRUE_FLAG : FALSE_FLAG; }

}  // namespace

WindowView captureView(const Editor& ed, WindowSlot w) {
  const WindowState& ws = ed.window;
  return {ws.topLine[w], ws.cursorLine[w], ws.cursorRow[w], ws.cursorCol[w]};
}

void restoreView(Editor& ed, WindowSlot w, const WindowView& view) {
  WindowState& ws = ed.window;
  ws.topLine[w] = view.top;
  ws.cursorLine[w] = view.line;
  ws.cursorRow[w] = view.row;
  ws.cursorCol[w] = view.col;
}

void setCursor(Editor& ed, WindowSlot w, LineHandle line, int col) {
  ed.window.cursorLine[w] = line;
  setCursorColumn(ed, w, col);
}

void setCursorColumn(Editor& ed, WindowSlot w, int col) { ed.window.cursorCol[w] = static_cast<int16_t>(col); }

void setCursorLine(Editor& ed, WindowSlot w, LineHandle line, int number) {
  ed.window.cursorLine[w] = line;
  setCursorLineNumber(ed, w, number);
}

void setCursorLineNumber(Editor& ed, WindowSlot w, int number) { ed.window.cursorLineNo[w] = number; }

void stepCursorDown(Editor& ed, WindowSlot w, LineHandle below) {
  WindowState& ws = ed.window;
  ws.cursorLine[w] = below;
  if (ws.cursorRow[w] == textHeight(ws, w)) {
    ws.topLine[w] = nextLine(ed, ws.topLine[w]);
  } else {
    ++ws.cursorRow[w];
  }
}

void stepCursorUp(Editor& ed, WindowSlot w, LineHandle above) {
  WindowState& ws = ed.window;
  ws.cursorLine[w] = above;
  if (ws.cursorRow[w] == 1) {
    ws.topLine[w] = prevLine(ed, ws.topLine[w]);
  } else {
    --ws.cursorRow[w];
  }
}

void startViewAt(Editor& ed, WindowSlot w, LineHandle line) {
  ed.window.topLine[w] = line;
  ed.window.cursorRow[w] = 1;
}

void replaceCursorLine(Editor& ed, WindowSlot w, LineHandle replacement) {
  replaceCursorLine(ed, w, replacement, ed.window.topLine[w] == ed.window.cursorLine[w]);
}

void replaceCursorLine(Editor& ed, WindowSlot w, LineHandle replacement, bool viewStartedThere) {
  WindowState& ws = ed.window;
  if (viewStartedThere) ws.topLine[w] = replacement;
  ws.cursorLine[w] = replacement;
}

void setLeftColumn(Editor& ed, WindowSlot w, int col) { ed.window.leftColumn[w] = static_cast<int16_t>(col); }

void setInsertMode(Editor& ed, WindowSlot w, bool on) { ed.window.insertMode[w] = flagOf(on); }
void setIndentMode(Editor& ed, WindowSlot w, bool on) { ed.window.indentMode[w] = flagOf(on); }
void setWrapMode(Editor& ed, WindowSlot w, bool on) { ed.window.wrapMode[w] = flagOf(on); }

void setMargins(Editor& ed, WindowSlot w, int left, int right) {
  ed.window.leftMargin[w] = static_cast<int16_t>(left);
  ed.window.rightMargin[w] = static_cast<int16_t>(right);
}

}  // namespace brim
