// Block copy, move and delete from the keyboard: each kind of block onto
// the lines around it, onto its own lines and into another text; the
// refusals that leave everything as it was; the cursors of other windows
// inside the block; the block a command leaves behind; and undo after a
// delete.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "block/block_fixture.h"
#include "core/editor.h"
#include "support/state_setup.h"

namespace brim {
namespace {

using test::BlockKind;
using test::Pos;
using Lines = std::vector<std::string>;

// Key scripts for run(). They are named constants because one test loops over them and tells the
// commands apart by comparing the pointers themselves.
constexpr const char* COPY = "<Ctrl-K>c";
constexpr const char* MOVE = "<Ctrl-K>v";
constexpr const char* DELETE = "<Ctrl-K>y";

// One command on one block in a single window. Delete works on the marked block wherever the
// cursor stands, so for it the cursor field merely sets up a position that the command must carry
// along; for copy and move it is also the destination.
struct Case {
  const char* what;
  const char* command;
  BlockKind kind;
  Lines before;
  Pos begin, end, cursor;
  Lines after;
  // This can differ from cursor even though the user did not move: taking text out in front of the
  // cursor, or around it, shifts it.
  Pos cursorAfter;
  // {0, 0}: the block is gone.
  Pos beginAfter, endAfter;
  // Message numbers the command must raise, in order; an empty list demands that it stays silent,
  // also when it does nothing.
  std::vector<int> messages;
};

class BlockOps : public test::BlockFixture {
 protected:
  // Runs one case from a fresh text. Marking sends the cursor to both ends of the block, so the
  // case's own cursor can be placed only afterwards. Besides the text and positions, it checks the
  // block's invariants, so a case also fails when marks and line flags disagree although the text
  // is right.
  void check(const Case& c) {
    SCOPED_TRACE(c.what);
    given(c.before);
    messages.clear();
    markBlock(w1, c.kind, c.begin, c.end);
    cursorTo(w1, c.cursor);
    // Cleared as the last step before the command, so that the modified flag read below tells
    // about the command alone and not about the setup.
    test::markUnmodified(ed(), w1);
    run(c.command);
    EXPECT_EQ(text(), c.after);
    EXPECT_EQ(cursorOf(w1), c.cursorAfter);
    // With no block expected, endAfter is not looked at; the begin mark must be gone as well as
    // the block hidden, because a block that was only hidden would keep its ends.
    if (c.beginAfter.line == 0) {
      EXPECT_TRUE(ed().block.blockHidden);
      EXPECT_EQ(ed().block.blockBeginLine, NO_LINE);
    } else {
      EXPECT_FALSE(ed().block.blockHidden);
      EXPECT_EQ(blockBegin(), c.beginAfter);
      EXPECT_EQ(blockEnd(), c.endAfter);
    }
    EXPECT_EQ(shown(), c.messages);
    // A command that changed nothing leaves the text unmodified.
    EXPECT_EQ(ws().modified[w1] != 0, c.after != c.before);
    EXPECT_TRUE(accounted());
    EXPECT_TRUE(blockConsistent());
  }
};

const Lines EIGHT = test::numberedLines(8);
const Lines SIX = test::numberedLines(6);

TEST_F(BlockOps, Copy) {
  // Sized to meet the 255 character limit from both sides. A column block six wide put at column
  // 250 behind 249 characters gives 249 + 6 = 255 and passes; at column 251 behind all 250 it
  // gives 256 and is refused.
  const std::string x250(250, 'x');
  // The stream block takes 100 of these characters, columns 1 to 100. Put into the other line of
  // 200 it would give 300, so both lines and the marks must stay as they were.
  const std::string a200(200, 'a');
  const Case cases[] = {
      {"line block onto an earlier line",
       COPY,
       BlockKind::line,
       EIGHT,
       {3, 1},
       {5, 1},
       {1, 1},
       {"line 1", "line 3", "line 4", "line 5", "line 2", "line 3", "line 4", "line 5", "line 6", "line 7", "line 8"},
       {1, 1},
       {6, 1},
       {8, 1},
       {}},
      {"line block onto its own last line follows it",
       COPY,
       BlockKind::line,
       EIGHT,
       {3, 1},
       {5, 1},
       {5, 4},
       {"line 1", "line 2", "line 3", "line 4", "line 5", "line 3", "line 4", "line 5", "line 6", "line 7", "line 8"},
       {5, 4},
       {3, 1},
       {5, 1},
       {}},
      {"line block onto its middle line: nothing",
       COPY,
       BlockKind::line,
       EIGHT,
       {3, 1},
       {5, 1},
       {4, 2},
       EIGHT,
       {4, 2},
       {3, 1},
       {5, 1},
       {}},
      {"column 256 of a middle line lies inside a line block",
       COPY,
       BlockKind::line,
       EIGHT,
       {3, 1},
       {5, 1},
       {4, 256},
       EIGHT,
       {4, 256},
       {3, 1},
       {5, 1},
       {}},
      {"column 256 of a middle line lies inside a stream block",
       COPY,
       BlockKind::stream,
       SIX,
       {2, 3},
       {4, 2},
       {3, 256},
       SIX,
       {3, 256},
       {2, 3},
       {4, 2},
       {}},
      {"stream block into the line it ends on",
       COPY,
       BlockKind::stream,
       {"abcdef", "uvwxyz"},
       {1, 3},
       {2, 2},
       {2, 6},
       {"abcdef", "uvwxycdef", "uz"},
       {2, 6},
       {1, 3},
       {2, 2},
       {}},
      {"stream block before itself on its own line",
       COPY,
       BlockKind::stream,
       {"abcdef"},
       {1, 3},
       {1, 5},
       {1, 2},
       {"acdbcdef"},
       {1, 2},
       {1, 5},
       {1, 7},
       {}},
      {"stream block into itself: nothing",
       COPY,
       BlockKind::stream,
       {"abcdef"},
       {1, 3},
       {1, 5},
       {1, 4},
       {"abcdef"},
       {1, 4},
       {1, 3},
       {1, 5},
       {}},
      {"stream block whose last part is one blank keeps it",
       COPY,
       BlockKind::stream,
       {"ab", " cd"},
       {1, 2},
       {2, 2},
       {2, 3},
       {"ab", " cb", " d"},
       {2, 3},
       {1, 2},
       {2, 2},
       {}},
      {"stream copy that would pass 255 characters is refused",
       COPY,
       BlockKind::stream,
       {a200, a200},
       {1, 1},
       {1, 101},
       {2, 100},
       {a200, a200},
       {2, 100},
       {1, 1},
       {1, 101},
       {2055}},
      {"column block onto the last line appends a line",
       COPY,
       BlockKind::column,
       {"abcd", "efgh", "xy"},
       {1, 2},
       {2, 4},
       {3, 1},
       {"abcd", "efgh", "bcxy", "fg"},
       {3, 1},
       {1, 2},
       {2, 4},
       {}},
      {"column copy to 255 characters",
       COPY,
       BlockKind::column,
       {"abcdefgh", x250.substr(1)},
       {1, 1},
       {1, 7},
       {2, 250},
       {"abcdefgh", x250.substr(1) + "abcdef"},
       {2, 250},
       {1, 1},
       {1, 7},
       {}},
      {"column copy to 256 characters is refused",
       COPY,
       BlockKind::column,
       {"abcdefgh", x250},
       {1, 1},
       {1, 7},
       {2, 251},
       {"abcdefgh", x250},
       {2, 251},
       {1, 1},
       {1, 7},
       {2055}},
      {"column copy far behind a short line pads it",
       COPY,
       BlockKind::column,
       {"abcd", "e"},
       {1, 2},
       {1, 4},
       {2, 5},
       {"abcd", "e   bc"},
       {2, 5},
       {1, 2},
       {1, 4},
       {}},
      {"column copy opening gaps on the block's first line keeps the block",
       COPY,
       BlockKind::column,
       {"xxxx", "abcdef", "ghijkl"},
       {2, 3},
       {3, 5},
       {1, 1},
       {"cdxxxx", "ijabcdef", "ghijkl"},
       {1, 1},
       {2, 3},
       {3, 5},
       {}},
      {"column copy opening gaps on the block's last line keeps the block",
       COPY,
       BlockKind::column,
       {"abcdef", "ghijkl"},
       {1, 3},
       {2, 5},
       {2, 1},
       {"abcdef", "cdghijkl", "ij"},
       {2, 1},
       {1, 3},
       {2, 5},
       {}},
      {"column copy left of the block on all its lines follows its text",
       COPY,
       BlockKind::column,
       {"abcdef", "ghijkl"},
       {1, 3},
       {2, 5},
       {1, 1},
       {"cdabcdef", "ijghijkl"},
       {1, 1},
       {1, 5},
       {2, 7},
       {}},
      {"column copy right of the block on its own lines keeps it",
       COPY,
       BlockKind::column,
       {"abcdef", "ghijkl"},
       {1, 2},
       {2, 4},
       {1, 5},
       {"abcdbcef", "ghijhikl"},
       {1, 5},
       {1, 2},
       {2, 4},
       {}},
  };
  for (const Case& c : cases) check(c);
}

// Unlike a copy, a move takes the marks along, so the block afterwards covers the text at its
// destination and a second command would work on it there.
TEST_F(BlockOps, Move) {
  // The destination is itself shifted by the removal. In "abcdef", moving "bc" to column 6 first
  // leaves "adef" with the target at column 4, so cursor and block begin end up there. A column
  // block may even be moved to a place inside itself: with "bc" and "fg" gone, the cursor at (2,
  // 3) falls back to column 2, and the pieces go into "eh" and "ijkl" from there. Stream and line
  // blocks moved into themselves change nothing.
  const Case cases[] = {
      {"stream block right along its line",
       MOVE,
       BlockKind::stream,
       {"abcdef"},
       {1, 2},
       {1, 4},
       {1, 6},
       {"adebcf"},
       {1, 4},
       {1, 4},
       {1, 6},
       {}},
      {"stream block left along its line",
       MOVE,
       BlockKind::stream,
       {"abcdef"},
       {1, 4},
       {1, 6},
       {1, 2},
       {"adebcf"},
       {1, 2},
       {1, 2},
       {1, 4},
       {}},
      {"stream block over lines, down",
       MOVE,
       BlockKind::stream,
       {"abcd", "efgh", "ijkl"},
       {1, 3},
       {2, 2},
       {3, 3},
       {"abfgh", "ijcd", "ekl"},
       {2, 3},
       {2, 3},
       {3, 2},
       {}},
      {"stream block into its own last line behind it",
       MOVE,
       BlockKind::stream,
       {"abcd", "efgh"},
       {1, 2},
       {2, 2},
       {2, 4},
       {"afgbcd", "eh"},
       {1, 4},
       {1, 4},
       {2, 2},
       {}},
      {"line block down: the block follows the moved lines",
       MOVE,
       BlockKind::line,
       SIX,
       {2, 1},
       {3, 1},
       {5, 3},
       {"line 1", "line 4", "line 5", "line 2", "line 3", "line 6"},
       {3, 3},
       {4, 1},
       {5, 1},
       {}},
      {"line block up",
       MOVE,
       BlockKind::line,
       SIX,
       {4, 1},
       {5, 1},
       {1, 1},
       {"line 1", "line 4", "line 5", "line 2", "line 3", "line 6"},
       {1, 1},
       {2, 1},
       {3, 1},
       {}},
      {"line block ending the text leaves an empty line",
       MOVE,
       BlockKind::line,
       SIX,
       {5, 1},
       {6, 1},
       {1, 1},
       {"line 1", "line 5", "line 6", "line 2", "line 3", "line 4", ""},
       {1, 1},
       {2, 1},
       {3, 1},
       {}},
      {"line block into itself: nothing",
       MOVE,
       BlockKind::line,
       SIX,
       {2, 1},
       {4, 1},
       {4, 1},
       SIX,
       {4, 1},
       {2, 1},
       {4, 1},
       {}},
      {"line block onto its own line at column 256: nothing",
       MOVE,
       BlockKind::line,
       SIX,
       {2, 1},
       {4, 1},
       {3, 256},
       SIX,
       {3, 256},
       {2, 1},
       {4, 1},
       {}},
      {"stream block onto its first line at column 256: nothing",
       MOVE,
       BlockKind::stream,
       SIX,
       {2, 3},
       {4, 2},
       {2, 256},
       SIX,
       {2, 256},
       {2, 3},
       {4, 2},
       {}},
      {"column block down one line onto itself",
       MOVE,
       BlockKind::column,
       {"abcd", "efgh", "ijkl"},
       {1, 2},
       {2, 4},
       {2, 3},
       {"ad", "ebch", "ifgjkl"},
       {2, 2},
       {2, 2},
       {3, 4},
       {}},
      {"column block right along its own lines",
       MOVE,
       BlockKind::column,
       {"abcdef", "ghijkl"},
       {1, 2},
       {2, 4},
       {1, 6},
       {"adebcf", "gjkhil"},
       {1, 4},
       {1, 4},
       {2, 6},
       {}},
  };
  for (const Case& c : cases) check(c);
}

TEST_F(BlockOps, Delete) {
  const std::string a200(200, 'a');
  const std::string c200 = "bbb" + std::string(200, 'c');
  // A line block ignores its columns, so one begun at column 4 still removes its whole first line.
  // A text never runs out of lines: where the block reaches its end, one empty line is left and
  // takes a cursor that was inside. A column block cuts what a short line has: columns 2 to 4 of
  // "gh" are just the "h".
  const Case cases[] = {
      {"stream block over three lines",
       DELETE,
       BlockKind::stream,
       {"abcd", "efgh", "ijkl"},
       {1, 3},
       {3, 2},
       {1, 1},
       {"abjkl"},
       {1, 1},
       {0, 0},
       {0, 0},
       {}},
      {"stream block within a line",
       DELETE,
       BlockKind::stream,
       {"abcdef"},
       {1, 2},
       {1, 4},
       {1, 6},
       {"adef"},
       {1, 4},
       {0, 0},
       {0, 0},
       {}},
      {"stream block from column 1",
       DELETE,
       BlockKind::stream,
       {"abcd", "efgh", "ijkl"},
       {1, 1},
       {2, 3},
       {3, 2},
       {"gh", "ijkl"},
       {2, 2},
       {0, 0},
       {0, 0},
       {}},
      {"a cursor inside lands where the block was",
       DELETE,
       BlockKind::stream,
       {"abcdef", "ghijkl", "mnopqr"},
       {1, 5},
       {3, 2},
       {2, 5},
       {"abcdnopqr"},
       {1, 5},
       {0, 0},
       {0, 0},
       {}},
      {"what remains would pass 255 characters",
       DELETE,
       BlockKind::stream,
       {a200, c200},
       {1, 101},
       {2, 4},
       {1, 1},
       {a200, c200},
       {1, 1},
       {1, 101},
       {2, 4},
       {2041}},
      {"line block in the middle",
       DELETE,
       BlockKind::line,
       SIX,
       {2, 4},
       {3, 1},
       {3, 5},
       {"line 1", "line 4", "line 5", "line 6"},
       {2, 1},
       {0, 0},
       {0, 0},
       {}},
      {"line block ending the text",
       DELETE,
       BlockKind::line,
       SIX,
       {5, 1},
       {6, 1},
       {6, 3},
       {"line 1", "line 2", "line 3", "line 4", ""},
       {5, 1},
       {0, 0},
       {0, 0},
       {}},
      {"line block covering the whole text",
       DELETE,
       BlockKind::line,
       {"one", "two", "three"},
       {1, 1},
       {3, 1},
       {2, 2},
       {""},
       {1, 1},
       {0, 0},
       {0, 0},
       {}},
      {"column block",
       DELETE,
       BlockKind::column,
       {"abcdef", "gh"},
       {1, 2},
       {2, 5},
       {1, 3},
       {"aef", "g"},
       {1, 2},
       {0, 0},
       {0, 0},
       {}},
  };
  for (const Case& c : cases) check(c);
}

TEST_F(BlockOps, HiddenBlockIsRefusedByEveryCommand) {
  for (const char* command : {COPY, MOVE, DELETE}) {
    for (BlockKind k : {BlockKind::stream, BlockKind::line, BlockKind::column}) {
      SCOPED_TRACE(command);
      given({"abcd", "efgh"});
      messages.clear();
      // The end column lies one behind the begin column, which gives the column block a width.
      // With equal columns it would not come into force, and the check in markBlock would fail
      // before the command is tried.
      markBlock(w1, k, {1, 2}, {2, 3});
      run("<Ctrl-K>h");
      cursorTo(w1, {2, 4});
      run(command);
      EXPECT_EQ(text(), (Lines{"abcd", "efgh"}));
      EXPECT_EQ(shown(), std::vector<int>{2026});
    }
  }
  // A column block that lost its width in a change of mode.
  given({"abcd", "efgh"});
  messages.clear();
  // Valid as a stream block because it spans two lines, but read as columns it would run from 3 to
  // 2 and so hold nothing.
  markBlock(w1, BlockKind::stream, {1, 3}, {2, 2});
  run("<Ctrl-K>n<Ctrl-K>n");  // stream -> line -> column
  ASSERT_TRUE(ed().block.blockColumnMode);
  cursorTo(w1, {2, 4});
  run(COPY);
  run(MOVE);
  EXPECT_EQ(text(), (Lines{"abcd", "efgh"}));
  // One refusal for each command. The list was cleared before the two mode changes, so this also
  // shows that their reports are not counted among the messages.
  EXPECT_EQ(shown(), (std::vector<int>{2026, 2026}));
}

TEST_F(BlockOps, ABlockWithoutCharactersAfterAModeChangeIsRefused) {
  // A one-line line block may end before its begin column; two mode steps
  // make it a stream block that holds nothing.
  given({"abcdefgh"});
  // Line mode accepts these ends since it ignores columns. The cycle goes on to column and then to
  // stream, where an end at 2 on the begin's own line lies before the begin at 6.
  markBlock(w1, BlockKind::line, {1, 6}, {1, 2});
  run("<Ctrl-K>n<Ctrl-K>n");
  ASSERT_FALSE(ed().block.blockLineMode || ed().block.blockColumnMode);
  // The block must still be shown here; otherwise the commands would be refused for being hidden,
  // and the test for an empty stream block would not be reached.
  ASSERT_FALSE(ed().block.blockHidden);
  messages.clear();
  cursorTo(w1, {1, 8});
  for (const char* command : {COPY, MOVE, DELETE}) run(command);
  EXPECT_EQ(text(), (Lines{"abcdefgh"}));
  EXPECT_EQ(shown(), (std::vector<int>{2026, 2026, 2026}));
  EXPECT_TRUE(accounted());
}

TEST_F(BlockOps, BlockEndsCarriedFarBehindTheLineStillWork) {
  // The end stands behind a short line; joining that line onto a long one
  // would carry it past column 256, and it stops there.
  const std::string a150(150, 'a');
  for (const char* command : {COPY, DELETE}) {
    SCOPED_TRACE(command);
    given({a150, "bb", ""});
    // The end column 138 is far behind the two characters of "bb". Joined behind 150 characters it
    // would come to 150 + 138 = 288, beyond the limit of 256.
    markBlock(w1, BlockKind::stream, {1, 131}, {2, 138});
    cursorTo(w1, {2, 1});
    run("<BS>");
    ASSERT_EQ(text(), (Lines{a150 + "bb", ""}));
    ASSERT_EQ(blockEnd().col, 256);
    messages.clear();
    cursorTo(w1, {2, 1});
    run(command);
    // A comparison of pointers, not of text; it holds because the loop takes its values from the
    // same constants.
    if (command == COPY) {
      // The block runs from column 131 to 256 but the line has 152 characters, so the copy
      // consists of the last 20 a's and "bb", with no blanks for the columns behind them.
      EXPECT_EQ(text(), (Lines{a150 + "bb", std::string(20, 'a') + "bb"}));
      EXPECT_EQ(blockEnd(), (Pos{1, 256}));
    } else {
      EXPECT_EQ(text(), (Lines{std::string(130, 'a'), ""}));
    }
    EXPECT_TRUE(shown().empty());
    EXPECT_TRUE(accounted());
  }
}

TEST_F(BlockOps, AColumnBlockCopiedAboveItselfCanBeCopiedAgain) {
  given({"xxxx", "abcdef", "ghijkl"});
  markBlock(w1, BlockKind::column, {2, 3}, {3, 5});
  messages.clear();
  run("<Ctrl-Home>" + std::string(COPY));
  run("<Ctrl-Home>" + std::string(COPY));
  EXPECT_EQ(text(), (Lines{"abcdxxxx", "ijijabcdef", "ghijkl"}));
  EXPECT_TRUE(shown().empty());
  EXPECT_TRUE(blockConsistent());
}

// A marker on a moved line stays on its text, now at the destination;
// markers elsewhere stay put.
TEST_F(BlockOps, MarkersTravelWithMovedLines) {
  struct MarkerCase {
    const char* what;
    BlockKind kind;
    Lines before;
    Pos begin, end, cursor;
    std::vector<int> marked;  // lines given markers 1, 2, ... before the move
    Lines after;
    std::vector<std::string> markedAfter;  // the texts of the marked lines after it
  };
  // Markers are put both inside the block and outside it, to catch a move that carries too few or
  // too many. In the stream case the first and last lines are split and only the middle one moves
  // whole, so that is the one whose marker must travel.
  const MarkerCase cases[] = {
      {"line block down",
       BlockKind::line,
       EIGHT,
       {3, 1},
       {5, 1},
       {7, 1},
       {3, 4, 5, 7},
       {"line 1", "line 2", "line 6", "line 7", "line 3", "line 4", "line 5", "line 8"},
       {"line 3", "line 4", "line 5", "line 7"}},
      {"line block up",
       BlockKind::line,
       EIGHT,
       {6, 1},
       {7, 1},
       {1, 1},
       {6, 7, 2},
       {"line 1", "line 6", "line 7", "line 2", "line 3", "line 4", "line 5", "line 8"},
       {"line 6", "line 7", "line 2"}},
      {"line block ending the text",
       BlockKind::line,
       SIX,
       {5, 1},
       {6, 1},
       {1, 1},
       {5, 6},
       {"line 1", "line 5", "line 6", "line 2", "line 3", "line 4", ""},
       {"line 5", "line 6"}},
      {"stream block: the whole middle line",
       BlockKind::stream,
       {"abcdef", "ghijkl", "mnopqr", "stuvwx"},
       {1, 3},
       {3, 2},
       {4, 3},
       {2},
       {"abnopqr", "stcdef", "ghijkl", "muvwx"},
       {"ghijkl"}},
  };
  for (const MarkerCase& c : cases) {
    SCOPED_TRACE(c.what);
    given(c.before);
    // Forgets the markers of the previous case, so that one found after the move was set by this
    // case.
    ed().edit.markers.fill(NO_LINE);
    for (size_t i = 0; i < c.marked.size(); ++i) {
      cursorTo(w1, {c.marked[i], 1});
      // The digit is i + 1 while the marker is kept at index i, which is how it is read back
      // below.
      run("<Ctrl-K>" + std::to_string(i + 1));
    }
    markBlock(w1, c.kind, c.begin, c.end);
    cursorTo(w1, c.cursor);
    run(MOVE);
    ASSERT_EQ(text(), c.after);
    for (size_t i = 0; i < c.markedAfter.size(); ++i) {
      const LineHandle m = ed().edit.markers[i];
      ASSERT_NE(m, NO_LINE) << "marker " << i + 1;
      EXPECT_EQ(asTyped(getLine(ed(), m)), c.markedAfter[i]) << "marker " << i + 1;
      // The right text alone does not prove that the marker's line is still linked into the text.
      // Counting back from it to the top and then walking the same number of lines down from w1's
      // first line must arrive at the same handle.
      EXPECT_EQ(lineAt(w1, numberOf(m)), m) << "marker " << i + 1 << " names a line of the text";
    }
    EXPECT_TRUE(accounted());
  }
}

TEST_F(BlockOps, DeletedLinesComeBackWithUndoInTheirOrder) {
  given({"top", "A", "B", "C", "end"});
  markBlock(w1, BlockKind::line, {2, 1}, {4, 1});
  cursorTo(w1, {3, 2});
  run(DELETE);
  EXPECT_EQ(text(), (Lines{"top", "end"}));
  EXPECT_EQ(cursorOf(w1), (Pos{2, 1}));
  // Listed newest first: the delete stores its lines from the top down, so the last one is on top.
  EXPECT_EQ(undoTexts(), (Lines{"C", "B", "A"}));
  // Each Esc takes the newest line and puts it above the cursor's line, with the cursor staying at
  // (2, 1). C comes back above "end", then B above C, then A above B, which restores the order.
  run("<Esc><Esc><Esc>");
  EXPECT_EQ(text(), (Lines{"top", "A", "B", "C", "end"}));
  EXPECT_EQ(cursorOf(w1), (Pos{2, 1}));
  EXPECT_TRUE(accounted());

  // Stream and column pieces come back as lines of their own, newest
  // first.
  given({"abcd", "efgh", "ijkl"});
  markBlock(w1, BlockKind::stream, {1, 3}, {3, 2});
  run(DELETE);
  EXPECT_EQ(undoTexts(), (Lines{"i", "efgh", "cd"}));
  run("<Esc>");
  EXPECT_EQ(text(), (Lines{"i", "abjkl"}));
  EXPECT_TRUE(accounted());
}

TEST_F(BlockOps, CopyAndMoveBetweenTwoTexts) {
  const WindowSlot w2 = openSecondWindow(false);
  test::nameText(ed(), w2, NONAME);
  given({"one", "two", "three", "four"});
  setTextOf(w2, {"alpha", "beta"});

  // A copy changes only the text it goes into.
  markBlock(w1, BlockKind::stream, {2, 2}, {3, 3});
  cursorTo(w2, {2, 3});
  test::markUnmodified(ed(), w1);
  test::markUnmodified(ed(), w2);
  run(COPY);
  // The block is "wo" and "th". "beta" is split at column 3, the first piece goes behind "be" and
  // the last one before "ta".
  EXPECT_EQ(text(w2), (Lines{"alpha", "bewo", "thta"}));
  EXPECT_EQ(text(w1), (Lines{"one", "two", "three", "four"}));
  EXPECT_FALSE(ws().modified[w1]);
  EXPECT_TRUE(ws().modified[w2]);
  EXPECT_EQ(blockBegin(), (Pos{2, 2}));
  // Still the first text: the marks stay with the original.
  EXPECT_EQ(ed().block.blockTextId, ws().textId[w1]);
  EXPECT_TRUE(accounted());
  EXPECT_TRUE(blockConsistent());

  // A move takes the block into the other text; the cursor left inside it
  // stays behind where it was.
  markBlock(w1, BlockKind::line, {2, 1}, {3, 1});
  cursorTo(w1, {3, 2});
  // Has to come after the call for w1, because cursorTo also makes its window the current one, and
  // the command takes its destination from there.
  cursorTo(w2, {1, 1});
  test::markUnmodified(ed(), w1);
  test::markUnmodified(ed(), w2);
  run(MOVE);
  EXPECT_EQ(text(w1), (Lines{"one", "four"}));
  EXPECT_EQ(text(w2), (Lines{"alpha", "two", "three", "bewo", "thta"}));
  EXPECT_EQ(cursorOf(w1), (Pos{2, 1}));
  EXPECT_EQ(cursorOf(w2), (Pos{1, 1}));
  EXPECT_TRUE(ws().modified[w1]);
  EXPECT_TRUE(ws().modified[w2]);
  // The marks went along with the lines, so the text id must change with them; left on w1 it would
  // name a text that no longer holds the block.
  EXPECT_EQ(ed().block.blockTextId, ws().textId[w2]);
  EXPECT_EQ(ed().block.blockBeginLine, lineAt(w2, 2));
  EXPECT_EQ(ed().block.blockEndLine, lineAt(w2, 3));
  EXPECT_TRUE(accounted());
  EXPECT_TRUE(blockConsistent());

  // A move of every line of a text leaves it one empty line, where its
  // cursor stands.
  markBlock(w1, BlockKind::line, {1, 1}, {2, 1});
  cursorTo(w1, {2, 3});
  cursorTo(w2, {5, 1});
  run(MOVE);
  EXPECT_EQ(text(w1), (Lines{""}));
  EXPECT_EQ(cursorOf(w1), (Pos{1, 1}));
  EXPECT_EQ(text(w2), (Lines{"alpha", "two", "three", "bewo", "thta", "one", "four"}));
  EXPECT_TRUE(accounted());
  EXPECT_TRUE(blockConsistent());

  // A stream block moved between texts; the gap it leaves closes.
  markBlock(w2, BlockKind::stream, {2, 2}, {4, 3});
  cursorTo(w1, {1, 1});
  run(MOVE);
  // This "two" is not the old line but the "t" and the "wo" joined over the gap.
  EXPECT_EQ(text(w2), (Lines{"alpha", "two", "thta", "one", "four"}));
  EXPECT_EQ(text(w1), (Lines{"wo", "three", "be"}));
  EXPECT_EQ(cursorOf(w1), (Pos{1, 1}));
  EXPECT_EQ(blockBegin(), (Pos{1, 1}));
  EXPECT_EQ(blockEnd(), (Pos{3, 3}));
  EXPECT_TRUE(accounted());
  EXPECT_TRUE(blockConsistent());

  // A column block into the other text.
  markBlock(w2, BlockKind::column, {1, 2}, {2, 4});
  cursorTo(w1, {3, 3});
  run(MOVE);
  EXPECT_EQ(text(w2), (Lines{"aha", "t", "thta", "one", "four"}));
  // The pieces are "lp" and "wo". The first goes behind "be"; there is no line below for the
  // second, so one is appended with two blanks to bring it to column 3.
  EXPECT_EQ(text(w1), (Lines{"wo", "three", "belp", "  wo"}));
  EXPECT_EQ(blockBegin(), (Pos{3, 3}));
  // The column behind the two blanks and the two characters of the appended line.
  EXPECT_EQ(blockEnd(), (Pos{4, 5}));
  EXPECT_EQ(ed().block.blockTextId, ws().textId[w1]);
  EXPECT_TRUE(accounted());
  EXPECT_TRUE(blockConsistent());
}

TEST_F(BlockOps, CursorsOfLinkedWindowsInsideTheBlock) {
  const WindowSlot w2 = openSecondWindow(true);
  test::nameText(ed(), w2, NONAME);
  given(SIX);

  // Moving a stream block: the other window's cursor inside it stays at
  // the place the block left.
  markBlock(w1, BlockKind::stream, {2, 3}, {4, 2});
  cursorTo(w2, {3, 4});
  // Window w1 is placed last so that the move runs in it; w2 merely has a cursor in the same text
  // that must be kept valid.
  cursorTo(w1, {6, 5});
  run(MOVE);
  EXPECT_EQ(text(w1), (Lines{"line 1", "liine 4", "line 5", "linene 2", "line 3", "l 6"}));
  EXPECT_EQ(cursorOf(w2), (Pos{2, 3}));
  EXPECT_EQ(cursorOf(w1), (Pos{4, 5}));
  EXPECT_TRUE(accounted());
  EXPECT_TRUE(blockConsistent());

  // Moving a stream block left along its own line: the place it left
  // moves right with the text put in front of it.
  given({"abcdef"});
  markBlock(w1, BlockKind::stream, {1, 4}, {1, 6});
  cursorTo(w2, {1, 5});
  cursorTo(w1, {1, 2});
  run(MOVE);
  EXPECT_EQ(text(w1), (Lines{"adebcf"}));
  // The removal first brings the cursor from column 5 back to 4, where the block began; the two
  // characters then put in at column 2 push it on to 6. Applying just one of the two steps would
  // leave it at the wrong character.
  EXPECT_EQ(cursorOf(w2), (Pos{1, 6}));
  EXPECT_EQ(cursorOf(w1), (Pos{1, 2}));
  EXPECT_TRUE(accounted());

  // Deleting a line block that ends the text: both cursors inside it stand
  // on the empty line left in its place.
  given(SIX);
  markBlock(w1, BlockKind::line, {4, 1}, {6, 1});
  cursorTo(w2, {5, 4});
  cursorTo(w1, {6, 2});
  run(DELETE);
  EXPECT_EQ(text(w1), (Lines{"line 1", "line 2", "line 3", ""}));
  EXPECT_EQ(cursorOf(w1), (Pos{4, 1}));
  EXPECT_EQ(cursorOf(w2), (Pos{4, 1}));
  EXPECT_TRUE(accounted());
}

}  // namespace
}  // namespace brim
