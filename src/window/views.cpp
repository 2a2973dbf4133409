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
  // The display pass before the recount drew every status line, unless
  // there was no window yet to draw (see drawAll); one whose number stays
  // as it was would come out the same.
  const bool statusDrawn = ws.topLine.holds(cw) && ws.topLine[cw] != NO_LINE;
  WindowSlot w = cw;
  do {
    const bool knownHolds = ws.countedLine[w] != NO_LINE && ws.countedStamp[w] == stamp;
    const LineHandle known = knownHolds ? ws.countedLine[w] : NO_LINE;
    const int count = countLineNumber(ed, ws.cursorLine[w], known, ws.countedLineNo[w]);
    if (count < 0) return false;
    const bool changed = ws.cursorLineNo[w] != count || !statusDrawn;
    ws.cursorLineNo[w] = count;
    ws.countedLine[w] = ws.cursorLine[w];
    ws.countedLineNo[w] = count;
    ws.countedStamp[w] = stamp;
    if (changed) drawStatusLine(ed, w);
    w = ws.ringNext[w];
  } while (w != cw);
  return true;
}

void followCursorHorizontally(Editor& ed) {
  WindowState& ws = ed.window;
  const int last = ed.screen.display.lastColumn;
  const WindowSlot start = ws.currentWindow;
  WindowSlot w = start;
  do {
    const int col = ws.cursorCol[w];
    int16_t& left = ws.leftColumn[w];
    // Scrolling right puts the cursor on the row's last text column.
    if (col > last && col > left + last - 2) left = static_cast<int16_t>(col - last + 1);
    if (left > col) left = static_cast<int16_t>(col);
    w = ws.ringNext[w];
  } while (w != start && w != NO_WINDOW);
}

}  // namespace brim
