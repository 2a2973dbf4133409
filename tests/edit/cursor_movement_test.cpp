/*
 * Tests the cursor and scrolling commands at three levels. Most cases build a fresh headless
 * editor with a known text, put the view and cursor in place, call one command directly and
 * compare top line, row, column and left edge. Two further tests cover the helpers that scroll the
 * view after the cursor has moved, sideways in every window or after a jump. The last test sends
 * real keys and reads the screen, so it also covers what the main loop does between a command and
 * the display.
 */
#include "edit/cursor_movement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/key_queue.h"
#include "support/harness.h"
#include "text/line_store.h"
#include "window/display.h"
#include "window/views.h"
#include "window/window_records.h"
#include "window/window_view.h"

namespace brim {
namespace {

using test::HeadlessEditor;

using Command = void (*)(Editor&);

// "line 1" .. "line n".
std::vector<std::string> numbered(int n) {
  std::vector<std::string> text;
  for (int i = 1; i <= n; ++i) text.push_back("line " + std::to_string(i));
  return text;
}

// An editor whose first window (text rows 3..25, textHeight 23) shows the
// given lines, with nothing queued and a name, so the main loop asks
// nothing before it reads keys.
struct TextFixture {
  // The text needs at least one entry, since the first is read without a check. It goes into the
  // line the started editor already shows on top; only the later lines are allocated. An empty
  // string is stored as one blank, the form an empty line has in these tests.
  explicit TextFixture(const std::vector<std::string>& text) {
    h.start();
    Editor& ed = *h.ed;
    flushKeyQueue(ed);
    setWindowFileName(ed, NONAME);
    const WindowSlot w = ed.window.currentWindow;
    lines.push_back(ed.window.topLine[w]);
    putLine(ed, text[0].empty() ? " " : text[0], lines[0]);
    for (size_t i = 1; i < text.size(); ++i) {
      const LineHandle n = allocLine(ed, 1);
      putLine(ed, text[i].empty() ? " " : text[i], n);
      // The link setters take the new neighbour first and the line to change last. The new line
      // joins the list only after both directions are set, because lines.back() must still be its
      // predecessor here.
      setPrevLine(ed, lines.back(), n);
      setNextLine(ed, NO_LINE, n);
      setNextLine(ed, n, lines.back());
      lines.push_back(n);
    }
  }

  Editor& ed() { return *h.ed; }
  WindowSlot w() { return h.ed->window.currentWindow; }

  // Lines counted from 0; the cursor's line number from 1.
  void place(int top, int row, int col, int left = 1) {
    const WindowSlot cur = h.ed->window.currentWindow;
    // The cursor line follows from the top line and the row: top 4 with row 6 gives index 9, the
    // tenth line. Both indexes must lie within the text, as nothing checks them.
    restoreView(ed(), cur,
                {lines[static_cast<size_t>(top)], lines[static_cast<size_t>(top + row - 1)], static_cast<int16_t>(row),
                 static_cast<int16_t>(col)});
    setLeftColumn(ed(), cur, left);
    // Counting from 1 makes this a plain sum: index top + row - 1, plus one.
    setCursorLineNumber(ed(), cur, top + row);
  }

  // Turns a handle back into its place in the text, so that expectations can be written as
  // numbers. A handle the fixture did not make gives -1, which matches no expected top line.
  int indexOf(LineHandle line) const {
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i] == line) return static_cast<int>(i);
    }
    return -1;
  }

  // topLine followed cursorRow - 1 times gives cursorLine.
  bool viewConsistent() {
    const WindowState& ws = h.ed->window;
    LineHandle l = ws.topLine[w()];
    // Stops early if the text ends before the row is reached; the line is then NO_LINE and does
    // not match a real cursor line. A command that changes the row but not the line, or the
    // reverse, is caught here.
    for (int i = 1; i < ws.cursorRow[w()] && l != NO_LINE; ++i) l = nextLine(*h.ed, l);
    return l == ws.cursorLine[w()] && ws.cursorRow[w()] >= 1 && ws.cursorRow[w()] <= textHeight(ws, w());
  }

  HeadlessEditor h;
  // Handles in text order, as built by the constructor. The list is not updated afterwards, so it
  // fits only commands that neither insert nor remove lines.
  std::vector<LineHandle> lines;
};

