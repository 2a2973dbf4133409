#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "block/block_highlight.h"
#include "screen/key_queue.h"
#include "screen/screen_image.h"
#include "support/harness.h"
#include "support/state_setup.h"
#include "text/line_references.h"
#include "text/line_store.h"
#include "window/block_highlight.h"
#include "window/display.h"
#include "window/status_line.h"
#include "window/views.h"
#include "window/window_fixture.h"
#include "window/window_records.h"
#include "window/window_view.h"

namespace brim {
namespace {

using test::HeadlessEditor;
using test::layOutWindows;
using test::numberedLines;
using test::setText;
using test::shareText;

constexpr uint8_t NORMAL = 0x0E;
constexpr uint8_t BLOCK = 0x1E;
constexpr uint8_t ACTIVE_STATUS = 0x3F;
constexpr uint8_t STATUS = 0x30;
const char HARD_END = static_cast<char>(0xAE);

// An 80-column row with the given texts at their columns.
std::string rowWith(const std::vector<std::pair<int, std::string>>& fields) {
  std::string row(80, ' ');
  for (const auto& [col, text] : fields) row.replace(static_cast<size_t>(col - 1), text.size(), text);
  return row;
}

// Attributes of a row as runs of (count, attribute).
std::vector<uint8_t> runs(const std::vector<std::pair<int, uint8_t>>& parts) {
  std::vector<uint8_t> row;
  for (const auto& [count, attr] : parts) row.insert(row.end(), static_cast<size_t>(count), attr);
  return row;
}

std::string padded(const std::string& text, char mark) {
  std::string row = text;
  row.resize(79, ' ');
  return row + mark;
}

std::string eotRow() { return std::string(79, ' ') + "."; }

// A started editor without the file-name answer start-up queues (the main
// loop's file question is not run here), so only the test's keys wait; the
// first full pass, which that answer cut short, has been made.
struct Started {
  HeadlessEditor h;
  Editor& ed;
  WindowSlot w;
  explicit Started(const std::string& tail = "") : h(), ed((h.start(tail), *h.ed)), w(ed.window.currentWindow) {
    flushKeyQueue(ed);
    EXPECT_TRUE(updateDisplay(ed));
  }
  WindowState& ws() { return ed.window; }
};

TEST(StatusLine, ModifiedLinkedWindowTwelveInTallMode) {
  Started s("/E");
  ASSERT_EQ(s.ed.screen.display.screenRows, 50);
  std::vector<int> heights(12, 3);
  heights.push_back(13);
  const auto w = layOutWindows(s.ed, heights);
  WindowState& ws = s.ws();
  test::nameText(s.ed, w[2], "C:\\ALPHA\\BRAVO\\CHARLIE\\DELTA\\ECHO\\FOX.TXT");  // 41 characters
  test::nameText(s.ed, w[12], "C:\\A.TXT");
  shareText(s.ed, w[2], w[11]);
  markModified(s.ed, w[11]);
  ws.cursorLineNo[w[11]] = 4567;
  ws.cursorCol[w[11]] = 123;
  ws.insertMode[w[11]] = FALSE_FLAG;
  ws.indentMode[w[11]] = FALSE_FLAG;
  s.ed.control.marginReleaseWindow = w[2];
  s.ed.control.marginReleaseLine = ws.cursorLine[w[2]];

  for (WindowSlot v : w) drawStatusLine(s.ed, v);

  EXPECT_EQ(ws.topRow[w[11]], 35);
  EXPECT_EQ(s.h.row(35), rowWith({{1, "12\x1E"},
                                  {5, "<< Linked to window 3 >>"},
                                  {32, "Line 4567"},
                                  {42, "Col 123"},
                                  {51, "Over"},
                                  {65, "Wrap"},
                                  {73, "Save"}}));
  EXPECT_EQ(s.h.attrs(35), runs({{80, STATUS}}));

  // The window linked to comes first, so it shows the end of the name.
  EXPECT_EQ(s.h.row(8), rowWith({{1, "3 \x1E"},
                                 {5, "CHARLIE\\DELTA\\ECHO\\FOX.TXT"},
                                 {32, "Line 0"},
                                 {42, "Col 1"},
                                 {51, "Insert"},
                                 {58, "Indent"},
                                 {65, "MargRel"},
                                 {73, "Save"}}));
  EXPECT_EQ(
      s.h.row(38),
      rowWith(
          {{1, "13:"}, {5, "C:\\A.TXT"}, {32, "Line 0"}, {42, "Col 1"}, {51, "Insert"}, {58, "Indent"}, {65, "Wrap"}}));
  EXPECT_EQ(s.h.attrs(2), runs({{80, ACTIVE_STATUS}}));
}

// A large text's line numbers take the label's room, right-aligned at
// column 40; column 41 stays blank before "Col". Drawn from the longest
// down, so that a shorter number leaves nothing of a longer one behind.
TEST(StatusLine, LineNumbersOfEveryWidth) {
  Started s("/L");
  const std::pair<int, const char*> cases[] = {
      {100000000, "100000000 Col "},  // the most lines a large store can make
      {99999999, " 99999999 Col "},  {12345678, " 12345678 Col "}, {1234567, "L 1234567 Col "},
      {123456, "Ln 123456 Col "},    {12345, "Ln  12345 Col "},    {10000, "Ln  10000 Col "},
      {9999, "Line 9999 Col "},      {123, "Line 123  Col "},      {1, "Line 1    Col "},
      {0, "Line 0    Col "},         {12345678, " 12345678 Col "},
  };
  const int row = s.ws().topRow[s.w];
  for (const auto& [number, shown] : cases) {
    setCursorLineNumber(s.ed, s.w, number);
    drawStatusLine(s.ed, s.w);
    EXPECT_EQ(s.h.row(row).substr(31, 14), shown) << number;
    EXPECT_EQ(s.h.row(row).substr(45, 1), "1") << "the column number follows";
  }
}

// Names as the host spells them: typed letter case and aliases replaced,
// a name of a file not made yet as typed, and nothing for a window still
// waiting for its file.
TEST(StatusLine, NamesInTheirHostSpelling) {
  Started s;
  s.h.dir.write("Project Notes/ReadMe.md", "x");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"C:\\PROJEC~1\\README.MD", "C:\\Project Notes\\ReadMe.md"},
      {"C:\\project notes\\New.txt", "C:\\Project Notes\\New.txt"},
      {"C:\\NODIR\\X.TXT", "C:\\NODIR\\X.TXT"},
      {"NONAME", "NONAME"},
      {"", ""},
  };
  for (const auto& [name, shown] : cases) {
    s.ws().fileName[s.w] = name;  // as stored, unlike a file command would name it
    drawStatusLine(s.ed, s.w);
    EXPECT_EQ(s.h.row(2).substr(4, 27), shown + std::string(27 - shown.size(), ' ')) << name;
  }
}

