// Marking the block's ends in either order, in one or two texts, in each
// of the three modes; hiding and showing; the mode cycle and its report;
// and the inBlock flags the idle work derives from the marks.
#include "block/block_marking.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/editor.h"
#include "prompt/waits.h"
#include "support/state_setup.h"
#include "text/line_ops_fixture.h"
#include "text/line_store.h"
#include "window/block_highlight.h"
#include "window/display.h"
#include "window/window_records.h"

namespace brim {
namespace {

enum class Mode { stream, line, column };

class BlockMarking : public test::LineOpsFixture {
 protected:
  void SetUp() override {
    LineOpsFixture::SetUp();
    // Named, so the main loop never stops to ask for a file to read.
    setWindowFileName(ed(), NONAME);
    l = setTextOf(w1, {"alpha one", "beta two", "gamma three", "delta four"});
  }

  void setMode(Mode m) { test::setBlockKind(ed(), m == Mode::line, m == Mode::column); }

  // Window w's cursor to line h, column col, keeping the view consistent.
  void cursorTo(WindowSlot w, LineHandle line, int col) {
    int row = 1;
    LineHandle top = line;
    while (prevLine(ed(), top) != NO_LINE && row < 5) {
      top = prevLine(ed(), top);
      ++row;
    }
    placeCursor(w, top, line, row, col);
    test::makeCurrent(ed(), w);
  }
  void markBegin(WindowSlot w, LineHandle line, int col) {
    cursorTo(w, line, col);
    markBlockBegin(ed());
  }
  void markEnd(WindowSlot w, LineHandle line, int col) {
    cursorTo(w, line, col);
    markBlockEnd(ed());
  }

  // Lines of w1's text carrying inBlock, by index.
  std::vector<int> flagged() {
    std::vector<int> out;
    for (size_t i = 0; i < l.size(); ++i) {
      if (lineFlags(ed(), l[i]) & LineFlag::inBlock) out.push_back(static_cast<int>(i));
    }
    return out;
  }

  const BlockMark& b() { return ed().block; }

