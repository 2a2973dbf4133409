/*
 * Drives the window commands on a headless editor and checks their effect by reading the window,
 * block, marker and line store state directly. Tests that need several windows lay them out in
 * rows 2 to 25, put texts, markers or a block in them, run a command, then compare rows, ring
 * order, text identity and free line counts. Row 1 is where prompts and messages appear, and
 * Session records it at each wait, so a refusal is recognised by its message number and a quiet
 * success by an empty record. Counts and handles are read before the command, because the tests
 * check changes against them.
 */
#include "window/window_commands.h"
#include "window/window_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/key_queue.h"
#include "support/harness.h"
#include "support/state_setup.h"
#include "text/line_store.h"
#include "window/display.h"
#include "window/window_fixture.h"
#include "window/window_records.h"

namespace brim {
namespace {

using test::HeadlessEditor;
using test::layOutWindows;
using test::numberedLines;
using test::setText;

// A started editor without the start-up file answer in the key queue, with
// every prompt-line text the editor waited on recorded; at each wait the
// next scripted answer is typed (Esc for a message), none left ends input.
struct Session {
  // Must stay declared before ed: members are initialised in declaration order, and ed is bound to
  // the editor that h owns.
  HeadlessEditor h;
  Editor& ed;
  std::vector<std::string> seen;
  std::vector<std::string> answers;
  size_t next = 0;

