#include "window/window_layout.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/editor.h"
#include "text/line_store.h"
#include "window/views.h"
#include "window/window_records.h"

namespace brim {
namespace {

constexpr int MIN_WINDOW_ROWS = 3;  // status line and two text rows

int windowRows(const WindowState& ws, WindowSlot w) { return ws.bottomRow[w] - ws.topRow[w] + 1; }

std::vector<WindowSlot> windowsInOrder(const WindowState& ws) {
  std::vector<WindowSlot> ring;
  WindowSlot w = ws.firstWindow;
  do {
    ring.push_back(w);
    w = ws.ringNext[w];
  } while (w != ws.firstWindow && w != NO_WINDOW);
  return ring;
}

// The shares stay those of the last layout the user made: laying out
// again from the previous result would let rounding drift with every
// resize, so a screen resized back gets its old layout back.
void takeSharesFromUser(WindowState& ws, const std::vector<WindowSlot>& ring) {
  const size_t slots = ws.topRow.size();
  if (ws.shareRows.size() != slots) ws.shareRows.assign(slots, 0);
  if (ws.laidOutRows.size() != slots) ws.laidOutRows.assign(slots, 0);
  bool asLaidOut = ring == ws.laidOutRing;
  for (WindowSlot w : ring) asLaidOut = asLaidOut && ws.laidOutRows[w] == windowRows(ws, w);
  if (asLaidOut) return;
  ws.shareTotal = 0;
  for (WindowSlot w : ring) {
    ws.shareRows[w] = static_cast<int16_t>(windowRows(ws, w));
    ws.shareTotal += windowRows(ws, w);
  }
}

// Heights that sum to total: the boundaries between windows are the
// shares' boundaries scaled and rounded, then a window below the least
// height takes rows from the tallest.
std::vector<int> scaledHeights(const WindowState& ws, const std::vector<WindowSlot>& ring, int total) {
  std::vector<int> heights;
  const int64_t shareTotal = std::max(ws.shareTotal, 1);
  int64_t shareSoFar = 0;
  int64_t boundary = 0;
  for (WindowSlot w : ring) {
    shareSoFar += ws.shareRows[w];
    const int64_t next = (shareSoFar * total + shareTotal / 2) / shareTotal;
    heights.push_back(static_cast<int>(next - boundary));
    boundary = next;
  }
  heights.back() += total - static_cast<int>(boundary);
  for (int& h : heights) {
    while (h < MIN_WINDOW_ROWS) {
      auto tallest = std::max_element(heights.begin(), heights.end());
      --*tallest;
      ++h;
    }
  }
  return heights;
}

// Rows lost at the bottom scroll the view so that the cursor line stays
// on the last row left.
void keepCursorInView(Editor& ed, WindowSlot w) {
  WindowState& ws = ed.window;
  while (ws.cursorRow[w] > textHeight(ws, w)) {
    --ws.cursorRow[w];
    ws.topLine[w] = nextLine(ed, ws.topLine[w]);
  }
}

}  // namespace

int rowsNeededByWindows(const Editor& ed) {
  return MIN_WINDOW_ROWS * static_cast<int>(windowsInOrder(ed.window).size());
}

bool fitWindowsToScreen(Editor& ed) {
  WindowState& ws = ed.window;
  const int total = ed.screen.display.screenRows - 1;
  const std::vector<WindowSlot> ring = windowsInOrder(ws);
  if (total < MIN_WINDOW_ROWS * static_cast<int>(ring.size())) return false;
  takeSharesFromUser(ws, ring);
  const std::vector<int> heights = scaledHeights(ws, ring, total);
  int top = 2;
  for (size_t k = 0; k < ring.size(); ++k) {
    const WindowSlot w = ring[k];
    ws.topRow[w] = static_cast<int16_t>(top);
    ws.bottomRow[w] = static_cast<int16_t>(top + heights[k] - 1);
    ws.laidOutRows[w] = static_cast<int16_t>(heights[k]);
    top += heights[k];
    keepCursorInView(ed, w);
  }
  ws.laidOutRing = ring;
  followCursorHorizontally(ed);
  return true;
}

}  // namespace brim