  std::vector<LineHandle> l;
};

TEST_F(BlockMarking, EndsMarkedInEitherOrderAndEachMode) {
  struct Case {
    const char* what;
    Mode mode;
    bool beginFirst;
    int beginLine, beginCol, endLine, endCol;
    bool shown;
    bool beginKept, endKept;
  };
  const Case cases[] = {
      {"one column of one line, stream", Mode::stream, true, 1, 5, 1, 5, false, true, true},
      {"one column of one line, column", Mode::column, true, 1, 5, 1, 5, false, true, true},
      {"one column of one line, line", Mode::line, true, 1, 5, 1, 5, true, true, true},
      {"end column before begin on one line, line", Mode::line, true, 1, 7, 1, 2, true, true, true},
      {"end marked first, stream", Mode::stream, false, 1, 5, 1, 6, true, true, true},
      {"two lines, stream", Mode::stream, true, 1, 7, 2, 3, true, true, true},
      {"two lines, column with no width", Mode::column, true, 1, 7, 2, 3, false, true, true},
      {"two lines, column", Mode::column, true, 1, 3, 3, 7, true, true, true},
      {"end above the begin drops the begin", Mode::stream, true, 2, 1, 1, 4, false, false, true},
      {"begin below the end drops the end", Mode::line, false, 2, 1, 1, 4, false, true, false},
      // The emptiness test comes first: an empty column block keeps both
      // ends even when they are out of order.
      {"empty column block out of order", Mode::column, true, 2, 6, 1, 4, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ed().block = BlockMark{};
    clearBlockHighlight(ed());
    setMode(c.mode);
    if (c.beginFirst) {
      markBegin(w1, l[static_cast<size_t>(c.beginLine)], c.beginCol);
      EXPECT_TRUE(b().blockHidden) << "one end alone is no block";
      markEnd(w1, l[static_cast<size_t>(c.endLine)], c.endCol);
    } else {
      markEnd(w1, l[static_cast<size_t>(c.endLine)], c.endCol);
      EXPECT_TRUE(b().blockHidden) << "one end alone is no block";
      markBegin(w1, l[static_cast<size_t>(c.beginLine)], c.beginCol);
    }
    EXPECT_EQ(b().blockHidden == 0, c.shown);
    EXPECT_EQ(b().blockBeginLine, c.beginKept ? l[static_cast<size_t>(c.beginLine)] : NO_LINE);
    EXPECT_EQ(b().blockBeginCol, c.beginKept ? c.beginCol : -1);
    EXPECT_EQ(b().blockEndLine, c.endKept ? l[static_cast<size_t>(c.endLine)] : NO_LINE);
    EXPECT_EQ(b().blockEndCol, c.endKept ? c.endCol : -1);
    EXPECT_TRUE(b().blockMarksStale);
    EXPECT_TRUE(accounted());
  }
}

TEST_F(BlockMarking, EndsInTwoTextsMakeNoBlock) {
  const WindowSlot w2 = openSecondWindow(false);
  test::nameText(ed(), w2, NONAME);
  const std::vector<LineHandle> other = test::setText(ed(), w2, {"other 1", "other 2"});

  // Begin in one text, end in the other: the begin goes.
  markBegin(w1, l[0], 1);
  EXPECT_EQ(b().blockTextId, ws().textId[w1]);
  markEnd(w2, other[1], 3);
  EXPECT_TRUE(b().blockHidden);
  EXPECT_EQ(b().blockBeginLine, NO_LINE);
  EXPECT_EQ(b().blockEndLine, other[1]);
  EXPECT_EQ(blockTextId(ed()), ws().textId[w1]) << "marking an end leaves the text id";

  // Then a begin back in the first text: the end in the other text goes.
  markBegin(w1, l[1], 2);
  EXPECT_TRUE(b().blockHidden);
  EXPECT_EQ(b().blockBeginLine, l[1]);
  EXPECT_EQ(b().blockEndLine, NO_LINE);

  EXPECT_TRUE(accounted());
}

TEST_F(BlockMarking, EndsMarkedFromTwoWindowsOnOneTextMakeABlock) {
  const WindowSlot w2 = openSecondWindow(true);
  test::nameText(ed(), w2, NONAME);
  markBegin(w2, l[1], 2);
  markEnd(w1, l[3], 4);
  EXPECT_FALSE(b().blockHidden);
  EXPECT_EQ(blockTextId(ed()), ws().textId[w1]);
  EXPECT_TRUE(accounted());
}

TEST_F(BlockMarking, IdleWorkFlagsTheBlockLinesAndRemarkingClearsThem) {
  markBegin(w1, l[1], 3);
  markEnd(w1, l[2], 2);
  h.runUntilIdle();
  EXPECT_EQ(flagged(), (std::vector<int>{1, 2}));
  EXPECT_FALSE(b().blockMarksStale);

  // A begin below the end drops it: no line stays flagged.
  markBegin(w1, l[3], 1);
  h.runUntilIdle();
  EXPECT_EQ(flagged(), std::vector<int>{});

  markEnd(w1, l[3], 5);
  h.runUntilIdle();
  EXPECT_EQ(flagged(), std::vector<int>{3});
}

TEST_F(BlockMarking, HideAndShow) {
  struct Case {
    const char* what;
    Mode mode;
    int beginLine, beginCol, endLine, endCol;  // -1: that end unset
    bool shownAfterShow;
  };
  const Case cases[] = {
      {"a stream block", Mode::stream, 0, 3, 2, 4, true},
      {"only the begin", Mode::stream, 1, 3, -1, -1, false},
      {"only the end", Mode::stream, -1, -1, 1, 3, false},
      {"stream, one line, no characters", Mode::stream, 1, 5, 1, 5, false},
      {"column with no width", Mode::column, 0, 6, 2, 6, false},
      // Showing exempts line blocks from the column test, as marking does.
      {"line block on one line, end column first", Mode::line, 1, 6, 1, 2, true},
      {"ends out of order", Mode::stream, 2, 1, 0, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clearBlockHighlight(ed());
    BlockMark& m = ed().block;
    m = BlockMark{};
    setMode(c.mode);
    if (c.beginLine >= 0) {
      m.blockBeginLine = l[static_cast<size_t>(c.beginLine)];
      m.blockBeginCol = static_cast<int16_t>(c.beginCol);
    }
    if (c.endLine >= 0) {
      m.blockEndLine = l[static_cast<size_t>(c.endLine)];
      m.blockEndCol = static_cast<int16_t>(c.endCol);
    }
    const BlockMark before = m;
    hideBlock(ed());
    EXPECT_EQ(m.blockHidden == 0, c.shownAfterShow);
    EXPECT_EQ(m.blockBeginLine, before.blockBeginLine) << "showing never drops an end";
    EXPECT_EQ(m.blockEndLine, before.blockEndLine);
    EXPECT_TRUE(m.blockMarksStale);
    if (!c.shownAfterShow) continue;

    h.runUntilIdle();
    EXPECT_FALSE(flagged().empty());
    hideBlock(ed());
    EXPECT_TRUE(m.blockHidden);
    EXPECT_EQ(flagged(), std::vector<int>{}) << "hiding clears the flags at once";
    h.runUntilIdle();
    EXPECT_EQ(flagged(), std::vector<int>{}) << "and the idle work leaves a hidden block alone";
  }
}

TEST_F(BlockMarking, ALineBlockMarkedOnOneColumnComesBackAfterHiding) {
  setMode(Mode::line);
  markBegin(w1, l[2], 5);
  markEnd(w1, l[2], 5);
  ASSERT_FALSE(b().blockHidden);
  hideBlock(ed());
  ASSERT_TRUE(b().blockHidden);
  hideBlock(ed());
  EXPECT_FALSE(b().blockHidden);
  h.runUntilIdle();
  EXPECT_EQ(flagged(), std::vector<int>{2});
}

TEST_F(BlockMarking, KeysMarkCycleAndHide) {
  // Ctrl-K B at line 2 column 3, Ctrl-K K (in any of its spellings) at line
  // 3 column 2; then the mode cycle, whose report stays on the prompt line.
  cursorTo(w1, l[1], 3);
  h.keys("<Ctrl-K>b");
  h.runUntilIdle();
  EXPECT_EQ(b().blockBeginLine, l[1]);
  EXPECT_EQ(b().blockBeginCol, 3);
  for (const char* spelling : {"<Ctrl-K>k", "<Ctrl-K>K", "<Ctrl-K><Ctrl-K>"}) {
    SCOPED_TRACE(spelling);
    ed().block.blockEndLine = NO_LINE;
    cursorTo(w1, l[2], 2);
    h.keys(spelling);
    h.runUntilIdle();
    EXPECT_EQ(b().blockEndLine, l[2]);
    EXPECT_EQ(b().blockEndCol, 2);
    EXPECT_FALSE(b().blockHidden);
  }
  EXPECT_EQ(flagged(), (std::vector<int>{1, 2}));

  for (const char* mode : {"line", "column", "stream", "line"}) {
    h.keys("<Ctrl-K>n");
    h.runUntilIdle();
    EXPECT_EQ(h.row(1), test::padded(std::string("Block mode is now: '") + mode + "'."));
  }
  EXPECT_TRUE(b().blockLineMode);
  EXPECT_FALSE(b().blockColumnMode);

  // The mode cycle tests nothing: as a column block these ends hold no
  // characters, yet the block stays shown.
  h.keys("<Ctrl-K>n");
  h.runUntilIdle();
  EXPECT_TRUE(b().blockColumnMode);
  EXPECT_FALSE(b().blockHidden);
  EXPECT_TRUE(blockIsEmpty(ed()));

  h.keys("<Ctrl-K>h");
  h.runUntilIdle();
  EXPECT_TRUE(b().blockHidden);
  EXPECT_EQ(h.row(1), test::padded("")) << "other block commands clear the prompt line";
  h.keys("<Ctrl-K>h");
  h.runUntilIdle();
  EXPECT_TRUE(b().blockHidden) << "an empty column block is not shown again";
}

TEST_F(BlockMarking, Emptiness) {
  struct Case {
    Mode mode;
    bool sameLine;
    int beginCol, endCol;
    bool empty;
  };
  const Case cases[] = {
      {Mode::stream, true, 5, 5, true},  {Mode::stream, true, 5, 6, false}, {Mode::stream, false, 9, 2, false},
      {Mode::column, false, 9, 2, true}, {Mode::column, true, 4, 5, false}, {Mode::line, true, 5, 5, false},
      {Mode::line, true, 8, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.mode) << " " << c.sameLine << " " << c.beginCol << " "
                                    << c.endCol);
    BlockMark& m = ed().block;
    setMode(c.mode);
    setBlockEnds(m, l[1], static_cast<int16_t>(c.beginCol), c.sameLine ? l[1] : l[2], static_cast<int16_t>(c.endCol));
    EXPECT_EQ(blockIsEmpty(ed()), c.empty);
  }
}

}  // namespace
}  // namespace brim