// One command with the view before and after it. The top line is an index from 0, while row,
// column and left column count from 1.
struct Move {
  const char* what;
  std::vector<std::string> text;
  int top, row, col, left;  // before
  Command command;
  int expTop, expRow, expCol, expLeft;  // after; the cursor line is expTop + expRow - 1
};

TEST(CursorMovement, ViewRules) {
  const std::vector<std::string> hundred = numbered(100);
  const Move cases[] = {
      // Column moves
      {"left at the start of the text", numbered(3), 0, 1, 1, 1, cursorLeft, 0, 1, 1, 1},
      {"left from column 1 to the end of the line above", {"abc   ", "x"}, 0, 2, 1, 1, cursorLeft, 0, 1, 4, 1},
      {"left from column 1 on the top row moves the view", numbered(10), 3, 1, 1, 1, cursorLeft, 2, 1, 7, 1},
      {"left drags the view's left edge", {"x"}, 0, 1, 5, 5, cursorLeft, 0, 1, 4, 4},
      {"right stops at column 256", {"x"}, 0, 1, 256, 178, cursorRight, 0, 1, 256, 178},
      {"right from 255", {"x"}, 0, 1, 255, 178, cursorRight, 0, 1, 256, 178},
      {"right never leaves the line", {"ab", "cd"}, 0, 1, 3, 1, cursorRight, 0, 1, 4, 1},
      {"lineEnd on a line of blanks", {"     "}, 0, 1, 3, 1, lineEnd, 0, 1, 1, 1},
      {"lineEnd ignores trailing blanks", {"abc   "}, 0, 1, 1, 1, lineEnd, 0, 1, 4, 1},
      {"lineStart", {"abc"}, 0, 1, 90, 20, lineStart, 0, 1, 1, 20},
      {"Ctrl-J in column 1 goes to the end", {"abc"}, 0, 1, 1, 1, lineStartOrEnd, 0, 1, 4, 1},
      {"Ctrl-J elsewhere goes to column 1", {"abc"}, 0, 1, 3, 1, lineStartOrEnd, 0, 1, 1, 1},
      // Line moves
      {"up on the first line", numbered(3), 0, 1, 5, 1, cursorUp, 0, 1, 5, 1},
      {"up inside the window", numbered(10), 4, 6, 9, 1, cursorUp, 4, 5, 9, 1},
      {"up from the top row scrolls", numbered(10), 4, 1, 9, 1, cursorUp, 3, 1, 9, 1},
      {"down from row 21 moves the cursor", hundred, 0, 21, 9, 1, cursorDown, 0, 22, 9, 1},
      {"down from row 22 scrolls", hundred, 0, 22, 9, 1, cursorDown, 1, 22, 9, 1},
      {"down from the bottom row scrolls", hundred, 0, 23, 9, 1, cursorDown, 1, 23, 9, 1},
      {"down on the last line", numbered(5), 0, 5, 2, 1, cursorDown, 0, 5, 2, 1},
      // Pages of textHeight - 1 lines
      {"page down a short text", numbered(5), 0, 3, 4, 1, pageDown, 4, 1, 4, 1},
      {"page down with the last line on top", numbered(5), 4, 1, 4, 1, pageDown, 4, 1, 4, 1},
      {"page down a long text", hundred, 0, 5, 4, 1, pageDown, 22, 5, 4, 1},
      {"page down keeps the cursor on the last line", numbered(25), 0, 5, 4, 1, pageDown, 22, 3, 4, 1},
      {"page up with the first line on top", numbered(10), 0, 4, 7, 1, pageUp, 0, 1, 7, 1},
      {"page up a long text", hundred, 30, 5, 4, 1, pageUp, 8, 5, 4, 1},
      {"page up stops at the first line", hundred, 10, 5, 4, 1, pageUp, 0, 5, 4, 1},
      // Words: only blanks separate them
      {"wordLeft from the start of a word", {"alpha  beta"}, 0, 1, 8, 1, wordLeft, 0, 1, 1, 1},
      {"wordLeft from inside a word", {"alpha  beta"}, 0, 1, 9, 1, wordLeft, 0, 1, 8, 1},
      {"wordLeft from a blank between words", {"alpha  beta"}, 0, 1, 7, 1, wordLeft, 0, 1, 1, 1},
      {"wordLeft from behind the line", {"alpha  beta"}, 0, 1, 20, 1, wordLeft, 0, 1, 8, 1},
      {"wordLeft on a line of blanks", {"      "}, 0, 1, 4, 1, wordLeft, 0, 1, 1, 1},
      {"wordLeft counts punctuation as word", {"a,b.c d"}, 0, 1, 5, 1, wordLeft, 0, 1, 1, 1},
      {"wordLeft from column 1 to the line above", {"abc  ", "x"}, 0, 2, 1, 1, wordLeft, 0, 1, 4, 1},
      {"wordLeft from column 1 on the top row", numbered(10), 3, 1, 1, 1, wordLeft, 2, 1, 7, 1},
      {"wordLeft at the start of the text", {"abc"}, 0, 1, 1, 1, wordLeft, 0, 1, 1, 1},
      {"wordRight to the next word", {"one two", "x"}, 0, 1, 1, 1, wordRight, 0, 1, 5, 1},
      {"wordRight behind the last word", {"one two", "x"}, 0, 1, 5, 1, wordRight, 0, 1, 8, 1},
      {"wordRight from behind the text", {"one two", "x"}, 0, 1, 8, 1, wordRight, 0, 2, 1, 1},
      {"wordRight from a blank", {"ab   cd", "x"}, 0, 1, 3, 1, wordRight, 0, 1, 6, 1},
      {"wordRight on the last character of the text", {"one two"}, 0, 1, 7, 1, wordRight, 0, 1, 8, 1},
      {"wordRight stays behind the text", {"one two"}, 0, 1, 8, 1, wordRight, 0, 1, 8, 1},
      {"wordRight on an empty line", {"", "  x"}, 0, 1, 1, 1, wordRight, 0, 2, 1, 1},
      {"wordRight on an empty last line", {""}, 0, 1, 1, 1, wordRight, 0, 1, 1, 1},
      {"wordRight off the bottom row", hundred, 0, 23, 20, 1, wordRight, 1, 23, 1, 1},
      // Scrolling by one line
      {"scrollUp at the start of the text", numbered(10), 0, 3, 2, 1, scrollUp, 0, 3, 2, 1},
      {"scrollUp keeps the cursor on its line", hundred, 5, 10, 2, 1, scrollUp, 4, 11, 2, 1},
      {"scrollUp from row 22 keeps the row", hundred, 5, 22, 2, 1, scrollUp, 4, 22, 2, 1},
      {"scrollUp from the bottom row keeps the row", hundred, 5, 23, 2, 1, scrollUp, 4, 23, 2, 1},
      {"scrollDown from the top row keeps the row", hundred, 5, 1, 2, 1, scrollDown, 6, 1, 2, 1},
      {"scrollDown keeps the cursor on its line", hundred, 5, 10, 2, 1, scrollDown, 6, 9, 2, 1},
      {"scrollDown with the last line on top", numbered(5), 4, 1, 2, 1, scrollDown, 4, 1, 2, 1},
      // Window and text ends
      {"windowTop", hundred, 10, 7, 9, 1, windowTop, 10, 1, 9, 1},
      {"windowBottom", hundred, 10, 7, 9, 1, windowBottom, 10, 23, 9, 1},
      {"windowBottom on a short text", numbered(5), 0, 2, 9, 1, windowBottom, 0, 5, 9, 1},
      {"textStart", hundred, 40, 5, 30, 10, textStart, 0, 1, 1, 1},
      {"textEnd on a short text", numbered(5), 0, 2, 30, 5, textEnd, 0, 5, 7, 1},
      {"textEnd on a long text", hundred, 0, 1, 3, 1, textEnd, 77, 23, 9, 1},
  };
  for (const Move& c : cases) {
    SCOPED_TRACE(c.what);
    // A new editor for each case, since a command may change the text as well as the cursor:
    // wordRight trims the line it leaves.
    TextFixture f(c.text);
    f.place(c.top, c.row, c.col, c.left);
    c.command(f.ed());
    const WindowState& ws = f.ed().window;
    EXPECT_EQ(f.indexOf(ws.topLine[f.w()]), c.expTop);
    EXPECT_EQ(ws.cursorRow[f.w()], c.expRow);
    EXPECT_EQ(ws.cursorCol[f.w()], c.expCol);
    EXPECT_EQ(ws.leftColumn[f.w()], c.expLeft);
    EXPECT_EQ(ws.cursorLineNo[f.w()], c.expTop + c.expRow);
    EXPECT_TRUE(f.viewConsistent());
  }
}

