// Keeping every window's view in step with its cursor after the lines
// changed under it, and the line numbers its status line shows.
#include "window/views.h"

#include "core/editor.h"
#include "text/line_store.h"
#include "window/display.h"
#include "window/status_line.h"
#include "window/window_records.h"

namespace brim {
namespace {

size_t at(WindowSlot w) { return static_cast<size_t>(w); }

constexpr int RECOUNT_STEP = 64;

// The number of line x, counted along the prev links: 1 + the steps to the
// first line. While no link changed since `known` was counted as `knownNo`,
// two walks back run in turns, one from x and one from known: the first to
// meet the other's start, or the walk from x reaching the first line, gives
// the number, so a cursor that moved a few lines costs a few steps. -1 when
// a key came first.
int countLineNumber(Editor& ed, LineHandle x, LineHandle known, int knownNo) {
  LineHandle a = x;      // walks back from x, aSteps so far
  LineHandle b = known;  // walks back from known while it may still meet x
  int aSteps = 0;
  int bSteps = 0;
  for (int step = 1;; ++step) {
    // A step is one array look-up; asking for a key costs more, so the
    // walk asks once per RECOUNT_STEP steps.
    if (step % RECOUNT_STEP == 1 && redrawInterrupted(ed)) return -1;
    if (a == known && known != NO_LINE) return knownNo + aSteps;
    if (b == x) return knownNo - bSteps;
    const LineHandle before = prevLine(ed, a);
    if (before == NO_LINE) return 1 + aSteps;
    a = before;
    ++aSteps;
    if (b != NO_LINE) {
      b = prevLine(ed, b);
      ++bSteps;
    }
  }
}

}  // namespace

bool recountLineNumbers(Editor& ed) {
  WindowState& ws = ed.window;
  const WindowSlot cw = ws.currentWindow;
  const uint64_t stamp = lineLinkStamp(ed);
  WindowSlot w = cw;
  do {
    const size_t i = at(w);
    const bool knownHolds = ws.countedLine[i] != NO_LINE && ws.countedStamp[i] == stamp;
    const LineHandle known = knownHolds ? ws.countedLine[i] : NO_LINE;
    const int count = countLineNumber(ed, ws.cursorLine[i], known, ws.countedLineNo[i]);
    if (count < 0) return false;
    ws.cursorLineNo[i] = count;
    ws.countedLine[i] = ws.cursorLine[i];
    ws.countedLineNo[i] = count;
    ws.countedStamp[i] = stamp;
    drawStatusLine(ed, w);
    w = ws.ringNext[i];
  } while (w != cw);
  return true;
}

void followCursorHorizontally(Editor& ed) {
  WindowState& ws = ed.window;
  const int last = ed.screen.display.lastColumn;
  const WindowSlot start = ws.currentWindow;
  WindowSlot w = start;
  do {
    const size_t i = static_cast<size_t>(w);
    const int col = ws.cursorCol[i];
    int16_t& left = ws.leftColumn[i];
    // Scrolling right puts the cursor on the row's last text column.
    if (col > last && col > left + last - 2) left = static_cast<int16_t>(col - last + 1);
    if (left > col) left = static_cast<int16_t>(col);
    w = ws.ringNext[i];
  } while (w != start && w != NO_WINDOW);
}

}  // namespace brim
