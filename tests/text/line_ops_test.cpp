// Line operations: the characters they move, and everything they carry
// along: the cursors of every window, the block ends and their flag, the
// markers and the undelete stack, with every handle accounted for.
#include "text/line_ops.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "block/block_highlight.h"
#include "edit/undo.h"
#include "support/state_setup.h"
#include "text/line_ops_fixture.h"
#include "text/line_references.h"
#include "text/line_store.h"
#include "text/undelete_stack.h"
#include "window/block_highlight.h"
#include "window/display.h"
#include "window/window_view.h"

namespace brim {
namespace {

constexpr int16_t IN_BLOCK = LineFlag::inBlock;
constexpr int16_t SOFT_END = LineFlag::softEnd;

// Every case runs on a classic store and on a large one (sized from 8 MiB,
// so that filling its heap stays quick).
struct Sizing {
  const char* name;
  const char* commandTail;
};

class LineOps : public test::LineOpsFixture, public ::testing::WithParamInterface<Sizing> {
 protected:
  LineOps() {
    commandTail = GetParam().commandTail;
    h.machine->settings().hostMemoryBytes = 8ull << 20;
  }

  std::vector<LineHandle> text(const std::vector<std::string>& lines) { return setTextOf(w1, lines); }

  void showBlock(LineHandle begin, int beginCol, LineHandle end, int endCol, bool lineMode = false,
                 bool columnMode = false) {
    test::setBlockKind(ed(), lineMode, columnMode);
    test::markBlockAt(ed(), begin, beginCol, end, endCol);
    ASSERT_FALSE(ed().block.blockHidden) << "the block did not come into force";
    // Its lines flagged, as the next redraw would flag them.
    ASSERT_TRUE(applyBlockHighlight(ed()));
  }

  bool inBlock(LineHandle l) { return (lineFlags(ed(), l) & IN_BLOCK) != 0; }
};

INSTANTIATE_TEST_SUITE_P(Sizings, LineOps, ::testing::Values(Sizing{"Classic", ""}, Sizing{"Large", "/L"}),
                         [](const ::testing::TestParamInfo<Sizing>& i) { return std::string(i.param.name); });

TEST_P(LineOps, CopySpanTakesTheRunBeforeWritingAndNeverGrowsTheLine) {
  struct Case {
    int length;  // the line is lengthened to this first
    int s, d, count;
    const char* after;
  };
  const Case cases[] = {
      {9, 5, 6, 255, "abcdeefgh"},  // overlapping move to the right
      {8, 6, 5, 255, "abcdfgh "},   // overlapping move to the left
      {8, 20, 3, 255, "ab      "},  // a source behind the end gives blanks
      {8, 1, 9, 255, "abcdefgh"},   // a destination behind the end takes nothing
      {8, 2, 5, 2, "abcdbcgh"},     // only count characters
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.after);
    const std::vector<LineHandle> l = text({"abcdefgh"});
    ASSERT_TRUE(extendLine(ed(), l[0], c.length));
    copySpan(ed(), l[0], l[0], c.s, c.d, c.count, false);
    EXPECT_EQ(getLine(ed(), l[0]), c.after);
    EXPECT_TRUE(accounted());
  }

