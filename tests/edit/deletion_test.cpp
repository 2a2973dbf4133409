// Deleting from the keyboard: every delete command's join cases, word and
// punctuation runs, deleting to the line end, deleting the only, first,
// last and middle line, Enter and Ctrl-N in both modes, and the cursor of
// a second window over the same text carried through all of them.
#include "edit/deletion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "edit/editing_fixture.h"
#include "edit/line_commands.h"
#include "edit/undo.h"
#include "support/state_setup.h"
#include "text/line_ops.h"
#include "text/line_references.h"
#include "text/line_store.h"
#include "window/display.h"
#include "window/window_view.h"

namespace brim {
namespace {

using test::slot;
using Lines = std::vector<std::string>;

class Deletion : public test::EditingFixture {};

struct KeyCase {
  const char* what;
  Lines before;
  int index;  // cursor line, from 0
  int col;
  const char* keys;
  Lines after;
  int indexAfter;
  int colAfter;
  std::vector<int> messages;
};

// Each case on a fresh text in w1, in insert mode, with the modified flag
// cleared first: every one of these commands sets it, whatever it then
// does.
class DeletionCases : public test::EditingFixture {
 protected:
  void runAll(const std::vector<KeyCase>& cases) {
    for (const KeyCase& c : cases) {
      SCOPED_TRACE(c.what);
      given(c.before, c.index, c.col);
      test::setInsertMode(ed(), w1, true);
      test::markUnmodified(ed(), w1);
      messages.clear();
      run(c.keys);
      EXPECT_EQ(text(), c.after);
      EXPECT_EQ(cursorText(w1), c.after[static_cast<size_t>(c.indexAfter)]);
      EXPECT_EQ(row(w1), c.indexAfter + 1);
      EXPECT_EQ(col(w1), c.colAfter);
      EXPECT_EQ(shown(), c.messages);
      EXPECT_TRUE(ws().modified[slot(w1)]);
      EXPECT_TRUE(accounted());
    }
  }
};

TEST_F(DeletionCases, DeleteUnderTheCursor) {
  runAll({
      {"the last character only", {"abc", "def"}, 0, 3, "<Del>", {"ab", "def"}, 0, 3, {}},
      {"then, behind the text, the next line joins", {"abc", "def"}, 0, 3, "<Del><Del>", {"abdef"}, 0, 3, {}},
      {"the next line keeps its leading blanks", {"abc", "  def"}, 0, 6, "<Ctrl-G>", {"abc    def"}, 0, 6, {}},
      {"an empty line goes", {"", "next"}, 0, 1, "<Del>", {"next"}, 0, 1, {}},
      {"inside the text no join", {"abc", "def"}, 0, 1, "<Del>", {"bc", "def"}, 0, 1, {}},
      {"behind the last line nothing", {"abc"}, 0, 6, "<Del>", {"abc"}, 0, 6, {}},
      {"a join past 255 is refused",
       {std::string(200, 'a'), std::string(100, 'b')},
       0,
       201,
       "<Del>",
       {std::string(200, 'a'), std::string(100, 'b')},
       0,
       201,
       {2041}},
  });
}

TEST_F(DeletionCases, DeleteLeftOfTheCursor) {
  runAll({
      {"one character", {"abc"}, 0, 2, "<BS>", {"bc"}, 0, 1, {}},
      {"behind the text only the cursor moves", {"abc"}, 0, 10, "<BS>", {"abc"}, 0, 9, {}},
      {"column 1 joins to the end of the line above", {"abc   ", "def"}, 1, 1, "<BS>", {"abcdef"}, 0, 4, {}},
      {"onto a blank line", {"", "def"}, 1, 1, "<BS>", {"def"}, 0, 1, {}},
      {"on the first line nothing", {"abc"}, 0, 1, "<BS>", {"abc"}, 0, 1, {}},
      {"a join past 255 is refused",
       {std::string(200, 'a'), std::string(100, 'b')},
       1,
       1,
       "<BS>",
       {std::string(200, 'a'), std::string(100, 'b')},
       0,
       201,
       {2041}},
  });
}

TEST_F(DeletionCases, DeleteAWordOrARun) {
  runAll({
      {"a word and the blanks after it", {"one   two"}, 0, 1, "<Ctrl-T>", {"two"}, 0, 1, {}},
      {"from inside a word, its rest", {"one two"}, 0, 2, "<Ctrl-T>", {"otwo"}, 0, 2, {}},
      {"the apostrophe belongs to the word", {"don't stop"}, 0, 1, "<Ctrl-T>", {"stop"}, 0, 1, {}},
      {"a comma and its blank", {"a, b"}, 0, 2, "<Ctrl-T>", {"ab"}, 0, 2, {}},
      {"punctuation run by run", {"foo!?bar"}, 0, 4, "<Ctrl-T>", {"foobar"}, 0, 4, {}},
      {"blanks inside the text alone", {"ab   cd"}, 0, 3, "<Ctrl-T>", {"abcd"}, 0, 3, {}},
      {"behind the text: the next line without its leading blanks",
       {"abc", "   def"},
       0,
       5,
       "<Ctrl-T>",
       {"abc def"},
       0,
       5,
       {}},
      {"right behind the text", {"abc", "   def"}, 0, 4, "<Ctrl-T>", {"abcdef"}, 0, 4, {}},
      {"a blank line takes the next", {"", "  def"}, 0, 1, "<Ctrl-T>", {"def"}, 0, 1, {}},
      {"behind the last line nothing", {"abc"}, 0, 7, "<Ctrl-T>", {"abc"}, 0, 7, {}},
      {"a join past 255 is refused",
       {std::string(200, 'a'), std::string(100, 'b')},
       0,
       202,
       "<Ctrl-T>",
       {std::string(200, 'a'), std::string(100, 'b')},
       0,
       202,
       {2041}},
      // The leading blanks that the join drops do not count against it.
      {"a join that fits once the leading blanks go",
       {std::string(250, 'a'), std::string(20, ' ') + "ab"},
       0,
       251,
       "<Ctrl-T>",
       {std::string(250, 'a') + "ab"},
       0,
       251,
       {}},
      {"a join to exactly 255 without the leading blanks",
       {std::string(250, 'a'), std::string(20, ' ') + "abcde"},
       0,
       251,
       "<Ctrl-T>",
       {std::string(250, 'a') + "abcde"},
       0,
       251,
       {}},
      {"a join past 255 even without them is refused, the blanks kept",
       {std::string(250, 'a'), std::string(20, ' ') + "abcdef"},
       0,
       251,
       "<Ctrl-T>",
       {std::string(250, 'a'), std::string(20, ' ') + "abcdef"},
       0,
       251,
       {2041}},
  });
}

TEST_F(DeletionCases, DeleteToTheLineEnd) {
  runAll({
      {"from the cursor", {"hello world", "next"}, 0, 6, "<Ctrl-Q>y", {"hello", "next"}, 0, 6, {}},
      {"from column 1 an empty line stays", {"hello", "next"}, 0, 1, "<Ctrl-Q>y", {"", "next"}, 0, 1, {}},
      {"behind the text nothing", {"abc"}, 0, 9, "<Ctrl-Q>y", {"abc"}, 0, 9, {}},
  });
}

TEST_F(DeletionCases, DeleteTheCursorLine) {
  runAll({
      {"the only line is emptied", {"only"}, 0, 5, "<Ctrl-Y>", {""}, 0, 1, {}},
      {"the first line", {"A", "B", "C"}, 0, 2, "<Ctrl-Y>", {"B", "C"}, 0, 1, {}},
      {"the middle line", {"A", "B", "C"}, 1, 2, "<Ctrl-Y>", {"A", "C"}, 1, 1, {}},
      {"the last line gives way to an empty one", {"A", "B", "C"}, 2, 2, "<Ctrl-Y>", {"A", "B", ""}, 2, 1, {}},
  });
}

TEST_F(DeletionCases, EnterAndCtrlNBreakTheLine) {
  runAll({
      {"Enter: the rest of the line below, the cursor with it",
       {"hello world"},
       0,
       7,
       "<Enter>",
       {"hello", "world"},
       1,
       1,
       {}},
      {"indented like the line it came from", {"   abc def"}, 0, 8, "<Enter>", {"   abc", "   def"}, 1, 4, {}},
      {"Enter behind the text makes an empty line", {"abc", "x"}, 0, 9, "<Enter>", {"abc", "", "x"}, 1, 1, {}},
      {"Ctrl-N: the cursor stays", {"   abc def"}, 0, 8, "<Ctrl-N>", {"   abc", "   def"}, 0, 8, {}},
      {"overwrite: Enter only goes to the next line's indentation",
       {"  abc", "xyz"},
       0,
       4,
       "<Ins><Enter>",
       {"  abc", "xyz"},
       1,
       3,
       {}},
      {"overwrite on the last line adds a line and moves no text",
       {"abc"},
       0,
       2,
       "<Ins><Enter>",
       {"abc", ""},
       1,
       1,
       {}},
      {"overwrite, Ctrl-N still breaks", {"abcdef"}, 0, 4, "<Ins><Ctrl-N>", {"abc", "def"}, 0, 4, {}},
  });
}

TEST_F(Deletion, EnterInOverwriteModeWithoutIndentGoesToTheLeftMargin) {
  given({"  abc", "xyz"}, 0, 4);
  test::setInsertMode(ed(), w1, false);
  test::setIndentMode(ed(), w1, false);
  test::setLeftMargin(h, w1, 5);
  run("<Enter>");
  EXPECT_EQ(cursorText(w1), "xyz");
  EXPECT_EQ(col(w1), 5);

  // In insert mode the new line starts at the left margin.
  test::setInsertMode(ed(), w1, true);
  setCursorColumn(ed(), w1, 2);
  run("<Enter>");
  EXPECT_EQ(text(), (Lines{"  abc", "x", "    yz"}));
  EXPECT_EQ(col(w1), 5);
}

TEST_F(Deletion, EnterOnTheBottomRowScrollsTheView) {
  Lines lines;
  for (int i = 1; i <= 30; ++i) lines.push_back("line " + std::to_string(i));
  const std::vector<LineHandle> l = given(lines);
  placeCursor(w1, l[0], l[22], 23, 1);
  run("<Enter>");
  EXPECT_EQ(row(w1), 23);
  EXPECT_EQ(ws().topLine[slot(w1)], l[1]);
  EXPECT_EQ(cursorText(w1), "line 23");
  EXPECT_TRUE(accounted());

  // Overwrite mode scrolls the same way.
  run("<Ins><Enter>");
  EXPECT_EQ(row(w1), 23);
  EXPECT_EQ(ws().topLine[slot(w1)], l[2]);
  EXPECT_EQ(cursorText(w1), "line 24");
}

TEST_F(Deletion, TheViewStaysAtItsEdges) {
  // The last line deleted from the top row: its replacement starts the view.
  std::vector<LineHandle> l = given({"A", "B", "C"});
  placeCursor(w1, l[2], l[2], 1, 1);
  run("<Ctrl-Y>");
  EXPECT_EQ(row(w1), 1);
  EXPECT_EQ(ws().topLine[slot(w1)], ws().cursorLine[slot(w1)]);
  EXPECT_EQ(text(), (Lines{"A", "B", ""}));

  // Ctrl-N on the bottom row leaves the view as it was.
  Lines lines;
  for (int i = 1; i <= 30; ++i) lines.push_back("line " + std::to_string(i));
  l = given(lines);
  placeCursor(w1, l[0], l[22], 23, 3);
  run("<Ctrl-N>");
  EXPECT_EQ(ws().topLine[slot(w1)], l[0]);
  EXPECT_EQ(row(w1), 23);
  EXPECT_EQ(cursorText(w1), "li");
  EXPECT_TRUE(accounted());
}

TEST_F(Deletion, DeletedLinesGoToTheUndeleteStack) {
  given({"A", "B", "C", "D"}, 1);
  run("<Ctrl-Y><Ctrl-Y>");
  EXPECT_EQ(undoTexts(), (Lines{"C", "B"}));
  run("<Ctrl-Y>");  // the last line: replaced by an empty one
  EXPECT_EQ(text(), (Lines{"A", ""}));
  EXPECT_EQ(undoTexts(), (Lines{"D", "C", "B"}));
  run("<Up><Ctrl-Y><Ctrl-Y>");  // the first line, then the only one
  EXPECT_EQ(text(), Lines{""});
  EXPECT_EQ(undoTexts(), (Lines{" ", "A", "D", "C", "B"}));
  EXPECT_TRUE(accounted());

  // A join frees the swallowed line instead.
  given({"ab", "cd"}, 0, 3);
  const int before = ed().edit.undo.undoCount;
  run("<Del>");
  EXPECT_EQ(ed().edit.undo.undoCount, before);
  EXPECT_TRUE(accounted());
}

TEST_F(Deletion, TheOnlyLineTakesTheBlockWithIt) {
  const std::vector<LineHandle> l = given({"only"});
  // The block holds columns 1 and 2; the cursor goes back to column 1.
  run("<Ctrl-K>b<Right><Right><Ctrl-K>k<Home>");
  const BlockMark& b = ed().block;
  ASSERT_FALSE(b.blockHidden);
  ASSERT_EQ(b.blockEndCol, 3);
  orLineFlags(ed(), LineFlag::inBlock | LineFlag::softEnd, l[0]);
  run("<Ctrl-Y>");
  EXPECT_EQ(b.blockBeginLine, NO_LINE);
  EXPECT_EQ(b.blockEndLine, NO_LINE);
  EXPECT_TRUE(b.blockHidden);
  EXPECT_EQ(lineFlags(ed(), l[0]), 0);
  EXPECT_EQ(undoTexts(), Lines{"only"});
}

TEST_F(Deletion, ABlockEndingOnTheDeletedLastLineEndsOnItsReplacement) {
  const std::vector<LineHandle> l = given({"A", "B", "C"}, 2);
  // From line 1 column 1 to line 3 column 2; the cursor goes back to (3, 1).
  run("<Up><Up><Ctrl-K>b<Down><Down><Right><Ctrl-K>k<Left>");
  const BlockMark& b = ed().block;
  ASSERT_FALSE(b.blockHidden);
  ASSERT_EQ(b.blockEndLine, l[2]);
  ASSERT_EQ(ws().cursorLine[slot(w1)], l[2]);
  ASSERT_EQ(ws().cursorCol[slot(w1)], 1);
  run("<Ctrl-Y>");
  EXPECT_EQ(b.blockBeginLine, l[0]);
  EXPECT_EQ(b.blockEndLine, ws().cursorLine[slot(w1)]);
  EXPECT_EQ(b.blockEndCol, 1);
}

// With every handle the store will give out in use, the last line (or the
// only one) can still be deleted, and the handles held back for new windows
// stay free. Older undo records make way so that it can be undone; with
// none to give, the user is told it cannot be.
TEST_F(Deletion, TheLastLineGoesEvenWhenTheStoreIsFull) {
  struct Case {
    const char* what;
    Lines before;       // the last line is deleted, after the others fill the store
    int recordsBefore;  // lines deleted first, so the stack holds them
    int limit;          // the undo limit
    int recordsAfter;
    std::vector<int> messages;
  };
  const Case cases[] = {
      {"the oldest record makes way", {"A", "B", "C", "last"}, 2, 20, 2, {}},
      {"a full stack makes way too", {"A", "B", "C", "last"}, 2, 2, 2, {}},
      // The first report of a full store names /L, once a run.
      {"no record to give way: said so", {"A", "last"}, 0, 20, 0, {2054, 2061}},
      {"undo off: nothing to say", {"A", "B", "last"}, 0, 0, 0, {}},
      {"the only line, a record making way for its copy", {"A", "B", "last"}, 2, 20, 2, {}},
      {"the only line without a record to give", {"last"}, 0, 20, 0, {2054}},
  };
  h.dir.write("BRIMLOCK.MSG", "2054 M2054\r\n2061 M2061\r\n");
  std::vector<LineHandle> pushed;  // lines of no text, filling the store
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setUndoLimit(ed(), 20);
    while (ed().edit.undo.undoCount > 0) undo(ed());
    const std::vector<LineHandle> l = given(c.before);
    // Delete the first lines into the stack.
    for (int i = 0; i < c.recordsBefore; ++i) run("<Ctrl-Y>");
    setUndoLimit(ed(), static_cast<int16_t>(c.limit));
    ASSERT_EQ(ed().edit.undo.undoCount, std::min(c.recordsBefore, c.limit));
    // Fill the store with lines between the remaining ones and the last.
    const LineHandle last = l.back();
    LineHandle fill = prevLine(ed(), last);
    const bool onlyLine = fill == NO_LINE;
    if (!onlyLine) {
      for (LineHandle n; (n = allocLine(ed(), 1)) != NO_LINE; fill = n) {
        setNextLine(ed(), NO_LINE, n);
        linkAfter(ed(), fill, n);
      }
    } else {
      // The only line: the store fills with lines of another text.
      for (LineHandle n; (n = allocLine(ed(), 1)) != NO_LINE;) pushed.push_back(n);
    }
    placeCursor(w1, ws().topLine[slot(w1)], last, 1, 1);
    resyncViews(ed());
    const int freeBefore = freeLineCount(ed());
    ASSERT_EQ(freeBefore, reservedLines(ed()));
    messages.clear();
    run("<Ctrl-Y>");
    EXPECT_EQ(shown(), c.messages);
    EXPECT_EQ(ed().edit.undo.undoCount, c.recordsAfter);
    EXPECT_EQ(freeLineCount(ed()), freeBefore);
    EXPECT_EQ(cursorText(w1), "");
    EXPECT_EQ(nextLine(ed(), ws().cursorLine[slot(w1)]), NO_LINE);
    if (c.recordsAfter > 0) {
      // Esc brings the deleted line back above the cursor.
      run("<Esc>");
      EXPECT_EQ(cursorText(w1), "last");
    }
    for (LineHandle n : pushed) freeLine(ed(), n);
    pushed.clear();
    EXPECT_TRUE(accounted());
  }
}

// A second window over the same text, its cursor at (index, col); one
// command in the first window; where the second window's cursor ends.
TEST_F(Deletion, TheOtherWindowsCursorGoesWithTheText) {
  const WindowSlot w2 = openSecondWindow(true);
  struct Case {
    const char* what;
    Lines before;
    int index, col;            // w1's cursor
    int otherIndex, otherCol;  // w2's cursor
    const char* keys;
    std::string otherLine;
    int otherColAfter;
  };
  const Case cases[] = {
      {"Enter: behind the split into the new line", {"abcdef"}, 0, 4, 0, 5, "<Enter>", "def", 2},
      {"Enter: before the split it stays", {"abcdef"}, 0, 4, 0, 3, "<Enter>", "abc", 3},
      {"Ctrl-N indents it with the new line", {"  abcdef"}, 0, 6, 0, 7, "<Ctrl-N>", "  def", 4},
      {"typing moves it right", {"abcdef"}, 0, 2, 0, 4, "x", "axbcdef", 5},
      {"wrap carries it into the new line", {"aaaa bbbb cccc dddd"}, 0, 20, 0, 17, "xy", "ddddxy", 2},
      {"Del at the line end: the next line joins", {"abc", "def"}, 0, 4, 1, 2, "<Del>", "abcdef", 5},
      {"Backspace in column 1", {"abc", "def"}, 1, 1, 1, 3, "<BS>", "abcdef", 6},
      {"Backspace inside the line", {"abcdef"}, 0, 3, 0, 5, "<BS>", "acdef", 4},
      {"Del inside the line", {"abcdef"}, 0, 2, 0, 5, "<Del>", "acdef", 4},
      {"a deleted word", {"one two"}, 0, 1, 0, 6, "<Ctrl-T>", "two", 2},
      {"Ctrl-Q Y brings it to the cursor column", {"hello world"}, 0, 3, 0, 9, "<Ctrl-Q>y", "he", 3},
      {"Ctrl-Q Y leaves it before the cursor", {"hello world"}, 0, 6, 0, 2, "<Ctrl-Q>y", "hello", 2},
      {"its line deleted: to the next", {"A", "B", "C"}, 1, 1, 1, 2, "<Ctrl-Y>", "C", 2},
      {"a line above deleted: it stays on its line", {"A", "B", "C"}, 0, 1, 2, 1, "<Ctrl-Y>", "C", 1},
      {"the last line deleted: to the one above", {"A", "B", "C"}, 2, 1, 2, 1, "<Ctrl-Y>", "B", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<LineHandle> l = given(c.before, c.index, c.col);
    test::setRightMargin(h, w1, 20);
    placeCursor(w2, l[0], l[static_cast<size_t>(c.otherIndex)], c.otherIndex + 1, c.otherCol);
    run(c.keys);
    EXPECT_EQ(cursorText(w2), c.otherLine);
    EXPECT_EQ(col(w2), c.otherColAfter);
    EXPECT_TRUE(accounted());
  }
}

}  // namespace
}  // namespace brim