TEST(TextRows, EndMarksAndRowsPastTheText) {
  Started s;
  const auto lines = setText(s.ed, s.w, {"abc", "", "", "xyz"});
  setLineFlags(s.ed, LineFlag::softEnd, lines[1]);
  setLineFlags(s.ed, LineFlag::softEnd, lines[3]);
  ASSERT_TRUE(updateDisplay(s.ed));

  EXPECT_EQ(s.h.row(3), padded("abc", HARD_END));
  EXPECT_EQ(s.h.row(4), std::string(80, ' '));
  EXPECT_EQ(s.h.row(5), padded("", HARD_END));
  EXPECT_EQ(s.h.row(6), padded("xyz", ' '));
  for (int r = 7; r <= 25; ++r) EXPECT_EQ(s.h.row(r), eotRow()) << r;
  for (int r = 3; r <= 25; ++r) EXPECT_EQ(s.h.attrs(r), runs({{80, NORMAL}})) << r;
}

// A pass leaves alone a row that still shows what it is drawn from, but
// any other write to the row, a changed line or a moved view makes it
// draw again.
TEST(TextRows, UnchangedRowsAreSkippedUntilSomethingChangesThem) {
  Started s;
  const auto lines = setText(s.ed, s.w, numberedLines(30));
  ASSERT_TRUE(updateDisplay(s.ed));
  const uint64_t before = s.h.machine->cellWrites();
  ASSERT_TRUE(updateDisplay(s.ed));
  EXPECT_EQ(s.h.machine->cellWrites(), before);

  writeScreenLine(s.ed, std::string(80, '#'), 5, NORMAL);
  ASSERT_TRUE(updateDisplay(s.ed));
  EXPECT_EQ(s.h.row(5), padded("line 3", HARD_END));

  putLine(s.ed, "changed", lines[5]);
  ASSERT_TRUE(updateDisplay(s.ed));
  EXPECT_EQ(s.h.row(8), padded("changed", HARD_END));

  setLineFlags(s.ed, LineFlag::softEnd, lines[6]);
  ASSERT_TRUE(updateDisplay(s.ed));
  EXPECT_EQ(s.h.row(9), padded("line 7", ' '));

  setLeftColumn(s.ed, s.w, 3);
  ASSERT_TRUE(updateDisplay(s.ed));
  EXPECT_EQ(s.h.row(3), padded("ne 1", HARD_END));
}