// The blanks behind "ab" go, and the cursor stops in column 3, just behind the last character.
// Only the starting line is trimmed; the next one keeps its blanks.
TEST(CursorMovement, WordRightTrimsTheLineItStartsOn) {
  TextFixture f({"ab   ", "cd   "});
  f.place(0, 1, 1);
  wordRight(f.ed());
  EXPECT_EQ(getLine(f.ed(), f.lines[0]), "ab");
  EXPECT_EQ(getLine(f.ed(), f.lines[1]), "cd   ");
  EXPECT_EQ(f.ed().window.cursorCol[f.w()], 3);

  // An empty line keeps its one blank.
  TextFixture g({"   ", "x"});
  g.place(0, 1, 1);
  wordRight(g.ed());
  EXPECT_EQ(getLine(g.ed(), g.lines[0]), " ");
}

// The view moves by the least that shows the cursor. With left column 50 the row ends at 128, so
// column 129 needs left column 51, and column 10 needs left column 10.
TEST(CursorMovement, FollowCursorHorizontallyInEveryWindow) {
  const struct {
    int col, left, expLeft;
  } cases[] = {
      {79, 1, 1},                                  // the first 79 columns never scroll right
      {80, 1, 2},                                  // the cursor goes on the last text column
      {100, 50, 50},                               // already shown
      {128, 50, 50},                               // last text column of the row
      {129, 50, 51}, {256, 1, 178}, {10, 50, 10},  // scrolls left only as far as needed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "col " << c.col << " left " << c.left);
    TextFixture f({"x"});
    Editor& ed = f.ed();
    // A second window in the ring with the same cursor and view.
    WindowState& ws = ed.window;
    const WindowSlot first = ws.currentWindow;
    // Shortens the first window before a second one is added.
    ws.bottomRow[first] = 13;
    const WindowSlot second = allocWindow(ed, 14, 12, NONAME, 1, c.col);
    // In a ring of two, each window is both the next and the previous of the other. All four links
    // are set by hand, because allocWindow is used here without a command that would link the
    // windows.
    ws.ringNext[first] = second;
    ws.ringPrev[first] = second;
    ws.ringNext[second] = first;
    ws.ringPrev[second] = first;
    for (WindowSlot w : {first, second}) {
      setCursorColumn(ed, w, c.col);
      setLeftColumn(ed, w, c.left);
    }
    // Called once for the whole editor, yet both windows must follow, not just the current one.
    followCursorHorizontally(ed);
    EXPECT_EQ(ws.leftColumn[first], c.expLeft);
    EXPECT_EQ(ws.leftColumn[second], c.expLeft);
  }
}

