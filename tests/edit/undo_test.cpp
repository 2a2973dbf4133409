// The undelete stack: removed lines come back above the cursor, newest
// first, into whichever text the current window shows; the limit bounds
// the stack and lowering it drops the oldest records.
#include "edit/undo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/state_setup.h"
#include "text/line_ops.h"
#include "text/line_ops_fixture.h"
#include "text/line_references.h"
#include "text/line_store.h"
#include "window/display.h"
#include "window/window_view.h"

namespace brim {
namespace {

class Undo : public test::LineOpsFixture {
 protected:
  // The cursor line of w leaves its text the way the line deletion takes
  // a line that has one after it: the next line takes its place under the
  // cursor, and the line goes through removeLine.
  void deleteCursorLine(WindowSlot w) {
    const LineHandle line = ws().cursorLine[w];
    const LineHandle next = nextLine(ed(), line);
    const LineHandle prev = prevLine(ed(), line);
    ASSERT_NE(next, NO_LINE);
    replaceCursorLine(ed(), w, next);
    setPrevLine(ed(), prev, next);
    if (prev != NO_LINE) setNextLine(ed(), next, prev);
    removeLine(ed(), line);
    setCursorColumn(ed(), w, 1);
    resyncViews(ed());
  }

  std::vector<std::string> textOfWindow(WindowSlot w) { return textOf(ws().topLine[w]); }
  std::string cursorText(WindowSlot w) { return getLine(ed(), ws().cursorLine[w]); }
};

TEST_F(Undo, LinesComeBackAboveTheCursorInTheirOldOrder) {
  const std::vector<LineHandle> l = setTextOf(w1, {"top", "A", "B", "C", "D"});
  placeCursor(w1, l[0], l[1], 2, 3);
  for (int i = 0; i < 3; ++i) {
    deleteCursorLine(w1);
    EXPECT_TRUE(accounted());
  }
  EXPECT_EQ(textOfWindow(w1), (std::vector<std::string>{"top", "D"}));
  EXPECT_EQ(undoTexts(), (std::vector<std::string>{"C", "B", "A"}));

  test::markUnmodified(ed(), w1);
  setCursorColumn(ed(), w1, 3);
  for (int i = 0; i < 3; ++i) {
    undo(ed());
    EXPECT_EQ(ws().cursorRow[w1], 2) << "the cursor keeps its row";
    EXPECT_EQ(ws().cursorCol[w1], 3) << "and its column";
    EXPECT_TRUE(accounted());
  }
  EXPECT_EQ(textOfWindow(w1), (std::vector<std::string>{"top", "A", "B", "C", "D"}));
  EXPECT_EQ(cursorText(w1), "A");
  EXPECT_TRUE(ws().modified[w1]);
  EXPECT_EQ(ed().edit.undo.undoCount, 0);

  // With the stack empty, Esc changes nothing at all.
  test::markUnmodified(ed(), w1);
  undo(ed());
  EXPECT_EQ(textOfWindow(w1), (std::vector<std::string>{"top", "A", "B", "C", "D"}));
  EXPECT_FALSE(ws().modified[w1]);
  EXPECT_TRUE(accounted());
}

TEST_F(Undo, TheLimitBoundsWhatComesBack) {
  struct Case {
    int16_t limit;
    std::vector<std::string> after;  // three deletions, then three undos
  };
  const Case cases[] = {
      {20, {"top", "A", "B", "C", "D"}},
      {2, {"top", "B", "C", "D"}},
      {0, {"top", "D"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    // Whatever an earlier case left on the stack goes first.
    setUndoLimit(ed(), 0);
    setUndoLimit(ed(), c.limit);
    const std::vector<LineHandle> l = setTextOf(w1, {"top", "A", "B", "C", "D"});
    placeCursor(w1, l[0], l[1], 2, 1);
    for (int i = 0; i < 3; ++i) deleteCursorLine(w1);
    EXPECT_TRUE(accounted());
    for (int i = 0; i < 3; ++i) undo(ed());
    EXPECT_EQ(textOfWindow(w1), c.after);
    EXPECT_TRUE(accounted());
  }
}

TEST_F(Undo, LoweringTheLimitKeepsTheNewest) {
  std::vector<std::string> lines{"keep"};
  for (int i = 1; i <= 20; ++i) lines.push_back(std::to_string(i));
  lines.push_back("last");
  const std::vector<LineHandle> l = setTextOf(w1, lines);
  placeCursor(w1, l[0], l[1], 2, 1);
  for (int i = 1; i <= 20; ++i) deleteCursorLine(w1);
  EXPECT_EQ(ed().edit.undo.undoCount, 20);
  setUndoLimit(ed(), 5);
  EXPECT_EQ(ed().edit.undo.undoLimit, 5);
  EXPECT_EQ(undoTexts(), (std::vector<std::string>{"20", "19", "18", "17", "16"}));
  EXPECT_TRUE(accounted());

  // Raising it again brings nothing back.
  setUndoLimit(ed(), 6);
  EXPECT_EQ(ed().edit.undo.undoCount, 5);
  EXPECT_TRUE(accounted());
}

TEST_F(Undo, ALineComesBackIntoTheCurrentWindowsText) {
  const WindowSlot w2 = openSecondWindow(false);
  setTextOf(w1, {"A", "B"});
  const std::vector<LineHandle> theirs = setTextOf(w2, {"x", "y"});
  placeCursor(w2, theirs[0], theirs[1], 2, 4);
  deleteCursorLine(w1);
  EXPECT_EQ(textOfWindow(w1), std::vector<std::string>{"B"});

  test::makeCurrent(ed(), w2);
  undo(ed());
  EXPECT_EQ(textOfWindow(w2), (std::vector<std::string>{"x", "A", "y"}));
  EXPECT_EQ(cursorText(w2), "A");
  EXPECT_EQ(ws().cursorRow[w2], 2);
  EXPECT_EQ(ws().cursorCol[w2], 4);
  EXPECT_TRUE(ws().modified[w2]);
  EXPECT_FALSE(ws().modified[w1]) << "another text";
  EXPECT_EQ(textOfWindow(w1), std::vector<std::string>{"B"});
  EXPECT_TRUE(accounted());
}

TEST_F(Undo, ALineRestoredAtTheTopOfTheViewBecomesTheTopAndComesBackPlain) {
  const WindowSlot w2 = openSecondWindow(true);
  const std::vector<LineHandle> l = setTextOf(w1, {"top", "A", "B", "C"});
  orLineFlags(ed(), LineFlag::softEnd | LineFlag::inBlock, l[1]);
  placeCursor(w1, l[1], l[1], 1, 1);
  placeCursor(w2, l[0], l[3], 4, 1);
  deleteCursorLine(w1);
  EXPECT_EQ(ws().topLine[w1], l[2]);
  EXPECT_EQ(ws().cursorRow[w2], 3);

  ed().block.blockMarksStale = FALSE_FLAG;
  undo(ed());
  EXPECT_EQ(ws().topLine[w1], l[1]);
  EXPECT_EQ(ws().cursorLine[w1], l[1]);
  EXPECT_EQ(ws().cursorRow[w1], 1);
  EXPECT_EQ(lineFlags(ed(), l[1]), 0) << "hard end, outside the block";
  EXPECT_TRUE(ed().block.blockMarksStale);
  // The linked window's cursor stays on its line, one row lower again.
  EXPECT_EQ(ws().cursorLine[w2], l[3]);
  EXPECT_EQ(ws().cursorRow[w2], 4);
  EXPECT_TRUE(accounted());
}

}  // namespace
}  // namespace brim