  const std::vector<LineHandle> l = text({"xyz", "12"});
  copySpan(ed(), l[0], l[1], 1, 1, 255, false);
  EXPECT_EQ(textOf(l[0]), (std::vector<std::string>{"xyz", "xy"}));
  EXPECT_TRUE(accounted());
}

TEST_P(LineOps, CopySpanCarriesTheCursorsOfEveryWindow) {
  const WindowSlot w2 = openSecondWindow(true);
  const std::vector<LineHandle> l = text({"abcdefgh"});
  placeCursor(w2, l[0], l[0], 1, 2);
  setCursorColumn(ed(), w1, 5);

  // Insert one column at 3: cursors from column 3 on move right.
  ASSERT_TRUE(extendLine(ed(), l[0], 9));
  copySpan(ed(), l[0], l[0], 3, 4, 255, false);
  EXPECT_EQ(getLine(ed(), l[0]), "abccdefgh");
  EXPECT_EQ(ws().cursorCol[w1], 6);
  EXPECT_EQ(ws().cursorCol[w2], 2);

  // A cursor behind the longest line stays at its last column.
  setCursorColumn(ed(), w2, 256);
  ASSERT_TRUE(extendLine(ed(), l[0], 10));
  copySpan(ed(), l[0], l[0], 3, 4, 255, false);
  EXPECT_EQ(ws().cursorCol[w1], 7);
  EXPECT_EQ(ws().cursorCol[w2], 256);

  // Delete column 3: cursors behind it move left, one on it stays.
  setCursorColumn(ed(), w2, 3);
  copySpan(ed(), l[0], l[0], 4, 3, 255, false);
  EXPECT_EQ(getLine(ed(), l[0]), "abccdefgh ");
  EXPECT_EQ(ws().cursorCol[w1], 6);
  EXPECT_EQ(ws().cursorCol[w2], 3);
  EXPECT_TRUE(accounted());
}

TEST_P(LineOps, SplitLineAtMovesTheTailToANewLine) {
  struct Case {
    int p;
    const char* first;
    const char* second;
  };
  const Case cases[] = {{1, " ", "abcdef"}, {7, "abcdef", " "}, {4, "abc", "def"}, {20, "abcdef", " "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.p);
    const std::vector<LineHandle> l = text({"abcdef", "next"});
    orLineFlags(ed(), SOFT_END, l[0]);
    ASSERT_TRUE(splitLineAt(ed(), l[0], c.p, false));
    EXPECT_EQ(textOf(l[0]), (std::vector<std::string>{c.first, c.second, "next"}));
    const LineHandle added = nextLine(ed(), l[0]);
    EXPECT_EQ(lineFlags(ed(), l[0]) & SOFT_END, 0) << "the cut line takes the kind asked for";
    EXPECT_EQ(lineFlags(ed(), added) & SOFT_END, SOFT_END) << "the new line keeps the old end";
    EXPECT_TRUE(accounted());
  }
  const std::vector<LineHandle> l = text({"abcdef"});
  ASSERT_TRUE(splitLineAt(ed(), l[0], 4, true));
  EXPECT_EQ(lineFlags(ed(), l[0]) & SOFT_END, SOFT_END);
  EXPECT_EQ(lineFlags(ed(), nextLine(ed(), l[0])) & SOFT_END, 0);
}

TEST_P(LineOps, SplitCarriesCursorsOfEveryWindowFromTheSplitColumnOn) {
  const WindowSlot w2 = openSecondWindow(true);
  const std::vector<LineHandle> l = text({"abcdef", "next"});
  placeCursor(w1, l[0], l[0], 1, 4);
  placeCursor(w2, l[0], l[0], 1, 3);
  ASSERT_TRUE(splitLineAt(ed(), l[0], 4, false));
  const LineHandle added = nextLine(ed(), l[0]);
  EXPECT_EQ(ws().cursorLine[w1], added);
  EXPECT_EQ(ws().cursorCol[w1], 1);
  EXPECT_EQ(ws().cursorRow[w1], 2) << "the views follow the cursor";
  EXPECT_EQ(ws().cursorLine[w2], l[0]);
  EXPECT_EQ(ws().cursorCol[w2], 3);
  EXPECT_TRUE(accounted());

  // A cursor below the split is one row further down.
  placeCursor(w2, l[0], l[1], 3, 1);
  ASSERT_TRUE(splitLineAt(ed(), l[0], 2, false));
  EXPECT_EQ(ws().cursorLine[w2], l[1]);
  EXPECT_EQ(ws().cursorRow[w2], 4);
  EXPECT_TRUE(accounted());
}

TEST_P(LineOps, SplitLeavesABlockEndAtTheSplitColumnAndCarriesOneBehindIt) {
  struct Case {
    int beginCol;
    bool moves;
    int colAfter;
  };
  for (const Case& c : {Case{4, false, 4}, Case{5, true, 2}, Case{3, false, 3}}) {
    SCOPED_TRACE(c.beginCol);
    const std::vector<LineHandle> l = text({"abcdefgh", "ijkl"});
    showBlock(l[0], c.beginCol, l[1], 3);
    ASSERT_TRUE(splitLineAt(ed(), l[0], 4, false));
    const LineHandle added = nextLine(ed(), l[0]);
    EXPECT_EQ(ed().block.blockBeginLine, c.moves ? added : l[0]);
    EXPECT_EQ(ed().block.blockBeginCol, c.colAfter);
    EXPECT_EQ(ed().block.blockEndLine, l[1]);
    // The flag went along with a begin that moved; otherwise the highlight
    // pass still has to take in the new line.
    EXPECT_EQ(inBlock(added), c.moves);
    EXPECT_EQ(inBlock(l[0]), !c.moves);
    EXPECT_TRUE(ed().block.blockMarksStale);
    EXPECT_TRUE(applyBlockHighlight(ed()));
    EXPECT_TRUE(inBlock(added));
    EXPECT_TRUE(accounted());
  }

  // A block within the line: its end goes along with the tail.
  const std::vector<LineHandle> l = text({"abcdefgh"});
  showBlock(l[0], 2, l[0], 6);
  ASSERT_TRUE(splitLineAt(ed(), l[0], 4, false));
  EXPECT_EQ(ed().block.blockBeginLine, l[0]);
  EXPECT_EQ(ed().block.blockBeginCol, 2);
  EXPECT_EQ(ed().block.blockEndLine, nextLine(ed(), l[0]));
  EXPECT_EQ(ed().block.blockEndCol, 3);
  EXPECT_FALSE(ed().block.blockHidden);
  // The highlight pass puts the flag back on the begin line.
  EXPECT_TRUE(applyBlockHighlight(ed()));
  EXPECT_TRUE(inBlock(l[0]));

  // A line block may have its begin behind its end on one line; split
  // between them, the begin stays with the end instead of going below it.
  const std::vector<LineHandle> m = text({"abcdefgh", "ijkl"});
  showBlock(m[0], 7, m[0], 3, true);
  ASSERT_TRUE(splitLineAt(ed(), m[0], 4, false));
  EXPECT_EQ(ed().block.blockBeginLine, m[0]);
  EXPECT_EQ(ed().block.blockBeginCol, 7);
  EXPECT_EQ(ed().block.blockEndLine, m[0]);
  EXPECT_EQ(ed().block.blockEndCol, 3);
  EXPECT_FALSE(ed().block.blockHidden);
  EXPECT_TRUE(applyBlockHighlight(ed()));
  EXPECT_TRUE(inBlock(m[0]));
  EXPECT_FALSE(inBlock(nextLine(ed(), m[0])));
  EXPECT_TRUE(consistent());
}

TEST_P(LineOps, ABlockLeftWithoutCharactersIsRemoved) {
  struct Case {
    const char* name;
    bool lineMode, columnMode;
    bool endOnSecondLine;
    bool removed;
  };
  const Case cases[] = {
      {"stream", false, false, false, true},
      {"column", false, true, false, true},
      {"column over two lines", false, true, true, true},
      {"line", true, false, false, false},
      {"stream over two lines", false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<LineHandle> l = text({"abcdefgh", "ijklmnop"});
    const LineHandle endLine = c.endOnSecondLine ? l[1] : l[0];
    showBlock(l[0], 3, endLine, 5, c.lineMode, c.columnMode);
    // Delete the two block characters of the end line.
    copySpan(ed(), endLine, endLine, 4, 3, 255, false);
    EXPECT_FALSE(ed().block.blockHidden) << "one character is left";
    copySpan(ed(), endLine, endLine, 4, 3, 255, false);
    const BlockMark& b = ed().block;
    EXPECT_EQ(b.blockHidden != 0, c.removed);
    if (c.removed) {
      EXPECT_EQ(b.blockBeginLine, NO_LINE);
      EXPECT_EQ(b.blockEndLine, NO_LINE);
      EXPECT_FALSE(inBlock(l[0]));
    } else {
      EXPECT_EQ(b.blockBeginLine, l[0]);
      EXPECT_EQ(b.blockEndLine, endLine);
      EXPECT_EQ(b.blockEndCol, 3);
      EXPECT_TRUE(inBlock(endLine)) << "an end moving within its line keeps the flag";
    }
  }
}

TEST_P(LineOps, JoinNextLineAppendsWithoutTrailingBlanksAndCarriesEverything) {
  const WindowSlot w2 = openSecondWindow(true);
  const std::vector<LineHandle> l = text({"abc", "def   ", "ghi", "jkl"});
  orLineFlags(ed(), SOFT_END, l[1]);
  // w2's view starts at the line that goes away; w1's cursor lies below.
  placeCursor(w2, l[1], l[1], 1, 2);
  placeCursor(w1, l[0], l[3], 4, 1);
  showBlock(l[1], 1, l[2], 2);
  // A full stack keeps its oldest record: the joined line is not kept.
  setUndoLimit(ed(), 1);
  const LineHandle kept = allocLine(ed(), 4);
  putLine(ed(), "kept", kept);
  setNextLine(ed(), NO_LINE, kept);
  setPrevLine(ed(), NO_LINE, kept);
  pushUndo(ed(), kept);

  ASSERT_EQ(joinNextLine(ed(), l[0], 4, JoinPolicy::refuseLong), Msg::None);
  EXPECT_EQ(textOf(l[0]), (std::vector<std::string>{"abcdef", "ghi", "jkl"}));
  EXPECT_EQ(lineFlags(ed(), l[0]) & SOFT_END, SOFT_END) << "the joined line ends as the second did";
  EXPECT_EQ(ws().topLine[w2], l[0]);
  EXPECT_EQ(ws().cursorLine[w2], l[0]);
  EXPECT_EQ(ws().cursorCol[w2], 5);
  EXPECT_EQ(ws().cursorLine[w1], l[3]);
  EXPECT_EQ(ws().cursorRow[w1], 3);
  EXPECT_EQ(ed().block.blockBeginLine, l[0]);
  EXPECT_EQ(ed().block.blockBeginCol, 4);
  EXPECT_TRUE(inBlock(l[0]));
  EXPECT_EQ(undoTexts(), (std::vector<std::string>{"kept"}));
  EXPECT_TRUE(shown().empty());
  EXPECT_TRUE(accounted());

  // On the last line there is nothing to join.
  ASSERT_EQ(joinNextLine(ed(), l[3], 4, JoinPolicy::refuseLong), Msg::None);
  EXPECT_EQ(textOf(l[0]), (std::vector<std::string>{"abcdef", "ghi", "jkl"}));
  EXPECT_TRUE(accounted());
}

TEST_P(LineOps, ABlockEndBehindTheTextStaysWithinTheLastCursorColumn) {
  // The end was marked far behind "abc"; joining moves it 100 columns on.
  const std::vector<LineHandle> l = text({std::string(100, 'x'), "abc"});
  showBlock(l[0], 1, l[1], 188);
  ASSERT_EQ(joinNextLine(ed(), l[0], 101, JoinPolicy::refuseLong), Msg::None);
  EXPECT_EQ(ed().block.blockEndLine, l[0]);
  EXPECT_EQ(ed().block.blockEndCol, 256);
  EXPECT_TRUE(accounted());
}

TEST_P(LineOps, JoinNextLineAtTheLengthLimit) {
  struct Case {
    const char* name;
    int second;  // characters of the second line
    JoinPolicy policy;
    Msg outcome;
    int lengthAfter;  // of the first line
  };
  // The join shows nothing itself: a refusal is its caller's to show, and
  // the loader tells of a cut before it asks for one.
  const Case cases[] = {
      {"exactly 255", 55, JoinPolicy::refuseLong, Msg::None, 255},
      {"one too many", 56, JoinPolicy::refuseLong, Msg::LineTooLong, 200},
      {"too many while loading", 60, JoinPolicy::cutLong, Msg::None, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    const std::vector<LineHandle> l = text({std::string(200, 'a'), std::string(static_cast<size_t>(c.second), 'b')});
    EXPECT_EQ(joinNextLine(ed(), l[0], 201, c.policy), c.outcome);
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(lineLength(ed(), l[0]), c.lengthAfter);
    if (c.outcome == Msg::None) {
      EXPECT_EQ(getLine(ed(), l[0]), std::string(200, 'a') + std::string(55, 'b'));
      EXPECT_EQ(nextLine(ed(), l[0]), NO_LINE);
    } else {
      EXPECT_EQ(textOf(l[0]), (std::vector<std::string>{std::string(200, 'a'), std::string(56, 'b')}));
    }
    EXPECT_TRUE(accounted());
  }
}

TEST_P(LineOps, JoinNextLineRefusesWhenTheLineCannotGrow) {
  const std::vector<LineHandle> l = text({"abc", "def"});
  // Fill the heap until not even one more character fits.
  std::vector<LineHandle> filler;
  for (int size : {255, 16, 1}) {
    for (LineHandle f = allocLine(ed(), size); f != NO_LINE; f = allocLine(ed(), size)) {
      setNextLine(ed(), NO_LINE, f);
      setPrevLine(ed(), NO_LINE, f);
      filler.push_back(f);
    }
  }
  ASSERT_LT(heapRoom(ed()), 3) << "the handles ran out before the heap";
  EXPECT_EQ(joinNextLine(ed(), l[0], 4, JoinPolicy::refuseLong), Msg::LineCannotGrow);
  EXPECT_TRUE(shown().empty());
  EXPECT_EQ(textOf(l[0]), (std::vector<std::string>{"abc", "def"}));
  for (LineHandle f : filler) freeLine(ed(), f);
  EXPECT_TRUE(accounted());
}

TEST_P(LineOps, RemoveLineMovesEveryReferenceOff) {
  const WindowSlot w2 = openSecondWindow(true);
  const std::vector<LineHandle> l = text({"one", "two", "three", "four"});
  placeCursor(w1, l[1], l[1], 1, 1);
  placeCursor(w2, l[0], l[2], 3, 1);
  showBlock(l[1], 2, l[2], 3);
  ed().edit.markers = {l[1], l[3], NO_LINE, NO_LINE, l[1], NO_LINE, NO_LINE, NO_LINE, NO_LINE};

  // The caller unlinks first.
  setNextLine(ed(), l[2], l[0]);
  setPrevLine(ed(), l[0], l[2]);
  removeLine(ed(), l[1]);
  resyncViews(ed());

  EXPECT_EQ(ed().block.blockBeginLine, l[2]);
  EXPECT_EQ(ed().block.blockBeginCol, 1);
  EXPECT_EQ(ed().block.blockEndLine, l[2]);
  EXPECT_EQ(ed().block.blockEndCol, 3);
  EXPECT_EQ(ed().edit.markers[0], NO_LINE);
  EXPECT_EQ(ed().edit.markers[1], l[3]);
  EXPECT_EQ(ed().edit.markers[4], NO_LINE);
  EXPECT_EQ(ws().topLine[w1], l[0]);
  EXPECT_EQ(ws().cursorLine[w1], l[2]);
  EXPECT_EQ(ws().cursorRow[w1], 2);
  EXPECT_EQ(ws().cursorLine[w2], l[2]);
  EXPECT_EQ(ws().cursorRow[w2], 2);
  EXPECT_EQ(undoTexts(), (std::vector<std::string>{"two"}));
  EXPECT_TRUE(accounted());

  // Still linked between a window's top and its cursor: the cursor keeps
  // its row and the text moves up under it.
  // With a line after the cursor, the cursor moves down to it instead.
  const LineHandle five = allocLine(ed(), 4);
  putLine(ed(), "five", five);
  linkAfter(ed(), l[3], five);
  placeCursor(w1, l[0], l[3], 3, 1);
  placeCursor(w2, l[0], five, 4, 1);
  removeLine(ed(), l[2]);
  EXPECT_EQ(ws().cursorLine[w1], five);
  EXPECT_EQ(ws().cursorRow[w1], 3);
  EXPECT_EQ(ws().cursorLine[w2], five);
  EXPECT_EQ(ws().cursorRow[w2], 3) << "no line after the cursor: the row goes up instead";
  setNextLine(ed(), l[3], l[0]);
  setPrevLine(ed(), l[0], l[3]);
  resyncViews(ed());
  EXPECT_EQ(textOf(l[0]), (std::vector<std::string>{"one", "four", "five"}));
  EXPECT_EQ(ws().cursorRow[w1], 3);
  EXPECT_EQ(ws().cursorRow[w2], 3);
  EXPECT_TRUE(accounted());
}

TEST_P(LineOps, RemoveLineAtTheEndsOfATextAndOfTheBlock) {
  const WindowSlot w2 = openSecondWindow(true);

  // The first line, shown at the top of a window whose cursor is lower.
  std::vector<LineHandle> l = text({"a", "b", "c"});
  placeCursor(w2, l[0], l[2], 3, 1);
  setPrevLine(ed(), NO_LINE, l[1]);
  removeLine(ed(), l[0]);
  EXPECT_EQ(ws().topLine[w2], l[1]);
  EXPECT_EQ(ws().cursorRow[w2], 2);
  EXPECT_EQ(ws().topLine[w1], l[1]);
  EXPECT_EQ(ws().cursorLine[w1], l[1]);
  EXPECT_EQ(ws().cursorRow[w1], 1);
  EXPECT_TRUE(accounted());

  // The last line, holding the block end and a cursor.
  l = text({"a", "bb", "c"});
  placeCursor(w2, l[0], l[2], 3, 1);
  showBlock(l[0], 1, l[2], 2);
  setNextLine(ed(), NO_LINE, l[1]);
  removeLine(ed(), l[2]);
  EXPECT_EQ(ed().block.blockEndLine, l[1]);
  EXPECT_EQ(ed().block.blockEndCol, 3) << "behind the last character of the line before";
  EXPECT_EQ(ws().cursorLine[w2], l[1]);
  EXPECT_EQ(ws().cursorRow[w2], 2);
  EXPECT_TRUE(accounted());

  // The block's only line.
  l = text({"a", "b", "c"});
  placeCursor(w2, l[0], l[0], 1, 1);
  showBlock(l[1], 1, l[1], 2);
  setNextLine(ed(), l[2], l[0]);
  setPrevLine(ed(), l[0], l[2]);
  removeLine(ed(), l[1]);
  EXPECT_TRUE(ed().block.blockHidden);
  EXPECT_EQ(ed().block.blockBeginLine, NO_LINE);
  EXPECT_EQ(ed().block.blockEndLine, NO_LINE);
  EXPECT_TRUE(accounted());
}

TEST_P(LineOps, RemovedLinesFillTheStackUpToItsLimit) {
  setUndoLimit(ed(), 3);
  const std::vector<LineHandle> l = text({"keep", "1", "2", "3", "4"});
  for (size_t i = 1; i <= 4; ++i) {
    setNextLine(ed(), nextLine(ed(), l[i]), l[0]);
    if (nextLine(ed(), l[i]) != NO_LINE) setPrevLine(ed(), l[0], nextLine(ed(), l[i]));
    removeLine(ed(), l[i]);
    EXPECT_TRUE(accounted());
  }
  EXPECT_EQ(undoTexts(), (std::vector<std::string>{"4", "3", "2"})) << "the oldest record was freed";
  EXPECT_EQ(textOf(l[0]), std::vector<std::string>{"keep"});
}

TEST_P(LineOps, CutColumnsKeepsTheRemovedColumnsForUndo) {
  const std::vector<LineHandle> l = text({"abcdefghijkl"});
  cutColumns(ed(), l[0], 10, 15);
  EXPECT_EQ(getLine(ed(), l[0]), "abcdefghi   ");
  EXPECT_EQ(undoTexts(), (std::vector<std::string>{"jkl  "}));
  EXPECT_TRUE(accounted());

  cutColumns(ed(), l[0], 2, 4);
  EXPECT_EQ(getLine(ed(), l[0]), "adefghi     ");
  EXPECT_EQ(undoTexts(), (std::vector<std::string>{"bc", "jkl  "}));

  // An empty range keeps nothing; with undo off nothing is kept either.
  cutColumns(ed(), l[0], 3, 3);
  setUndoLimit(ed(), 0);
  cutColumns(ed(), l[0], 1, 2);
  EXPECT_EQ(getLine(ed(), l[0]), "defghi      ");
  EXPECT_TRUE(undoTexts().empty());
  EXPECT_TRUE(accounted());
}

TEST_P(LineOps, TruncateLineKeepsAtLeastOneCharacter) {
  const std::vector<LineHandle> l = text({"abcdef"});
  truncateLine(ed(), l[0], 10);
  EXPECT_EQ(getLine(ed(), l[0]), "abcdef");
  truncateLine(ed(), l[0], 3);
  EXPECT_EQ(getLine(ed(), l[0]), "abc");
  truncateLine(ed(), l[0], 0);
  EXPECT_EQ(getLine(ed(), l[0]), " ");
}

TEST_P(LineOps, CursorInBlockByMode) {
  struct Case {
    const char* mode;
    int line, col;
    bool inside;
  };
  const Case cases[] = {
      {"stream", 0, 3, true},  {"stream", 0, 2, false}, {"stream", 1, 1, true}, {"stream", 1, 255, true},
      {"stream", 2, 4, true},  {"stream", 2, 5, false}, {"column", 0, 3, true}, {"column", 1, 2, false},
      {"column", 1, 4, true},  {"column", 2, 5, false}, {"line", 0, 1, true},   {"line", 2, 255, true},
      {"line", 2, 256, false}, {"stream", 3, 1, false},
  };
  const std::vector<LineHandle> l = text({"abcdefgh", "ijklmnop", "qrstuvwx", "after"});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " line " + std::to_string(c.line) + " col " + std::to_string(c.col));
    const std::string mode = c.mode;
    showBlock(l[0], 3, l[2], 5, mode == "line", mode == "column");
    setCursor(ed(), w1, l[static_cast<size_t>(c.line)], c.col);
    EXPECT_EQ(cursorInBlock(ed(), w1), c.inside);
  }
  ed().block = BlockMark{};
  setCursor(ed(), w1, l[0], 1);
  EXPECT_FALSE(cursorInBlock(ed(), w1));
}

TEST_P(LineOps, BlankMeasures) {
  const std::vector<LineHandle> l = text({"  ab  cd  ", "   ", "abc"});
  EXPECT_EQ(trimmedLength(ed(), l[0]), 8);
  EXPECT_EQ(trimmedLength(ed(), l[1]), 0);
  EXPECT_EQ(trimmedLength(ed(), l[2]), 3);
  EXPECT_EQ(firstNonBlank(ed(), l[0], 1), 3);
  EXPECT_EQ(firstNonBlank(ed(), l[0], 5), 7);
  EXPECT_EQ(firstNonBlank(ed(), l[0], 9), 0);
  EXPECT_EQ(firstNonBlank(ed(), l[1], 1), 0);
  EXPECT_EQ(firstBlank(ed(), l[0], 3), 5);
  EXPECT_EQ(firstBlank(ed(), l[0], 7), 9);
  EXPECT_EQ(firstBlank(ed(), l[0], 11), 11) << "behind the line";
  EXPECT_EQ(firstBlank(ed(), l[2], 1), 4) << "no blank: the column behind the line";
}

}  // namespace
}  // namespace brim