TEST(TextRows, LongLinesAndHorizontalScroll) {
  std::string letters;
  for (int i = 0; i < 120; ++i) letters += static_cast<char>('a' + i % 26);
  const struct {
    int length;
    int leftColumn;
    std::string shown;
    char mark;
  } cases[] = {
      {120, 1, letters.substr(0, 79), '+'},
      {120, 42, letters.substr(41, 79), HARD_END},  // exactly 79 visible: the end shows
      {120, 41, letters.substr(40, 79), '+'},
      {79, 1, letters.substr(0, 79), HARD_END},
      {80, 1, letters.substr(0, 79), '+'},
      {10, 11, "", HARD_END},  // the view starts just behind the end
      {10, 42, "", HARD_END},
  };
  for (const auto& c : cases) {
    Started s;
    const auto lines = setText(s.ed, s.w, {letters.substr(0, static_cast<size_t>(c.length))});
    setLeftColumn(s.ed, s.w, c.leftColumn);
    drawTextRow(s.ed, s.w, lines[0], 3);
    EXPECT_EQ(s.h.row(3), padded(c.shown, c.mark)) << c.length << " at " << c.leftColumn;
  }
}

// Five lines; the block is set on lines 2 to 4 from column 5 to 10.
struct BlockCase {
  const char* name;
  Flag lineMode;
  Flag columnMode;
  Flag hidden;
  int leftColumn;
  std::vector<std::vector<uint8_t>> rows;  // attributes of screen rows 3..7
};

TEST(TextRows, BlockColouring) {
  const auto normal = runs({{80, NORMAL}});
  const auto block = runs({{80, BLOCK}});
  const BlockCase cases[] = {
      {"stream",
       0,
       0,
       0,
       1,
       {normal, runs({{4, NORMAL}, {76, BLOCK}}), block, runs({{9, BLOCK}, {71, NORMAL}}), normal}},
      {"stream scrolled",
       0,
       0,
       0,
       3,
       {normal, runs({{2, NORMAL}, {78, BLOCK}}), block, runs({{7, BLOCK}, {73, NORMAL}}), normal}},
      {"stream hidden", 0, 0, -1, 1, {normal, normal, normal, normal, normal}},
      {"line", -1, 0, 0, 1, {normal, block, block, block, normal}},
      {"column",
       0,
       -1,
       0,
       1,
       {normal, runs({{4, NORMAL}, {5, BLOCK}, {71, NORMAL}}), runs({{4, NORMAL}, {5, BLOCK}, {71, NORMAL}}),
        runs({{4, NORMAL}, {5, BLOCK}, {71, NORMAL}}), normal}},
      {"column at 8",
       0,
       -1,
       0,
       8,
       {normal, runs({{2, BLOCK}, {78, NORMAL}}), runs({{2, BLOCK}, {78, NORMAL}}), runs({{2, BLOCK}, {78, NORMAL}}),
        normal}},
      {"column at 12", 0, -1, 0, 12, {normal, normal, normal, normal, normal}},
  };
  for (const auto& c : cases) {
    Started s;
    const auto lines = setText(s.ed, s.w, std::vector<std::string>(5, std::string(100, 'x')));
    BlockMark& b = s.ed.block;
    test::setBlockKind(s.ed, c.lineMode != FALSE_FLAG, c.columnMode != FALSE_FLAG);
    test::markBlockAt(s.ed, lines[1], 5, lines[3], 10);
    ASSERT_FALSE(b.blockHidden) << c.name;
    ASSERT_TRUE(b.blockMarksStale) << c.name;
    ASSERT_TRUE(applyBlockHighlight(s.ed)) << c.name;
    EXPECT_FALSE(b.blockMarksStale) << c.name;
    b.blockHidden = c.hidden;  // a hidden block keeps its flags but shows none
    setLeftColumn(s.ed, s.w, c.leftColumn);
    ASSERT_TRUE(updateDisplay(s.ed)) << c.name;
    for (int r = 0; r < 5; ++r) EXPECT_EQ(s.h.attrs(3 + r), c.rows[static_cast<size_t>(r)]) << c.name << " row " << r;
  }
}

