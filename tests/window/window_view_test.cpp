/*
 * Checks that the top line, cursor line and cursor row of a window keep in step as the cursor
 * moves, and that walks over the window ring visit windows in the right order. Each test starts
 * its own headless editor, lays out windows or fills in a text, calls the view functions and then
 * reads the results straight from the window records. Lines are compared by the handles that
 * setText returns in text order, so lines[0] is the line at the top when a test begins.
 */
#include "window/window_view.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/harness.h"
#include "text/line_store.h"
#include "window/window_fixture.h"

namespace brim {
namespace {

using test::HeadlessEditor;
using test::layOutWindows;
using test::numberedLines;
using test::setText;
using test::shareText;

TEST(WindowView, StepDownMovesTheCursorRowUntilTheLastRowThenScrolls) {
  HeadlessEditor h;
  h.start();
  Editor& ed = *h.ed;
  const WindowState& ws = ed.window;
  // Four rows: a status line and three text rows.
  const WindowSlot w = layOutWindows(ed, {4})[0];
  const std::vector<LineHandle> lines = setText(ed, w, numberedLines(5));
  for (size_t i = 1; i < 3; ++i) {
    stepCursorDown(ed, w, lines[i]);
    EXPECT_EQ(ws.cursorLine[w], lines[i]);
    EXPECT_EQ(ws.cursorRow[w], static_cast<int16_t>(i + 1));
    EXPECT_EQ(ws.topLine[w], lines[0]);
  }
  // The cursor is on row 3, the last text row, so the step to the fourth line leaves the row alone
  // and moves the top from lines[0] to lines[1].
  stepCursorDown(ed, w, lines[3]);
  EXPECT_EQ(ws.cursorRow[w], 3);
  EXPECT_EQ(ws.topLine[w], lines[1]);

  stepCursorUp(ed, w, lines[2]);
  EXPECT_EQ(ws.cursorRow[w], 2);
  EXPECT_EQ(ws.topLine[w], lines[1]);
  // From row 2 the first step reaches row 1, where lines[1] is the top; the second has no row left
  // above, so the row stays 1 and the top moves back to lines[0].
  stepCursorUp(ed, w, lines[1]);
  stepCursorUp(ed, w, lines[0]);
  EXPECT_EQ(ws.cursorLine[w], lines[0]);
  EXPECT_EQ(ws.cursorRow[w], 1);
  EXPECT_EQ(ws.topLine[w], lines[0]);
}

TEST(WindowView, ACapturedViewIsPutBackWhole) {
  HeadlessEditor h;
  h.start();
  Editor& ed = *h.ed;
  const WindowState& ws = ed.window;
  const WindowSlot w = ws.currentWindow;
  const std::vector<LineHandle> lines = setText(ed, w, numberedLines(4));
  stepCursorDown(ed, w, lines[1]);
  setCursorColumn(ed, w, 5);
  const WindowView view = captureView(ed, w);
  EXPECT_EQ(view.top, lines[0]);
  EXPECT_EQ(view.line, lines[1]);
  EXPECT_EQ(view.row, 2);
  EXPECT_EQ(view.col, 5);

  // Move line, column and top away from the captured values, so that the checks below can pass
  // only if restoreView writes them back.
  setCursor(ed, w, lines[3], 9);
  startViewAt(ed, w, lines[3]);
  restoreView(ed, w, view);
  EXPECT_EQ(ws.topLine[w], lines[0]);
  EXPECT_EQ(ws.cursorLine[w], lines[1]);
  EXPECT_EQ(ws.cursorRow[w], 2);
  EXPECT_EQ(ws.cursorCol[w], 5);
}

TEST(WindowView, AReplacedCursorLineTakesTheViewAlongOnlyWhenItStartedThere) {
  HeadlessEditor h;
  h.start();
  Editor& ed = *h.ed;
  const WindowState& ws = ed.window;
  const WindowSlot w = ws.currentWindow;
  const std::vector<LineHandle> lines = setText(ed, w, numberedLines(4));
  replaceCursorLine(ed, w, lines[2]);
  EXPECT_EQ(ws.cursorLine[w], lines[2]);
  EXPECT_EQ(ws.topLine[w], lines[2]);

  replaceCursorLine(ed, w, lines[3]);
  // The cursor line is again the top line here, so only the false argument keeps the view at
  // lines[3].
  replaceCursorLine(ed, w, lines[1], false);
  EXPECT_EQ(ws.cursorLine[w], lines[1]);
  EXPECT_EQ(ws.topLine[w], lines[3]);
}

TEST(WindowView, SettersWriteTheirOwnFieldsOnly) {
  HeadlessEditor h;
  h.start();
  Editor& ed = *h.ed;
  const WindowState& ws = ed.window;
  const WindowSlot w = ws.currentWindow;
  const std::vector<LineHandle> lines = setText(ed, w, numberedLines(3));
  setCursorLine(ed, w, lines[2], 3);
  EXPECT_EQ(ws.cursorLine[w], lines[2]);
  EXPECT_EQ(ws.cursorLineNo[w], 3);
  EXPECT_EQ(ws.cursorCol[w], 1);
  // The number is stored as given, even though the text has just three lines.
  setCursorLineNumber(ed, w, 7);
  EXPECT_EQ(ws.cursorLineNo[w], 7);
  setLeftColumn(ed, w, 12);
  EXPECT_EQ(ws.leftColumn[w], 12);
  setMargins(ed, w, 4, 60);
  EXPECT_EQ(ws.leftMargin[w], 4);
  EXPECT_EQ(ws.rightMargin[w], 60);
  setInsertMode(ed, w, false);
  setIndentMode(ed, w, false);
  setWrapMode(ed, w, true);
  EXPECT_EQ(ws.insertMode[w], FALSE_FLAG);
  EXPECT_EQ(ws.indentMode[w], FALSE_FLAG);
  EXPECT_EQ(ws.wrapMode[w], TRUE_FLAG);
  // The cursor line moved to lines[2] above, yet neither the top line nor the row followed.
  EXPECT_EQ(ws.topLine[w], lines[0]);
  EXPECT_EQ(ws.cursorRow[w], 1);
}

TEST(WindowView, RingWalksStartAtTheCurrentWindowAndFollowTheRing) {
  HeadlessEditor h;
  h.start();
  Editor& ed = *h.ed;
  const std::vector<WindowSlot> slots = layOutWindows(ed, {6, 6, 6});
  shareText(ed, slots[0], slots[2]);
  selectWindow(ed, slots[1]);

  std::vector<WindowSlot> seen;
  forEachWindow(ed, [&](WindowSlot w) { seen.push_back(w); });
  EXPECT_EQ(seen, (std::vector<WindowSlot>{slots[1], slots[2], slots[0]}));

  // The current window, slots[1], has a text of its own: the walk still starts there but passes it
  // over.
  seen.clear();
  forEachWindowOn(ed, ed.window.textId[slots[0]], [&](WindowSlot w) { seen.push_back(w); });
  EXPECT_EQ(seen, (std::vector<WindowSlot>{slots[2], slots[0]}));

  // Both windows match; slots[2] wins because it comes first after the current window, though
  // slots[0] is higher on the screen.
  EXPECT_EQ(findWindow(ed, [&](WindowSlot w) { return w == slots[0] || w == slots[2]; }), slots[2]);
  EXPECT_EQ(findWindow(ed, [](WindowSlot) { return false; }), NO_WINDOW);
}

}  // namespace
}  // namespace brim
