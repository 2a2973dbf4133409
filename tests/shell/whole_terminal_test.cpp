// The whole-terminal mode (/W) on the headless machine: the screen of the
// display's size, the windows laid out again when it is resized, and sizes
// too small to use.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "file/file_commands.h"
#include "prompt/waits.h"
#include "screen/screen_image.h"
#include "support/harness.h"
#include "support/invariants.h"
#include "text/line_store.h"
#include "window/window_commands.h"
#include "window/window_records.h"
#include "window/window_view.h"

namespace brim {
namespace {

using test::HeadlessEditor;

size_t at(WindowSlot w) { return static_cast<size_t>(w); }

HeadlessSettings displayOf(int rows, int columns) {
  HeadlessSettings s;
  s.displayRows = rows;
  s.displayColumns = columns;
  return s;
}

std::string messageFile() {
  std::ifstream in(std::filesystem::path(BRIM_SOURCE_DIR) / "data" / "BRIMLOCK.MSG", std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Lines "line 1" .. "line n", CR LF between them.
std::string numberedText(int n) {
  std::string text;
  for (int i = 1; i <= n; ++i) text += "line " + std::to_string(i) + "\r\n";
  return text;
}

// The windows in screen order.
std::vector<WindowSlot> ringOrder(const Editor& ed) {
  std::vector<WindowSlot> ring;
  WindowSlot w = ed.window.firstWindow;
  do {
    ring.push_back(w);
    w = ed.window.ringNext[at(w)];
  } while (w != ed.window.firstWindow);
  return ring;
}

std::vector<int> heights(const Editor& ed) {
  std::vector<int> h;
  for (WindowSlot w : ringOrder(ed)) h.push_back(ed.window.bottomRow[at(w)] - ed.window.topRow[at(w)] + 1);
  return h;
}

// Start as the program does: the first window reads the file the tail
// names before the first turn.
void startEditor(HeadlessEditor& h, const std::string& tail) {
  h.start(tail);
  Editor& ed = *h.ed;
  for (int tries = 0; tries < 3 && ed.window.fileName[at(ed.window.currentWindow)].empty(); ++tries) readFile(ed);
  h.runUntilIdle();
}

void expectConsistent(const Editor& ed, const std::string& when) {
  EXPECT_EQ(test::windowViolation(ed), "") << when;
  EXPECT_EQ(test::storeViolation(ed), "") << when;
}

TEST(WholeTerminal, ScreenTakesTheDisplaySize) {
  const std::string longLine(250, 'x');
  for (int rows : {4, 24, 40, 61}) {
    for (int columns : {80, 120, 200}) {
      const std::string size = std::to_string(rows) + "x" + std::to_string(columns);
      HeadlessEditor h(displayOf(rows, columns));
      h.dir.write("T.TXT", longLine + "\r\nshort\r\n");
      startEditor(h, "T.TXT /W");
      const DisplayValues& d = h.ed->screen.display;
      ASSERT_EQ(d.screenRows, rows) << size;
      ASSERT_EQ(d.screenColumns, columns) << size;
      EXPECT_EQ(d.lastColumn, columns - 1) << size;
      EXPECT_EQ(h.machine->textRows(), rows) << size;
      EXPECT_EQ(h.machine->videoColumns(), columns) << size;
      EXPECT_EQ(h.ed->shell.defaultRightMargin, columns - 1) << size;
      const WindowSlot w = h.ed->window.currentWindow;
      EXPECT_EQ(h.ed->window.topRow[at(w)], 2) << size;
      EXPECT_EQ(h.ed->window.bottomRow[at(w)], rows) << size;

      // The status line spans the width in its colour.
      const std::vector<uint8_t> status = h.attrs(2);
      ASSERT_EQ(status.size(), static_cast<size_t>(columns)) << size;
      EXPECT_EQ(status.back(), d.activeStatusAttr) << size;
      EXPECT_EQ(h.row(2).substr(31, 4), "Line") << size;
      // A long line fills columns - 1 cells and shows the continuation mark.
      const std::string first = h.row(3);
      EXPECT_EQ(first, std::string(static_cast<size_t>(columns - 1), 'x') + "+") << size;
      if (rows > 4) {
        const std::string second = h.row(4);
        EXPECT_EQ(second.substr(0, 6), "short ") << size;
        EXPECT_EQ(static_cast<uint8_t>(second.back()), 0xAE) << size;  // the hard end in the last column
        EXPECT_EQ(h.row(rows), std::string(static_cast<size_t>(columns - 1), ' ') + ".") << size;
      }
      // Typing at the end of the long line scrolls it so the cursor is on
      // the last text column.
      h.keys("<End>");
      h.runUntilIdle();
      EXPECT_EQ(h.machine->cursorRow(), 2) << size;
      EXPECT_LE(h.machine->cursorCol(), columns - 2) << size;
      expectConsistent(*h.ed, size);
    }
  }
}

TEST(WholeTerminal, SwitchIsFoundAnywhereAndReplacesTheTallMode) {
  const struct {
    const char* tail;
    bool whole;
  } cases[] = {
      {"/W", true}, {"/w", true}, {"T.TXT/W", true}, {"/E /W", true}, {"/W/E", true}, {"/E", false}, {"", false},
  };
  for (const auto& c : cases) {
    HeadlessEditor h(displayOf(61, 120));
    h.start(c.tail);
    const DisplayValues& d = h.ed->screen.display;
    EXPECT_EQ(h.ed->shell.wholeTerminal != 0, c.whole) << c.tail;
    if (c.whole) {
      EXPECT_EQ(h.ed->shell.tallScreen, 0) << c.tail;
      EXPECT_EQ(d.screenRows, 61) << c.tail;
      EXPECT_EQ(d.screenColumns, 120) << c.tail;
      // Slots for the tallest screen the display may grow to.
      EXPECT_EQ(h.ed->shell.maxWindowIndex, (SIZED_MAX_ROWS - 1) / 3 - 1) << c.tail;
    } else {
      EXPECT_EQ(d.screenColumns, 80) << c.tail;
      EXPECT_EQ(d.screenRows, h.ed->shell.tallScreen ? 50 : 25) << c.tail;
    }
  }
}

TEST(WholeTerminal, DisplayLargerThanTheLimitsIsCut) {
  HeadlessEditor h(displayOf(400, 900));
  h.start("/W");
  EXPECT_EQ(h.ed->screen.display.screenRows, SIZED_MAX_ROWS);
  EXPECT_EQ(h.ed->screen.display.screenColumns, SIZED_MAX_COLUMNS);
}

TEST(WholeTerminal, WithoutTheSwitchAResizeChangesNothing) {
  HeadlessEditor h(displayOf(25, 80));
  h.dir.write("T.TXT", numberedText(30));
  startEditor(h, "T.TXT");
  const std::string before = h.row(25);
  h.machine->resize(40, 120);
  h.keys("<Down>");
  h.runUntilIdle();
  EXPECT_EQ(h.ed->screen.display.screenRows, 25);
  EXPECT_EQ(h.ed->screen.display.screenColumns, 80);
  EXPECT_EQ(h.machine->videoColumns(), 80);
  EXPECT_EQ(h.row(25), before);
}

// The list box keeps its distance from the right edge.
TEST(WholeTerminal, ListBoxStaysAtTheRightEdge) {
  for (int columns : {80, 120, 200}) {
    HeadlessEditor h(displayOf(30, columns));
    h.dir.write("A.TXT", "a\r\n");
    std::string boxTop;
    std::string boxEntry;
    h.machine->onStarved = [&](HeadlessMachine& m) {
      if (!boxTop.empty()) return;
      boxTop = m.rowText(4);
      boxEntry = m.rowText(5);
      m.pushKey({0x1B, 0x01});
      m.pushKey({0x1B, 0x01});
    };
    startEditor(h, "*.* /W");
    ASSERT_EQ(boxTop.size(), static_cast<size_t>(columns));
    const size_t left = static_cast<size_t>(columns - 21);  // column 60 of 80, from 0
    EXPECT_EQ(static_cast<uint8_t>(boxTop[left]), 0xDA) << columns;
    EXPECT_EQ(static_cast<uint8_t>(boxTop[left + 17]), 0xBF) << columns;
    EXPECT_EQ(boxEntry.substr(left + 3, 5), "a.txt") << columns;
  }
}

// A box open while the display is resized keeps the layout it opened
// with, inside the screen it was drawn on; the new size is taken once it
// closes, and the box opened again fits that.
TEST(WholeTerminal, ResizeUnderAnOpenBoxWaitsUntilItCloses) {
  const struct {
    const char* box;
    const char* open;
    const char* turn;
    const char* close;
    int left;
    int right;
    int bottomAt30;  // the bottom border on a tall screen
  } cases[] = {
      {"list box", "<Ctrl-K>R*.TXT<Enter>", "<PgDn><Down>", "<Esc><Esc>", 60, 77, 25},
      {"help box", "<F1>", "<PgDn>", "<Esc>", 5, 76, 15},
  };
  for (const auto& c : cases) {
    HeadlessEditor h(displayOf(12, 80));
    h.dir.write("T.TXT", numberedText(30));
    for (char n = 'A'; n <= 'J'; ++n) h.dir.write(std::string(1, n) + ".TXT", "x\r\n");
    h.dir.write("BRIMLOCK.MSG", messageFile());
    startEditor(h, "T.TXT /W");
    const Editor& ed = *h.ed;
    ASSERT_EQ(ed.screen.display.screenRows, 12) << c.box;

    auto expectFrame = [&](int bottom, const std::string& when) {
      const std::string what = std::string(c.box) + ", " + when;
      ASSERT_LE(bottom, ed.screen.display.screenRows) << what;
      ASSERT_EQ(h.machine->textRows(), ed.screen.display.screenRows) << what;
      const auto at = [&](int row, int col) { return h.row(row)[static_cast<size_t>(col - 1)]; };
      EXPECT_EQ(at(4, c.left), '\xDA') << what;
      EXPECT_EQ(at(4, c.right), '\xBF') << what;
      for (int r = 5; r < bottom; ++r) EXPECT_EQ(at(r, c.left), '\xB3') << what << " row " << r;
      EXPECT_EQ(at(bottom, c.left), '\xC0') << what;
      EXPECT_EQ(at(bottom, c.right), '\xD9') << what;
    };
    auto expectNoBox = [&](const std::string& when) {
      for (int r = 1; r <= ed.screen.display.screenRows; ++r) {
        EXPECT_EQ(h.row(r).find_first_of("\xDA\xB3\xC0"), std::string::npos) << c.box << ", " << when << " row " << r;
      }
    };

    {
      // Shrunk under the box: it stays as drawn on 12 rows and still turns.
      test::Waits waits(h, {[&](HeadlessEditor& e) {
                              expectFrame(12, "opened on 12 rows");
                              e.machine->resize(6, 80);
                              e.keys(c.turn);
                            },
                            [&](HeadlessEditor& e) {
                              EXPECT_EQ(ed.screen.display.screenRows, 12) << c.box;
                              expectFrame(12, "after the display shrank");
                              e.keys(c.close);
                            }});
      h.keys(c.open);
      h.runUntilIdle();
      EXPECT_EQ(waits.taken(), 2u) << c.box;
    }
    EXPECT_EQ(ed.screen.display.screenRows, 6) << c.box;
    EXPECT_EQ(ed.window.bottomRow[at(ed.window.currentWindow)], 6) << c.box;
    expectNoBox("closed, on 6 rows");
    expectConsistent(ed, c.box);

    {
      // Opened on 6 rows it fits them; grown under it, it stays so.
      test::Waits waits(h, {[&](HeadlessEditor& e) {
                              expectFrame(6, "opened on 6 rows");
                              e.machine->resize(30, 80);
                              e.keys(c.turn);
                            },
                            [&](HeadlessEditor& e) {
                              expectFrame(6, "after the display grew");
                              e.keys(c.close);
                            }});
      h.keys(c.open);
      h.runUntilIdle();
      EXPECT_EQ(waits.taken(), 2u) << c.box;
    }
    EXPECT_EQ(ed.screen.display.screenRows, 30) << c.box;
    expectNoBox("closed, on 30 rows");

    {
      test::Waits waits(h, {[&](HeadlessEditor& e) {
                          expectFrame(c.bottomAt30, "opened on 30 rows");
                          e.keys(c.close);
                        }});
      h.keys(c.open);
      h.runUntilIdle();
      EXPECT_EQ(waits.taken(), 1u) << c.box;
    }
    expectNoBox("closed again");
    expectConsistent(ed, c.box);
  }
}

// Eight windows of different heights over the same text, each cursor on
// its window's last text row, some far to the right.
struct EightWindows {
  HeadlessEditor h;
  std::vector<WindowSlot> ring;
  std::vector<LineHandle> cursorLines;
  std::vector<int> cursorCols;

  EightWindows() : h(displayOf(61, 200)) {
    std::string text;
    for (int i = 1; i <= 200; ++i) text += "line " + std::to_string(i) + " " + std::string(180, '-') + "\r\n";
    h.dir.write("T.TXT", text);
    h.dir.write("BRIMLOCK.MSG", messageFile());
    startEditor(h, "T.TXT /W");
    Editor& ed = *h.ed;
    const WindowSlot first = ed.window.firstWindow;
    // Each new window opens below the first, so the screen order is the
    // first, then the heights in reverse.
    for (int height : {4, 5, 6, 7, 8, 9, 10}) {
      const WindowSlot added = openWindowBelow(ed, height);
      EXPECT_NE(added, NO_WINDOW);
      shareText(ed, added, first);
    }
    ring = ringOrder(ed);
    EXPECT_EQ(heights(ed), (std::vector<int>{11, 10, 9, 8, 7, 6, 5, 4}));
    WindowState& ws = ed.window;
    int k = 0;
    for (WindowSlot w : ring) {
      const size_t i = at(w);
      LineHandle top = ws.cursorLine[i];
      for (int skip = 0; skip < 10 * k; ++skip) top = nextLine(ed, top);
      LineHandle line = top;
      for (int r = 1; r < textHeight(ws, w); ++r) line = nextLine(ed, line);
      restoreView(ed, w,
                  {top, line, static_cast<int16_t>(textHeight(ws, w)), static_cast<int16_t>(k % 2 == 0 ? 3 : 185)});
      cursorLines.push_back(ws.cursorLine[i]);
      cursorCols.push_back(ws.cursorCol[i]);
      ++k;
    }
    h.runUntilIdle();
    expectConsistent(ed, "eight windows");
  }

  void resize(int rows, int columns) {
    h.machine->resize(rows, columns);
    h.runUntilIdle();
  }

  // Every window shows its cursor: its line stays the same, on a text row
  // of the window, its column on the screen.
  void expectCursorsInView(const std::string& when) {
    const Editor& ed = *h.ed;
    const WindowState& ws = ed.window;
    const int last = ed.screen.display.lastColumn;
    for (size_t k = 0; k < ring.size(); ++k) {
      const size_t i = at(ring[k]);
      EXPECT_EQ(ws.cursorLine[i], cursorLines[k]) << when << " window " << k + 1;
      EXPECT_EQ(ws.cursorCol[i], cursorCols[k]) << when << " window " << k + 1;
      const int shownCol = ws.cursorCol[i] - ws.leftColumn[i] + 1;
      EXPECT_GE(shownCol, 1) << when << " window " << k + 1;
      EXPECT_LE(shownCol, last) << when << " window " << k + 1;
    }
    expectConsistent(ed, when);
  }
};

TEST(WholeTerminal, ResizeKeepsEachWindowsShareAndItsCursor) {
  EightWindows e;
  const Editor& ed = *e.h.ed;

  const struct {
    int rows;
    int columns;
    std::vector<int> heights;
  } steps[] = {
      // Scaled 4 4 4 3 3 2 2 2; the lowest take rows from the tallest.
      {25, 80, {3, 3, 3, 3, 3, 3, 3, 3}},
      {40, 120, {7, 7, 6, 5, 4, 4, 3, 3}},  // boundaries scaled and rounded
      {121, 200, {22, 20, 18, 16, 14, 12, 10, 8}},
      {61, 200, {11, 10, 9, 8, 7, 6, 5, 4}},  // back to the first layout
  };
  for (const auto& s : steps) {
    const std::string when = std::to_string(s.rows) + "x" + std::to_string(s.columns);
    e.resize(s.rows, s.columns);
    ASSERT_EQ(ed.screen.display.screenRows, s.rows) << when;
    ASSERT_EQ(ed.screen.display.screenColumns, s.columns) << when;
    EXPECT_EQ(ringOrder(ed), e.ring) << when;
    EXPECT_EQ(heights(ed), s.heights) << when;
    e.expectCursorsInView(when);
    // Every status line on the screen at its window's top row.
    for (size_t k = 0; k < e.ring.size(); ++k) {
      const std::string status = e.h.row(ed.window.topRow[at(e.ring[k])]);
      ASSERT_EQ(status.size(), static_cast<size_t>(s.columns)) << when;
      EXPECT_EQ(status.substr(0, 1), std::to_string(k + 1)) << when;
    }
  }
}

TEST(WholeTerminal, LayoutChangedByTheUserBecomesTheShares) {
  EightWindows e;
  Editor& ed = *e.h.ed;
  e.resize(25, 80);
  // Closing the top window gives its rows to the one below; that layout
  // is the one kept from now on.
  e.h.keys("<Ctrl-O>1<Ctrl-K>E");
  e.h.runUntilIdle();
  ASSERT_EQ(heights(ed).size(), 7u);
  const std::vector<int> userLayout = heights(ed);
  e.resize(49, 80);
  std::vector<int> doubled;
  for (int h : userLayout) doubled.push_back(2 * h);
  EXPECT_EQ(heights(ed), doubled);
  e.resize(25, 80);
  EXPECT_EQ(heights(ed), userLayout);
  expectConsistent(ed, "after closing a window");
}

TEST(WholeTerminal, TooSmallKeepsTheLastUsableSizeAndSaysSo) {
  EightWindows e;
  Editor& ed = *e.h.ed;
  e.resize(40, 100);
  const std::vector<int> at40 = heights(ed);
  std::string row1;

  const struct {
    int rows;
    int columns;
    const char* notice;  // empty: the size is taken
  } steps[] = {
      {40, 79, "below 80 columns or 4 rows"},
      {3, 120, "below 80 columns or 4 rows"},
      {24, 120, "Too few rows for the open windows"},  // eight windows need 25
      {40, 100, ""},                                   // back to the size kept: nothing to lay out
      {30, 60, "below 80 columns or 4 rows"},
      {25, 90, ""},
  };
  int keptRows = 40;
  int keptColumns = 100;
  for (const auto& s : steps) {
    const std::string when = std::to_string(s.rows) + "x" + std::to_string(s.columns);
    e.resize(s.rows, s.columns);
    row1 = e.h.row(1);
    if (*s.notice != '\0') {
      EXPECT_NE(row1.find(s.notice), std::string::npos) << when << ": " << row1;
    } else {
      EXPECT_EQ(row1, std::string(row1.size(), ' ')) << when;
      keptRows = s.rows;
      keptColumns = s.columns;
    }
    EXPECT_EQ(ed.screen.display.screenRows, keptRows) << when;
    EXPECT_EQ(ed.screen.display.screenColumns, keptColumns) << when;
    EXPECT_EQ(e.h.machine->videoColumns(), keptColumns) << when;
    if (keptRows == 40) {
      EXPECT_EQ(heights(ed), at40) << when;
    }
    e.expectCursorsInView(when);
  }

  // While the size is refused the editor goes on working.
  e.resize(10, 70);
  e.h.keys("<Ctrl-O>1<Home>Z");
  e.h.runUntilIdle();
  const WindowSlot w = ed.window.currentWindow;
  EXPECT_EQ(lineChar(ed, ed.window.cursorLine[at(w)], 1), 'Z');
  EXPECT_EQ(ed.screen.display.screenRows, 25);
}

// A size too low for the windows becomes usable once enough of them close.
TEST(WholeTerminal, TooLowForTheWindowsResumesWhenWindowsClose) {
  EightWindows e;
  Editor& ed = *e.h.ed;
  e.resize(13, 80);
  EXPECT_EQ(ed.screen.display.screenRows, 61);
  for (int i = 0; i < 4; ++i) e.h.keys("<Ctrl-O>1<Ctrl-K>E");
  e.h.runUntilIdle();
  ASSERT_EQ(ringOrder(ed).size(), 4u);
  EXPECT_EQ(ed.screen.display.screenRows, 13);
  EXPECT_EQ(heights(ed), (std::vector<int>{3, 3, 3, 3}));
  expectConsistent(ed, "four windows on 13 rows");
}

}  // namespace
}  // namespace brim