TEST(BlockHighlight, MarksOnlyAStaleShownBlockAndGivesWay) {
  Started s;
  const auto lines = setText(s.ed, s.w, numberedLines(6));
  BlockMark& b = s.ed.block;
  auto marked = [&] {
    std::vector<bool> m;
    for (LineHandle h : lines) m.push_back((lineFlags(s.ed, h) & LineFlag::inBlock) != 0);
    return m;
  };
  b.blockBeginLine = lines[1];
  b.blockEndLine = lines[3];
  b.blockHidden = FALSE_FLAG;
  b.blockMarksStale = FALSE_FLAG;
  EXPECT_TRUE(applyBlockHighlight(s.ed));  // not stale: nothing to do
  EXPECT_EQ(marked(), std::vector<bool>(6, false));

  markBlockStale(b);
  s.h.machine->pushKey({'x', 0}, 1);  // arrives after the first line
  EXPECT_FALSE(applyBlockHighlight(s.ed));
  EXPECT_TRUE(b.blockMarksStale);
  EXPECT_EQ(marked(), (std::vector<bool>{false, true, false, false, false, false}));

  static_cast<void>(nextKeyByte(s.ed));
  EXPECT_TRUE(applyBlockHighlight(s.ed));
  EXPECT_FALSE(b.blockMarksStale);
  EXPECT_EQ(marked(), (std::vector<bool>{false, true, true, true, false, false}));

  // Cleared from the top line both ways, in every window's text.
  for (LineHandle h : lines) orLineFlags(s.ed, LineFlag::inBlock | LineFlag::softEnd, h);
  restoreView(s.ed, s.w, WindowView{lines[3], lines[3], 1, 1});
  clearBlockHighlight(s.ed);
  EXPECT_EQ(marked(), std::vector<bool>(6, false));
  EXPECT_EQ(lineFlags(s.ed, lines[0]), LineFlag::softEnd);
}

TEST(Redraw, GivesWayToAKeyAndCompletesLater) {
  Started s;
  const auto lines = setText(s.ed, s.w, numberedLines(30));
  WindowState& ws = s.ws();
  setCursorLine(s.ed, s.w, lines[4], 99);
  ws.cursorRow[s.w] = 5;
  setScreenWriteMode(s.ed, WRITE_ALL_ROWS);
  const std::string oldRow3 = s.h.row(3);
  const std::string oldStatus = s.h.row(2);

  // A key already waiting: only the cursor row (and the prompt line) are drawn.
  s.h.machine->pushKey({'x', 0});
  EXPECT_FALSE(updateDisplay(s.ed));
  EXPECT_EQ(s.h.row(7), padded("line 5", HARD_END));
  EXPECT_EQ(s.h.row(3), oldRow3);
  EXPECT_EQ(s.h.row(2), oldStatus);
  EXPECT_EQ(s.ed.screen.screenWriteMode, WRITE_ALL_ROWS);
  static_cast<void>(nextKeyByte(s.ed));

  // A key that arrives a few polls into the pass stops it between rows.
  s.h.machine->pushKey({'x', 0}, 6);
  EXPECT_FALSE(updateDisplay(s.ed));
  EXPECT_EQ(s.h.row(3), padded("line 1", HARD_END));
  EXPECT_EQ(s.h.row(25), eotRow());
  EXPECT_EQ(s.h.row(2), oldStatus);
  int drawn = 3;
  while (drawn <= 25 && s.h.row(drawn) == padded("line " + std::to_string(drawn - 2), HARD_END)) ++drawn;
  EXPECT_LT(drawn, 25);
  for (int r = drawn; r <= 25; ++r) {
    EXPECT_NE(s.h.row(r), padded("line " + std::to_string(r - 2), HARD_END)) << r;
  }
  static_cast<void>(nextKeyByte(s.ed));

  EXPECT_TRUE(updateDisplay(s.ed));
  for (int r = 3; r <= 25; ++r) EXPECT_EQ(s.h.row(r), padded("line " + std::to_string(r - 2), HARD_END)) << r;
  EXPECT_NE(s.h.row(2).find("Line 99"), std::string::npos);
  EXPECT_EQ(s.ed.screen.screenWriteMode, WRITE_CHANGED_ROWS);
}