  // The comma expression starts the harness before its editor is dereferenced. The handler below
  // captures this, so a Session has to stay where it was constructed.
  Session() : h(), ed((h.start(), *h.ed)) {
    flushKeyQueue(ed);
    h.machine->onStarved = [this](HeadlessMachine& m) {
      // The row is recorded before the next answer is typed, so seen[0] shows the first prompt as
      // it stood before any scripted key.
      seen.push_back(m.rowText(1));
      if (next < answers.size()) h.keys(answers[next++]);
    };
  }
  WindowState& ws() { return ed.window; }
  // Rows of window w as (top, bottom).
  std::pair<int, int> rows(WindowSlot w) { return {ws().topRow[w], ws().bottomRow[w]}; }
  // Looks for the number's digits anywhere in the recorded rows, so message wording doesn't
  // matter. The record accumulates: a test expecting the same message twice has to clear seen in
  // between.
  bool sawMessage(int number) const {
    for (const auto& s : seen) {
      if (s.find(std::to_string(number)) != std::string::npos) return true;
    }
    return false;
  }
  // Lists the open windows by following ringNext from the first one. The body runs before the
  // test, so a lone window linked to itself gives one entry. Only forward links are followed;
  // ringPrev needs its own checks.
  std::vector<WindowSlot> ring() {
    std::vector<WindowSlot> order;
    WindowSlot v = ws().firstWindow;
    do {
      order.push_back(v);
      v = ws().ringNext[v];
    } while (v != ws().firstWindow);
    return order;
  }
};

// The views' invariant: cursorRow - 1 steps from the top line reach the
// cursor line, within the window's text rows.
void expectCursorInView(Editor& ed, WindowSlot w) {
  const WindowState& ws = ed.window;
  // The row is relative to the window and counts from 1. Checking its range first keeps the walk
  // below within the window's height; a failed ASSERT leaves this helper only, not the calling
  // test.
  ASSERT_GE(ws.cursorRow[w], 1);
  ASSERT_LE(ws.cursorRow[w], textHeight(ws, w));
  LineHandle h = ws.topLine[w];
  for (int i = 1; i < ws.cursorRow[w]; ++i) h = nextLine(ed, h);
  EXPECT_EQ(h, ws.cursorLine[w]);
}

TEST(OpenWindowBelow, CutsTheBottomRowsOrRefusesWith2022) {
  // The window starts with 24 rows, 2 to 25. Height 21 leaves it rows 2 to 4 and is accepted,
  // while 22 would leave two rows and is refused; a new window of 3 rows opens, one of 2 does not.
  const struct {
    int height;
    bool opens;
  } cases[] = {{12, true}, {3, true}, {21, true}, {22, false}, {2, false}, {0, false}, {-5, false}, {24, false}};
  for (const auto& c : cases) {
    Session s;
    const WindowSlot w = s.ws().currentWindow;
    const int32_t reserved = reservedLines(s.ed);
    const WindowSlot added = openWindowBelow(s.ed, c.height);
    if (!c.opens) {
      EXPECT_EQ(added, NO_WINDOW) << c.height;
      EXPECT_TRUE(s.sawMessage(2022)) << c.height;
      EXPECT_EQ(s.rows(w), std::make_pair(2, 25)) << c.height;
      EXPECT_EQ(s.ring(), std::vector<WindowSlot>{w}) << c.height;
      // A refused case has no new slot, so the checks below, which index by it, can't be run.
      continue;
    }
    ASSERT_NE(added, NO_WINDOW) << c.height;
    EXPECT_TRUE(s.seen.empty()) << c.height;
    // Height 12 gives rows 2 to 13 for the old window and 14 to 25 for the new one.
    EXPECT_EQ(s.rows(w), std::make_pair(2, 25 - c.height)) << c.height;
    EXPECT_EQ(s.rows(added), std::make_pair(26 - c.height, 25)) << c.height;
    EXPECT_EQ(s.ring(), (std::vector<WindowSlot>{w, added})) << c.height;
    EXPECT_EQ(s.ws().ringPrev[w], added);
    // A new text of one blank line, no name, the default settings; the
    // current window stays current.
    EXPECT_EQ(s.ws().currentWindow, w);
    EXPECT_EQ(s.ws().fileName[added], "");
    EXPECT_NE(s.ws().textId[added], s.ws().textId[w]);
    EXPECT_EQ(getLine(s.ed, s.ws().topLine[added]), " ");
    EXPECT_EQ(s.ws().cursorRow[added], 1);
    EXPECT_EQ(s.ws().insertMode[added], TRUE_FLAG);
    // Each new text takes one line out of the reserve; discarding a text gives it back, as the
    // removal test checks.
    EXPECT_EQ(reservedLines(s.ed), reserved - 1);
  }
}

TEST(OpenWindowBelow, NewWindowGoesRightAfterTheCurrentOneInTheRing) {
  Session s;
  // The layout gives rows 2 to 13 and 14 to 25. Opening 4 rows takes 10 to 13 from the current
  // window, and the lower window keeps its place.
  const auto w = layOutWindows(s.ed, {12, 12});
  test::makeCurrent(s.ed, w[0]);
  const WindowSlot added = openWindowBelow(s.ed, 4);
  ASSERT_NE(added, NO_WINDOW);
  EXPECT_EQ(s.ring(), (std::vector<WindowSlot>{w[0], added, w[1]}));
  // ring() doesn't see backward links, so the old successor's link to the inserted window is
  // checked separately.
  EXPECT_EQ(s.ws().ringPrev[w[1]], added);
  EXPECT_EQ(s.rows(w[0]), std::make_pair(2, 9));
  EXPECT_EQ(s.rows(added), std::make_pair(10, 13));
  EXPECT_EQ(s.rows(w[1]), std::make_pair(14, 25));
}

TEST(OpenWindowBelow, ViewScrollsSoTheCursorLineStaysOnTheLastRowLeft) {
  Session s;
  const WindowSlot w = s.ws().currentWindow;
  const auto lines = setText(s.ed, w, numberedLines(40));
  // The cursor on the window's last text row, line 23.
  restoreView(s.ed, w, WindowView{lines[0], lines[22], 23, 1});
  // Cutting 12 of the 24 rows leaves 12, of which 11 hold text. With the cursor line, index 22, on
  // row 11, the top line has to be index 22 - 10 = 12.
  ASSERT_NE(openWindowBelow(s.ed, 12), NO_WINDOW);
  EXPECT_EQ(s.ws().cursorRow[w], 11);
  EXPECT_EQ(s.ws().cursorLine[w], lines[22]);
  EXPECT_EQ(s.ws().topLine[w], lines[12]);
  expectCursorInView(s.ed, w);
}

TEST(RemoveWindow, RowsGoToTheNeighbourAndTheCurrentWindowFollows) {
  const struct {
    int closed;        // index into the layout, top first
    int current;       // current window before
    int grows;         // window that takes the rows
    int currentAfter;  // current window after
    std::pair<int, int> rowsAfter;
  } cases[] = {
      {0, 0, 1, 1, {2, 17}},                          // the top window: the one below grows upward
      {0, 2, 1, 2, {2, 17}},  {1, 1, 0, 0, {2, 17}},  // others: the one above grows downward
      {2, 2, 1, 1, {10, 25}}, {2, 0, 1, 0, {10, 25}},
  };
  for (const auto& c : cases) {
    Session s;
    const auto w = layOutWindows(s.ed, {8, 8, 8});
    test::makeCurrent(s.ed, w[static_cast<size_t>(c.current)]);
    const WindowSlot closed = w[static_cast<size_t>(c.closed)];
    // Read before the removal, because the closed slot is put in front of this free list.
    const WindowSlot freeHead = s.ws().freeWindowList;
    removeWindow(s.ed, closed);
    // The selection moves only when the closed window was the current one, and then to the window
    // that took its rows: closing 2 while on 2 selects 1, closing 2 while on 0 stays on 0.
    EXPECT_EQ(s.ws().currentWindow, w[static_cast<size_t>(c.currentAfter)]) << c.closed << c.current;
    EXPECT_EQ(s.rows(w[static_cast<size_t>(c.grows)]), c.rowsAfter) << c.closed << c.current;
    EXPECT_EQ(s.ring().size(), 2u);
    EXPECT_EQ(s.ws().firstWindow, c.closed == 0 ? w[1] : w[0]);
    // The slot is the next one handed out.
    EXPECT_EQ(s.ws().freeWindowList, closed);
    // Free slots are chained through ringNext, the field that links open windows, so in a closed
    // slot it no longer names a ring neighbour.
    EXPECT_EQ(s.ws().ringNext[closed], freeHead);
    EXPECT_TRUE(s.seen.empty());
    for (WindowSlot v : s.ring()) expectCursorInView(s.ed, v);
  }
}

TEST(RemoveWindow, TheOnlyWindowStaysWith2023) {
  Session s;
  const WindowSlot w = s.ws().currentWindow;
  // The handle is kept to show that the refusal leaves the text in place instead of replacing it
  // with an empty one.
  const LineHandle line = s.ws().topLine[w];
  removeWindow(s.ed, w);
  EXPECT_TRUE(s.sawMessage(2023));
  EXPECT_EQ(s.ring(), std::vector<WindowSlot>{w});
  EXPECT_EQ(s.ws().topLine[w], line);
  EXPECT_EQ(s.rows(w), std::make_pair(2, 25));
}

TEST(RemoveWindow, LinkedTextLivesOnAndTheLastWindowFreesItsLinesMarkersAndBlock) {
  Session s;
  const auto w = layOutWindows(s.ed, {8, 8, 8});
  const auto shared = setText(s.ed, w[0], numberedLines(5));
  test::shareText(s.ed, w[0], w[1]);
  const auto other = setText(s.ed, w[2], numberedLines(3));
  // Markers are numbered from 1 but stored from 0, so marker 1 is found in markers[0] below.
  test::setMarkerAt(s.ed, 1, shared[3]);
  test::setMarkerAt(s.ed, 2, other[1]);
  test::markBlockAt(s.ed, w[0], shared[1], 1, shared[2], 1);
  // The block has to be visible here; otherwise the later check that it became hidden would pass
  // without any change.
  ASSERT_FALSE(s.ed.block.blockHidden);
  orLineFlags(s.ed, LineFlag::inBlock, shared[1]);
  orLineFlags(s.ed, LineFlag::inBlock, shared[2]);
  const int freeBefore = freeLineCount(s.ed);
  const int32_t reserved = reservedLines(s.ed);

  // One of two linked windows: nothing of the text goes.
  removeWindow(s.ed, w[1]);
  EXPECT_EQ(freeLineCount(s.ed), freeBefore);
  EXPECT_EQ(reservedLines(s.ed), reserved);
  EXPECT_EQ(s.ed.edit.markers[0], shared[3]);
  EXPECT_EQ(s.ed.block.blockBeginLine, shared[1]);

  // The last window showing it: five lines freed, one line back in reserve,
  // the markers and the block on it gone, the other text's marker kept.
  removeWindow(s.ed, w[0]);
  EXPECT_EQ(freeLineCount(s.ed), freeBefore + 5);
  EXPECT_EQ(reservedLines(s.ed), reserved + 1);
  EXPECT_EQ(s.ed.edit.markers[0], NO_LINE);
  EXPECT_EQ(s.ed.edit.markers[1], other[1]);
  EXPECT_EQ(s.ed.block.blockBeginLine, NO_LINE);
  EXPECT_EQ(s.ed.block.blockEndLine, NO_LINE);
  EXPECT_EQ(s.ed.block.blockHidden, TRUE_FLAG);
  for (LineHandle h : other) EXPECT_EQ(lineFlags(s.ed, h) & LineFlag::inBlock, 0);
  EXPECT_EQ(s.ring(), std::vector<WindowSlot>{w[2]});
  // The first removal gave rows 10 to 17 to the top window; the second passes its rows 2 to 17 on
  // to the last one.
  EXPECT_EQ(s.rows(w[2]), std::make_pair(2, 25));
}

TEST(EmptyWindow, LinkedWindowsShareTheNewTextAndOthersKeepTheirs) {
  Session s;
  const auto w = layOutWindows(s.ed, {8, 8, 8});
  const auto lines = setText(s.ed, w[0], numberedLines(6));
  test::nameText(s.ed, w[0], "C:\\A.TXT");
  markModified(s.ed, w[0]);
  test::shareText(s.ed, w[0], w[2]);
  // The linked window gets a view of its own, so its return to row 1, column 1 on the new line is
  // a visible change.
  s.ws().cursorLine[w[2]] = lines[4];
  s.ws().cursorRow[w[2]] = 5;
  s.ws().cursorCol[w[2]] = 9;
  test::setRightMargin(s.h, w[0], 60);
  // Set on this window alone after linking, yet expected in both afterwards: the emptied window's
  // left column carries over to the window linked with it.
  s.ws().leftColumn[w[0]] = 3;
  const LineHandle untouched = s.ws().topLine[w[1]];
  const int16_t id1 = s.ws().textId[w[1]];
  test::setMarkerAt(s.ed, 5, lines[5]);
  test::markBlockAt(s.ed, w[0], lines[0], 1, lines[5], 1);
  ASSERT_FALSE(s.ed.block.blockHidden);
  const int freeBefore = freeLineCount(s.ed);
  const int32_t reserved = reservedLines(s.ed);

  emptyWindow(s.ed, w[0]);
  const LineHandle h = s.ws().topLine[w[0]];
  EXPECT_EQ(getLine(s.ed, h), " ");
  // With no neighbour on either side, the new line is the whole text and has no link left to the
  // freed ones.
  EXPECT_EQ(nextLine(s.ed, h), NO_LINE);
  EXPECT_EQ(prevLine(s.ed, h), NO_LINE);
  for (WindowSlot v : {w[0], w[2]}) {
    EXPECT_EQ(s.ws().topLine[v], h);
    EXPECT_EQ(s.ws().cursorLine[v], h);
    EXPECT_EQ(s.ws().cursorRow[v], 1);
    EXPECT_EQ(s.ws().cursorCol[v], 1);
    EXPECT_EQ(s.ws().fileName[v], "");
    EXPECT_EQ(s.ws().modified[v], FALSE_FLAG);
    EXPECT_EQ(s.ws().leftColumn[v], 3);
    EXPECT_EQ(s.ws().rightMargin[v], 60);
  }
  EXPECT_EQ(s.ws().textId[w[0]], s.ws().textId[w[2]]);
  EXPECT_NE(s.ws().textId[w[0]], id1);
  EXPECT_EQ(s.ws().topLine[w[1]], untouched);
  EXPECT_EQ(s.ws().textId[w[1]], id1);
  // Six lines freed, one taken; the reserve is as it was.
  EXPECT_EQ(freeLineCount(s.ed), freeBefore + 5);
  EXPECT_EQ(reservedLines(s.ed), reserved);
  EXPECT_EQ(s.ed.edit.markers[4], NO_LINE);
  EXPECT_EQ(s.ed.block.blockBeginLine, NO_LINE);
  EXPECT_EQ(s.ed.block.blockHidden, TRUE_FLAG);
}

TEST(ShareText, JoiningDiscardsAnUnsharedTextOnlyAndRefusesTheSameText) {
  Session s;
  const auto w = layOutWindows(s.ed, {8, 8, 8});
  const auto first = setText(s.ed, w[0], numberedLines(4));
  test::nameText(s.ed, w[0], "C:\\ONE.TXT");
  test::setLeftMargin(s.h, w[0], 5);
  s.ws().leftColumn[w[0]] = 2;
  markModified(s.ed, w[0]);
  s.ws().cursorLine[w[0]] = first[2];
  s.ws().cursorRow[w[0]] = 3;
  setText(s.ed, w[1], numberedLines(3));
  // The helper takes the window that has the text first, whereas the command under test takes the
  // joining window first.
  test::shareText(s.ed, w[1], w[2]);
  test::setInsertMode(s.ed, w[1], false);
  s.ws().cursorCol[w[1]] = 7;
  const int freeBefore = freeLineCount(s.ed);
  const int32_t reserved = reservedLines(s.ed);

  // Window 2's text is still shown by window 3: it stays.
  shareText(s.ed, w[1], w[0]);
  EXPECT_EQ(freeLineCount(s.ed), freeBefore);
  EXPECT_EQ(reservedLines(s.ed), reserved);
  EXPECT_EQ(s.ws().textId[w[1]], s.ws().textId[w[0]]);
  EXPECT_EQ(s.ws().fileName[w[1]], "C:\\ONE.TXT");
  // The source window's cursor is on its third line, but the joining window starts at the top:
  // text, name, margins and modified flag are taken over, the cursor position is not.
  EXPECT_EQ(s.ws().topLine[w[1]], first[0]);
  EXPECT_EQ(s.ws().cursorLine[w[1]], first[0]);
  EXPECT_EQ(s.ws().cursorRow[w[1]], 1);
  EXPECT_EQ(s.ws().cursorCol[w[1]], 1);
  EXPECT_EQ(s.ws().leftMargin[w[1]], 5);
  EXPECT_EQ(s.ws().leftColumn[w[1]], 2);
  EXPECT_EQ(s.ws().modified[w[1]], TRUE_FLAG);
  EXPECT_EQ(s.ws().insertMode[w[1]], FALSE_FLAG);  // its own mode
  EXPECT_EQ(s.rows(w[1]), std::make_pair(10, 17));

  // Now window 3 alone shows it: joining frees its three lines.
  shareText(s.ed, w[2], w[0]);
  EXPECT_EQ(freeLineCount(s.ed), freeBefore + 3);
  EXPECT_EQ(reservedLines(s.ed), reserved + 1);
  EXPECT_TRUE(s.seen.empty());

  // The same text again: 2024 and no change.
  s.ws().cursorRow[w[2]] = 2;
  s.ws().cursorLine[w[2]] = first[1];
  // These two windows were never joined to each other directly; both joined w[0], so the refusal
  // goes by the text they show.
  shareText(s.ed, w[2], w[1]);
  EXPECT_TRUE(s.sawMessage(2024));
  EXPECT_EQ(s.ws().cursorLine[w[2]], first[1]);
  EXPECT_EQ(freeLineCount(s.ed), freeBefore + 3);
}

TEST(ShareText, ABlockInTheDiscardedTextGoesWithIt) {
  Session s;
  const auto w = layOutWindows(s.ed, {12, 12});
  setText(s.ed, w[0], numberedLines(2));
  const auto lines = setText(s.ed, w[1], numberedLines(4));
  test::markBlockAt(s.ed, w[1], lines[1], 1, lines[2], 1);
  ASSERT_FALSE(s.ed.block.blockHidden);
  test::setMarkerAt(s.ed, 9, lines[3]);
  // No other window shows this text, so its lines are freed, and the block and marker would
  // otherwise keep handles to freed lines.
  shareText(s.ed, w[1], w[0]);
  EXPECT_EQ(s.ed.block.blockBeginLine, NO_LINE);
  EXPECT_EQ(s.ed.block.blockEndLine, NO_LINE);
  EXPECT_EQ(s.ed.block.blockHidden, TRUE_FLAG);
  EXPECT_EQ(s.ed.edit.markers[8], NO_LINE);
}

TEST(WindowSelection, NextPreviousAndByNumber) {
  Session s;
  const auto w = layOutWindows(s.ed, {8, 8, 8});
  test::makeCurrent(s.ed, w[2]);
  nextWindow(s.ed);
  EXPECT_EQ(s.ws().currentWindow, w[0]);  // round the ring
  nextWindow(s.ed);
  EXPECT_EQ(s.ws().currentWindow, w[1]);
  previousWindow(s.ed);
  // From w[1] the first step back reaches w[0] and the second wraps round to w[2].
  previousWindow(s.ed);
  EXPECT_EQ(s.ws().currentWindow, w[2]);
  // Window numbers count from 1, so 2 selects layout index 1.
  gotoWindow(s.ed, 2);
  EXPECT_EQ(s.ws().currentWindow, w[1]);
  EXPECT_TRUE(s.seen.empty());
  // With three windows, 0 lies just below the valid range, 4 just above it and 9 well beyond.
  for (int bad : {0, 4, 9}) {
    s.seen.clear();
    gotoWindow(s.ed, bad);
    EXPECT_TRUE(s.sawMessage(2060)) << bad;
    EXPECT_EQ(s.ws().currentWindow, w[1]) << bad;
  }
}

TEST(WindowSelection, NextAndPreviousWithOneWindowShow2060) {
  Session s;
  const WindowSlot w = s.ws().currentWindow;
  nextWindow(s.ed);
  EXPECT_TRUE(s.sawMessage(2060));
  // Without this, the first command's message would satisfy the check on the second.
  s.seen.clear();
  previousWindow(s.ed);
  EXPECT_TRUE(s.sawMessage(2060));
  EXPECT_EQ(s.ws().currentWindow, w);
}

TEST(WindowSelection, GotoWindowPromptReadsANumber) {
  const struct {
    std::string keys;
    int selected;  // layout index, -1: unchanged
    // Leading blanks are skipped and &H2 is read as hexadecimal 2. Empty input, a letter and
    // numbers outside 1 to 3 bring the message, while Esc leaves the prompt without one, even
    // after a valid digit.
    bool message;
  } cases[] = {
      {"3<Enter>", 2, false}, {"  1<Enter>", 0, false}, {"&H2<Enter>", 1, false}, {"<Enter>", -1, true},
      {"x<Enter>", -1, true}, {"4<Enter>", -1, true},   {"0<Enter>", -1, true},   {"2<Esc>", -1, false},
  };
  for (const auto& c : cases) {
    Session s;
    const auto w = layOutWindows(s.ed, {8, 8, 8});
    test::makeCurrent(s.ed, w[1]);
    // The second answer dismisses the message in the cases that show one.
    s.answers = {c.keys, "<Esc>"};
    gotoWindowPrompt(s.ed);
    ASSERT_FALSE(s.seen.empty()) << c.keys;
    EXPECT_NE(s.seen[0].find("<Goto window><Number>:"), std::string::npos) << s.seen[0];
    EXPECT_EQ(s.ws().currentWindow, c.selected < 0 ? w[1] : w[static_cast<size_t>(c.selected)]) << c.keys;
    EXPECT_EQ(s.sawMessage(2060), c.message) << c.keys;
  }
}

}  // namespace
}  // namespace brim