// A line outside the view is put on row 12: for index 33 the top becomes 33 - 11 = 22. Index 4 has
// too few lines above it, so the top stops at 0 and the row is 5. A column outside the view gets a
// left column 39 lower, 200 giving 161, held between 1 and 178.
TEST(CursorMovement, BringCursorIntoViewAfterAJump) {
  const struct {
    const char* what;
    int top, cursor, col, left;  // lines counted from 0
    int expTop, expRow, expLeft;
  } cases[] = {
      {"in view: only the row follows", 10, 30, 5, 1, 10, 21, 1},
      {"last row of the view", 10, 32, 5, 1, 10, 23, 1},
      {"below the view: centred", 10, 33, 5, 1, 22, 12, 1},
      {"above the view: centred", 50, 20, 5, 1, 9, 12, 1},
      {"near the start: as far as the text allows", 50, 4, 5, 1, 0, 5, 1},
      {"column right of the view", 0, 0, 200, 1, 0, 1, 161},
      {"column on the end-mark column", 0, 0, 80, 1, 0, 1, 41},
      {"column on the last text column", 0, 0, 79, 1, 0, 1, 1},
      {"column far right is limited", 0, 0, 250, 1, 0, 1, 178},
      {"column left of the view", 0, 0, 10, 50, 0, 1, 1},
      {"column left of the view, further right", 0, 0, 100, 150, 0, 1, 61},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TextFixture f(numbered(100));
    WindowState& ws = f.ed().window;
    f.place(c.top, 1, c.col, c.left);
    // Only the line is replaced, as after a jump; the row still says 1 and disagrees with it until
    // the call below. That is why even a line already in view needs its row worked out, index 30
    // under top 10 giving row 21.
    ws.cursorLine[f.w()] = f.lines[static_cast<size_t>(c.cursor)];
    bringCursorIntoView(f.ed());
    EXPECT_EQ(f.indexOf(ws.topLine[f.w()]), c.expTop);
    EXPECT_EQ(ws.cursorRow[f.w()], c.expRow);
    EXPECT_EQ(ws.leftColumn[f.w()], c.expLeft);
    EXPECT_TRUE(f.viewConsistent());
  }
}

