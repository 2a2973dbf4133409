#include "edit/line_commands.h"

#include "core/editor.h"
#include "core/msg.h"
#include "edit/typing.h"
#include "prompt/messages.h"
#include "text/line_ops.h"
#include "text/line_references.h"
#include "text/line_store.h"
#include "window/window_records.h"
#include "window/window_view.h"

namespace brim {
namespace {

WindowSlot current(const Editor& ed) { return ed.window.currentWindow; }

// The text from the cursor on becomes a new line with a hard end between
// the two; the cursor, carried into it, is indented with it. False when
// no line could be had (the message has been shown).
bool breakAtCursor(Editor& ed) {
  const WindowState& ws = ed.window;
  const WindowSlot w = current(ed);
  if (!splitLineAt(ed, ws.cursorLine[w], ws.cursorCol[w], false)) {
    showMessage(ed, Msg::LineCannotGrow);
    return false;
  }
  indentNewLine(ed, ws.cursorLine[w]);
  return true;
}

}  // namespace

void newLine(Editor& ed) {
  const WindowState& ws = ed.window;
  const WindowSlot w = current(ed);
  markModified(ed, ws.currentWindow);
  const LineHandle line = ws.cursorLine[w];
  const LineHandle below = nextLine(ed, line);
  if (ws.insertMode[w] || below == NO_LINE) {
    // Overwrite mode on the last line adds a line without moving any text.
    if (!ws.insertMode[w]) setCursorColumn(ed, ws.currentWindow, lineLength(ed, line) + 1);
    if (!breakAtCursor(ed)) return;
  } else {
    stepCursorDown(ed, ws.currentWindow, below);
    int col = ws.leftMargin[w];
    if (ws.indentMode[w]) {
      col = firstNonBlank(ed, line, 1);
      if (col == 0) col = 1;
    }
    setCursorColumn(ed, ws.currentWindow, col);
  }
  setCursorLineNumber(ed, ws.currentWindow, ws.cursorLineNo[w] + 1);
  setLeftColumn(ed, ws.currentWindow, 1);
  resyncViews(ed);
}

void splitLine(Editor& ed) {
  const WindowSlot w = ed.window.currentWindow;
  markModified(ed, w);
  const WindowView view = captureView(ed, w);
  if (!breakAtCursor(ed)) return;
  // Back to where the cursor was; the lines above it did not change, so
  // the old view still holds.
  restoreView(ed, w, view);
  resyncViews(ed);
}

}  // namespace brim
