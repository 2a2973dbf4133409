// Building blocks for window tests: texts made of given lines, windows laid
// out over the screen, and texts shared between windows, all through the
// line store and the window records as the editor itself builds them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/editor.h"
#include "text/line_store.h"
#include "window/window_records.h"

namespace brim::test {

// Replace window w's text (still its one first line) by these lines; the
// view and the cursor stay on the first line. Returns the handles in order.
inline std::vector<LineHandle> setText(Editor& ed, WindowSlot w, const std::vector<std::string>& lines) {
  std::vector<LineHandle> handles;
  LineHandle prev = NO_LINE;
  for (size_t i = 0; i < lines.size(); ++i) {
    LineHandle h = i == 0 ? ed.window.topLine[w] : allocLine(ed, 1);
    EXPECT_NE(h, NO_LINE);
    putLine(ed, lines[i].empty() ? " " : lines[i], h);
    setPrevLine(ed, prev, h);
    setNextLine(ed, NO_LINE, h);
    if (prev != NO_LINE) setNextLine(ed, h, prev);
    handles.push_back(h);
    prev = h;
  }
  return handles;
}

inline std::vector<std::string> numberedLines(int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) lines.push_back("line " + std::to_string(i));
  return lines;
}

// Shrink the first window to heights[0] rows and open one window below the
// other for the remaining heights, in screen order. Returns the slots.
inline std::vector<WindowSlot> layOutWindows(Editor& ed, const std::vector<int>& heights) {
  WindowState& ws = ed.window;
  const WindowSlot first = ws.firstWindow;
  std::vector<WindowSlot> slots{first};
  ws.bottomRow[first] = static_cast<int16_t>(ws.topRow[first] + heights[0] - 1);
  for (size_t i = 1; i < heights.size(); ++i) {
    const WindowSlot above = slots.back();
    const WindowSlot w = allocWindow(ed, ws.bottomRow[above] + 1, heights[i], "", 1, 1);
    EXPECT_NE(w, NO_WINDOW);
    ws.ringNext[above] = w;
    ws.ringPrev[w] = above;
    ws.ringNext[w] = first;
    ws.ringPrev[first] = w;
    slots.push_back(w);
  }
  return slots;
}

// Window to shows the text of window from, as linked windows do.
inline void shareText(Editor& ed, WindowSlot from, WindowSlot to) {
  WindowState& ws = ed.window;
  ws.textId[to] = ws.textId[from];
  ws.topLine[to] = ws.topLine[from];
  ws.cursorLine[to] = ws.cursorLine[from];
  ws.fileName[to] = ws.fileName[from];
  ws.modified[to] = ws.modified[from];
}

}  // namespace brim::test