// Through the keyboard, the main loop and the display.
TEST(CursorMovement, KeysMoveTheCursorAndTheScreenFollows) {
  TextFixture f(numbered(40));
  std::string longLine(100, 'a');
  longLine[79] = 'Z';  // column 80
  putLine(f.ed(), longLine, f.lines[21]);
  // Puts the cursor on the long line, index 21, in the last column that shows without scrolling.
  // Row 22 is also the row from which a step down scrolls.
  f.place(0, 22, 79);
  f.h.runUntilIdle();

  // From column 79 one step right scrolls the view by one column.
  f.h.keys("<Right>");
  f.h.runUntilIdle();
  const WindowState& ws = f.ed().window;
  EXPECT_EQ(ws.cursorCol[f.w()], 80);
  EXPECT_EQ(ws.leftColumn[f.w()], 2);
  // With left column 2, text column 80 falls on screen column 79. The text starts on screen row 3,
  // so text row 22 is screen row 24, and the string index is one less than the column.
  EXPECT_EQ(f.h.row(24)[78], 'Z');  // text row 22, screen column 79

  // Down from row 22 scrolls the rows up; the cursor stays on row 22.
  f.h.keys("<Home><Down>");
  f.h.runUntilIdle();
  EXPECT_EQ(f.indexOf(ws.topLine[f.w()]), 1);
  EXPECT_EQ(ws.cursorRow[f.w()], 22);
  EXPECT_EQ(ws.leftColumn[f.w()], 1);
  EXPECT_EQ(f.h.row(3).substr(0, 7), "line 2 ");
  EXPECT_EQ(f.h.row(25).substr(0, 8), "line 24 ");
  EXPECT_EQ(f.h.row(2).substr(31, 8), "Line 23 ");
}

}  // namespace
}  // namespace brim