TEST(Redraw, AbortInterruptsAndNonInterruptibleRedrawsRunThrough) {
  Started s;
  setText(s.ed, s.w, numberedLines(30));
  s.ed.control.abortRequested = TRUE_FLAG;
  EXPECT_FALSE(updateDisplay(s.ed));
  EXPECT_EQ(s.h.row(3), padded("line 1", HARD_END));  // the cursor row comes first
  EXPECT_NE(s.h.row(4), padded("line 2", HARD_END));

  s.ed.control.interruptibleRedraw = FALSE_FLAG;
  s.h.machine->pushKey({'x', 0});
  EXPECT_TRUE(updateDisplay(s.ed));
  EXPECT_EQ(s.h.row(25), padded("line 23", HARD_END));
  EXPECT_EQ(s.h.machine->keysWaiting(), 1u);  // nobody looked at the keyboard
}

TEST(Redraw, CurrentWindowFirstAndAnInterruptionEndsThePassAfterAWindow) {
  Started s;
  const auto w = layOutWindows(s.ed, {12, 12});  // rows 2-13 and 14-25
  setText(s.ed, w[0], numberedLines(30));
  setText(s.ed, w[1], {"second"});
  test::makeCurrent(s.ed, w[1]);
  // One poll before each of the 11 rows of the current window; the key
  // waits when the next window is about to begin.
  s.h.machine->pushKey({'x', 0}, 11);
  EXPECT_FALSE(updateDisplay(s.ed));
  EXPECT_EQ(s.h.row(15), padded("second", HARD_END));
  EXPECT_EQ(s.h.row(25), eotRow());
  EXPECT_NE(s.h.row(14).find("2 :"), std::string::npos);
  EXPECT_EQ(s.h.attrs(14), runs({{80, ACTIVE_STATUS}}));
  EXPECT_NE(s.h.row(3), padded("line 1", HARD_END));
  static_cast<void>(nextKeyByte(s.ed));

  EXPECT_TRUE(updateDisplay(s.ed));
  EXPECT_EQ(s.h.row(3), padded("line 1", HARD_END));
  EXPECT_EQ(s.h.row(13), padded("line 11", HARD_END));
  EXPECT_EQ(s.h.attrs(2), runs({{80, STATUS}}));
}

TEST(Redraw, RedrawScreenWritesEveryRowWithoutGivingWay) {
  Started s;
  setText(s.ed, s.w, numberedLines(30));
  s.h.machine->pushKey({'x', 0});
  ASSERT_TRUE(keyAvailable(s.ed));
  const uint64_t before = s.h.machine->cellWrites();
  redrawScreen(s.ed);
  EXPECT_GE(s.h.machine->cellWrites() - before, 25u * 80u);
  EXPECT_EQ(s.h.row(25), padded("line 23", HARD_END));
  EXPECT_EQ(s.ed.screen.screenWriteMode, WRITE_CHANGED_ROWS);
}

