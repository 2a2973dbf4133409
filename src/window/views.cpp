// Keeping every window's view in step with its cursor after the lines
// changed under it, and the line numbers its status line shows.
#include "shell/editor.h"
#include "text/line_store.h"
#include "window/display.h"
#include "window/window_records.h"

namespace brim {
namespace {

size_t at(WindowSlot w) { return static_cast<size_t>(w); }

constexpr int RECOUNT_STEP = 64;

}  // namespace

bool recountLineNumbers(Editor& ed) {
  WindowState& ws = ed.window;
  const WindowSlot cw = ws.currentWindow;
  WindowSlot w = cw;
  do {
    int count = 1;
    for (LineHandle h = ws.cursorLine[at(w)]; prevLine(ed, h) != NO_LINE; h = prevLine(ed, h)) {
      // A step is one array look-up; asking for a key costs more, so the
      // walk asks once per RECOUNT_STEP lines.
      if (count % RECOUNT_STEP == 1 && redrawInterrupted(ed)) return false;
      ++count;
    }
    ws.cursorLineNo[at(w)] = static_cast<int16_t>(count);
    drawStatusLine(ed, w);
    w = ws.ringNext[at(w)];
  } while (w != cw);
  return true;
}

void resyncViews(Editor& ed) {
  WindowState& ws = ed.window;
  const WindowSlot first = ws.firstWindow;
  WindowSlot w = first;
  do {
    const size_t i = at(w);
    const int height = textHeight(ws, w);
    int16_t row = 1;
    LineHandle top = ws.topLine[i];
    LineHandle walker = ws.topLine[i];
    while (walker != ws.cursorLine[i] && walker != NO_LINE) {
      // Once the cursor would fall below the window, the view scrolls
      // instead.
      if (row == height) {
        top = nextLine(ed, top);
      } else {
        ++row;
      }
      walker = nextLine(ed, walker);
    }
    if (walker == NO_LINE) {
      // The cursor line is not at or below the top line any more.
      ws.cursorLine[i] = ws.topLine[i];
      ws.cursorRow[i] = 1;
    } else {
      ws.topLine[i] = top;
      ws.cursorRow[i] = row;
    }
    w = ws.ringNext[i];
  } while (w != first);
}

}  // namespace brim
