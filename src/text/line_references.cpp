#include "text/line_references.h"

#include "core/editor.h"
#include "text/line_store.h"

namespace brim {

void clearMarkersOn(Editor& ed, LineHandle h) {
  for (LineHandle& m : ed.edit.markers) {
    if (m == h) m = NO_LINE;
  }
}

void moveMarkers(Editor& ed, LineHandle from, LineHandle to) {
  for (LineHandle& m : ed.edit.markers) {
    if (m == from) m = to;
  }
}

void resyncViews(Editor& ed) {
  WindowState& ws = ed.window;
  const WindowSlot first = ws.firstWindow;
  WindowSlot w = first;
  do {
    const int height = textHeight(ws, w);
    int16_t row = 1;
    LineHandle top = ws.topLine[w];
    LineHandle walker = ws.topLine[w];
    while (walker != ws.cursorLine[w] && walker != NO_LINE) {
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
      ws.cursorLine[w] = ws.topLine[w];
      ws.cursorRow[w] = 1;
    } else {
      ws.topLine[w] = top;
      ws.cursorRow[w] = row;
    }
    w = ws.ringNext[w];
  } while (w != first);
}

}  // namespace brim