TEST(Redraw, BeforeTheFirstWindowOnlyThePromptLineIsDrawn) {
  HeadlessEditor h;
  Editor& ed = *h.ed;
  createScreenImage(ed);
  ed.prompt.promptText = "notice";
  redrawScreen(ed);
  EXPECT_TRUE(updateDisplay(ed));
  EXPECT_EQ(h.row(1), padded("notice", ' '));
  EXPECT_EQ(h.row(2), std::string(80, ' '));
}

TEST(Views, FollowCursorPlacesTheCursorOnceWithTheWindowsShape) {
  Started s;
  const auto lines = setText(s.ed, s.w, numberedLines(10));
  WindowState& ws = s.ws();
  setCursor(s.ed, s.w, lines[3], 10);
  ws.cursorRow[s.w] = 4;
  test::setInsertMode(s.ed, s.w, false);
  s.ed.control.cursorNeedsPlacing = TRUE_FLAG;
  followCursor(s.ed);
  EXPECT_FALSE(s.ed.control.cursorNeedsPlacing);
  EXPECT_EQ(s.h.machine->cursorRow(), 5);  // screen row 6, counted from 0
  EXPECT_EQ(s.h.machine->cursorCol(), 9);
  EXPECT_TRUE(s.h.machine->cursorVisible());
  EXPECT_EQ(s.h.machine->cursorStartLine(), 0);  // overwrite: a block cursor
  EXPECT_EQ(s.h.row(6), padded("line 4", HARD_END));

  // Without a request the cursor stays where it is.
  setCursorColumn(s.ed, s.w, 3);
  setInsertMode(s.ed, s.w, true);  // the toggle would ask for the cursor to be placed
  followCursor(s.ed);
  EXPECT_EQ(s.h.machine->cursorCol(), 9);
  s.ed.control.cursorNeedsPlacing = TRUE_FLAG;
  followCursor(s.ed);
  EXPECT_EQ(s.h.machine->cursorCol(), 2);
  EXPECT_EQ(s.h.machine->cursorStartLine(), s.ed.screen.display.cursorStartLine);
}

TEST(Views, RecountLineNumbersOfEveryWindowOrNoneWhenAKeyWaits) {
  Started s;
  const auto w = layOutWindows(s.ed, {12, 12});
  const auto lines = setText(s.ed, w[0], numberedLines(10));
  shareText(s.ed, w[0], w[1]);
  WindowState& ws = s.ws();
  ws.cursorLine[w[0]] = lines[6];
  ws.cursorRow[w[0]] = 7;
  ws.cursorLine[w[1]] = lines[2];
  ws.cursorRow[w[1]] = 3;

  s.h.machine->pushKey({'x', 0});
  EXPECT_FALSE(recountLineNumbers(s.ed));
  EXPECT_EQ(ws.cursorLineNo[w[0]], 0);
  EXPECT_EQ(ws.cursorLineNo[w[1]], 0);
  static_cast<void>(nextKeyByte(s.ed));

  EXPECT_TRUE(recountLineNumbers(s.ed));
  EXPECT_EQ(ws.cursorLineNo[w[0]], 7);
  EXPECT_EQ(ws.cursorLineNo[w[1]], 3);
  EXPECT_NE(s.h.row(2).find("Line 7"), std::string::npos);
  EXPECT_NE(s.h.row(14).find("Line 3"), std::string::npos);
}

TEST(Views, ResyncKeepsTheCursorLineInView) {
  // A window of 4 text rows over 10 lines; line numbers from 1.
  const struct {
    const char* name;
    int top;
    int cursor;
    int expectTop;
    int expectCursor;
    int expectRow;
  } cases[] = {
      {"cursor on the top line", 3, 3, 3, 3, 1},    {"cursor within the window", 1, 3, 1, 3, 3},
      {"cursor on the last row", 1, 4, 1, 4, 4},    {"cursor below the window scrolls the view", 1, 8, 5, 8, 4},
      {"cursor on the last line", 2, 10, 7, 10, 4}, {"cursor above the top line goes to the top", 5, 2, 5, 5, 1},
  };
  for (const auto& c : cases) {
    Started s;
    const auto w = layOutWindows(s.ed, {5, 19});
    const auto lines = setText(s.ed, w[0], numberedLines(10));
    shareText(s.ed, w[0], w[1]);
    WindowState& ws = s.ws();
    ws.topLine[w[0]] = lines[static_cast<size_t>(c.top - 1)];
    ws.cursorLine[w[0]] = lines[static_cast<size_t>(c.cursor - 1)];
    ws.cursorRow[w[0]] = 2;  // stale
    // The second, taller window: its cursor line is brought in by counting.
    ws.topLine[w[1]] = lines[0];
    ws.cursorLine[w[1]] = lines[9];
    ws.cursorRow[w[1]] = 1;
    resyncViews(s.ed);
    EXPECT_EQ(ws.topLine[w[0]], lines[static_cast<size_t>(c.expectTop - 1)]) << c.name;
    EXPECT_EQ(ws.cursorLine[w[0]], lines[static_cast<size_t>(c.expectCursor - 1)]) << c.name;
    EXPECT_EQ(ws.cursorRow[w[0]], c.expectRow) << c.name;
    EXPECT_EQ(ws.topLine[w[1]], lines[0]) << c.name;
    EXPECT_EQ(ws.cursorRow[w[1]], 10) << c.name;
  }
}

// What the display last wrote is what video memory holds, cell for cell:
// the changed-rows pass relies on it.
void shadowIsTheScreen(Started& s) {
  const ScreenImage& img = s.ed.screen.image;
  for (int r = 1; r <= 25; ++r) {
    const size_t pos = static_cast<size_t>(r - 1) * 80;
    EXPECT_EQ(img.screenChars.substr(pos, 80), s.h.row(r)) << "row " << r;
    const std::string a = img.screenAttrs.substr(pos, 80);
    EXPECT_EQ(std::vector<uint8_t>(a.begin(), a.end()), s.h.attrs(r)) << "row " << r;
  }
}

TEST(Views, ShiftingRowsScrollsTheWindowAndDrawsTheNewRow) {
  Started s;
  const auto lines = setText(s.ed, s.w, numberedLines(40));
  WindowState& ws = s.ws();
  ws.topLine[s.w] = lines[1];
  ws.cursorLine[s.w] = lines[1];
  ASSERT_TRUE(updateDisplay(s.ed));

  // The view moved up one line: row 3 gets the new top line, the rest
  // is the old picture moved down.
  ws.topLine[s.w] = lines[0];
  ws.cursorLine[s.w] = lines[0];
  shiftRowsDown(s.ed);
  shadowIsTheScreen(s);
  EXPECT_EQ(s.h.row(2).substr(0, 3), "1 :");  // the status line stays put
  EXPECT_EQ(s.h.row(3), padded("line 1", HARD_END));
  EXPECT_EQ(s.h.row(4), padded("line 2", HARD_END));
  EXPECT_EQ(s.h.row(25), padded("line 23", HARD_END));

  // And back: the bottom row is the line textHeight - cursorRow below the
  // cursor line.
  restoreView(s.ed, s.w, {lines[1], lines[5], 5, ws.cursorCol[s.w]});
  setScreenWriteMode(s.ed, WRITE_CHANGED_ROWS);
  shiftRowsUp(s.ed);
  shadowIsTheScreen(s);
  EXPECT_EQ(s.h.row(3), padded("line 2", HARD_END));
  EXPECT_EQ(s.h.row(24), padded("line 23", HARD_END));
  EXPECT_EQ(s.h.row(25), padded("line 24", HARD_END));

  // Near the end of the text the new bottom row is past it.
  restoreView(s.ed, s.w, {lines[20], lines[39], 20, ws.cursorCol[s.w]});
  shiftRowsUp(s.ed);
  EXPECT_EQ(s.h.row(25), eotRow());
  shadowIsTheScreen(s);

  // The pass after the shifts, writing only rows the shadow says changed,
  // leaves the screen a full redraw would.
  ASSERT_TRUE(updateDisplay(s.ed));
  const std::vector<std::string> shown = [&] {
    std::vector<std::string> rows;
    for (int r = 1; r <= 25; ++r) rows.push_back(s.h.row(r));
    return rows;
  }();
  redrawScreen(s.ed);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(s.h.row(r), shown[static_cast<size_t>(r - 1)]) << "row " << r;
}

}  // namespace
}  // namespace brim
