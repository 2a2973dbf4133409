// Going to a line, a column, a marker or a block end: the numbers the
// questions accept, the view after the jump, and the search through the
// texts of all windows that may switch the current window.
#include "edit/goto.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "block/block_marking.h"
#include "core/editor.h"
#include "edit/markers.h"
#include "support/state_setup.h"
#include "text/line_ops.h"
#include "text/line_ops_fixture.h"
#include "text/line_references.h"
#include "text/line_store.h"
#include "window/display.h"
#include "window/status_line.h"
#include "window/window_fixture.h"
#include "window/window_records.h"
#include "window/window_view.h"

namespace brim {
namespace {

class Goto : public test::LineOpsFixture {
 protected:
  void SetUp() override {
    LineOpsFixture::SetUp();
    // Message texts that name their numbers (read afresh on every use).
    h.dir.write("BRIMLOCK.MSG", "2026 M2026\r\n2027 M2027\r\n2028 M2028\r\n2029 M2029\r\n2030 M2030\r\n");
    setWindowFileName(ed(), NONAME);
    l = setTextOf(w1, test::numberedLines(50));
  }

  // Run a command with its answer keys queued; a fresh command starts with
  // no abort pending, as each turn of the main loop does.
  void run(const std::function<void(Editor&)>& command, const std::string& answerKeys = "") {
    ed().control.abortRequested = FALSE_FLAG;
    h.keys(answerKeys);
    command(ed());
  }

  // Window w shows its text from line index top on, the cursor on line
  // index line at column col; its line number counted.
  void view(WindowSlot w, const std::vector<LineHandle>& text, int top, int line, int col) {
    placeCursor(w, text[static_cast<size_t>(top)], text[static_cast<size_t>(line)], line - top + 1, col);
    setCursorLineNumber(ed(), w, line + 1);
  }

  WindowSlot current() { return ws().currentWindow; }
  LineHandle cursorLine(WindowSlot w) { return ws().cursorLine[w]; }
  int cursorCol(WindowSlot w) { return ws().cursorCol[w]; }
  int cursorRow(WindowSlot w) { return ws().cursorRow[w]; }
  int lineNo(WindowSlot w) { return ws().cursorLineNo[w]; }
  LineHandle topLine(WindowSlot w) { return ws().topLine[w]; }

  std::vector<LineHandle> l;
};

TEST_F(Goto, LineNumbers) {
  struct Case {
    const char* answer;
    int line;  // 1-based line reached; 0: nothing happens
    int top;   // 1-based top line afterwards
  };
  const Case cases[] = {
      {"0", 0, 1},       {"-5", 0, 1}, {"", 0, 1},    {"abc", 0, 1},  {"100000", 0, 1},
      {"30000", 50, 39}, {"3", 3, 1},  {"23", 23, 1}, {"24", 24, 13}, {" 7abc", 7, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    view(w1, l, 0, 9, 7);
    run(gotoLine, std::string(c.answer) + "<Enter>");
    const int line = c.line == 0 ? 10 : c.line;
    EXPECT_EQ(cursorLine(w1), l[static_cast<size_t>(line - 1)]);
    EXPECT_EQ(lineNo(w1), line);
    EXPECT_EQ(topLine(w1), l[static_cast<size_t>(c.top - 1)]);
    EXPECT_EQ(cursorCol(w1), 7) << "the column stays";
    EXPECT_TRUE(accounted());
  }
  EXPECT_TRUE(shown().empty()) << "no number is an error";
}

TEST_F(Goto, ColumnNumbers) {
  struct Case {
    const char* answer;
    int col;   // column afterwards
    int left;  // leftColumn afterwards
  };
  const Case cases[] = {
      {"256", 7, 1}, {"0", 7, 1}, {"-1", 7, 1}, {"", 7, 1}, {"40", 40, 1}, {"80", 80, 41}, {"255", 255, 178},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    view(w1, l, 0, 4, 7);
    setLeftColumn(ed(), w1, 1);
    run(gotoColumn, std::string(c.answer) + "<Enter>");
    EXPECT_EQ(cursorCol(w1), c.col);
    EXPECT_EQ(ws().leftColumn[w1], c.left);
    EXPECT_EQ(cursorLine(w1), l[4]);
  }
  EXPECT_TRUE(shown().empty());
}

TEST_F(Goto, QuestionsAndEsc) {
  struct Case {
    const char* question;
    std::function<void(Editor&)> command;
  };
  const Case cases[] = {
      {"<Goto line><Line number>:", gotoLine},
      {"<Goto column><Column number>:", gotoColumn},
      {"<Set marker><Marker number>:", setMarkerPrompt},
      {"<Jump to marker><Marker number>:", jumpToMarkerPrompt},
  };
  test::setMarkerAt(ed(), 1, l[40]);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.question);
    messages.clear();
    view(w1, l, 0, 4, 7);
    // Nothing queued: the question waits, and the fixture answers Esc.
    run(c.command);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind(c.question, 0), 0u) << messages[0];
    EXPECT_EQ(cursorLine(w1), l[4]);
    EXPECT_EQ(cursorCol(w1), 7);
    EXPECT_EQ(h.row(1), std::string(80, ' ')) << "Esc clears the prompt line";
  }
  EXPECT_EQ(ed().edit.markers[0], l[40]);
}

TEST_F(Goto, MarkerNumbers) {
  view(w1, l, 0, 4, 7);
  const struct {
    const char* what;
    std::function<void(Editor&)> command;
    const char* keys;  // the answer, as typed
    std::vector<int> messages;
  } cases[] = {
      {"set 12", setMarkerPrompt, "12<Enter>", {2028}},
      {"set 0", setMarkerPrompt, "0<Enter>", {2028}},
      {"set with no number", setMarkerPrompt, "<Enter>", {2028}},
      {"set 10 without a question", [](Editor& e) { setMarker(e, 10); }, "", {2028}},
      {"jump to 12", jumpToMarkerPrompt, "12<Enter>", {}},
      {"jump to 0", jumpToMarkerPrompt, "0<Enter>", {}},
      {"jump to 0 without a question", [](Editor& e) { jumpToMarker(e, 0); }, "", {2028}},
      {"jump to an unset marker", jumpToMarkerPrompt, "2<Enter>", {2029}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    messages.clear();
    run(c.command, c.keys);
    EXPECT_EQ(shown(), c.messages);
    EXPECT_EQ(cursorLine(w1), l[4]);
  }
  for (LineHandle m : ed().edit.markers) EXPECT_EQ(m, NO_LINE) << "no marker was set";

  run(setMarkerPrompt, "3<Enter>");
  EXPECT_EQ(ed().edit.markers[2], l[4]);
  run([](Editor& e) { setMarker(e, 9); });
  EXPECT_EQ(ed().edit.markers[8], l[4]);
}

TEST_F(Goto, AMarkerOnADeletedLineIsUnset) {
  view(w1, l, 0, 19, 1);
  setMarker(ed(), 3);
  // The line leaves its text the way a line deletion takes it.
  const LineHandle gone = l[19];
  setNextLine(ed(), l[20], l[18]);
  setPrevLine(ed(), l[18], l[20]);
  removeLine(ed(), gone);
  resyncViews(ed());
  ASSERT_TRUE(accounted());
  run([](Editor& e) { jumpToMarker(e, 3); });
  EXPECT_EQ(shown(), std::vector<int>{2029});
}

TEST_F(Goto, AMarkerJumpSwitchesToTheWindowWhoseTextHoldsTheLine) {
  const WindowSlot w2 = openSecondWindow(false);
  test::nameText(ed(), w2, NONAME);
  const std::vector<LineHandle> other = test::setText(ed(), w2, test::numberedLines(5));
  view(w1, l, 0, 29, 9);
  setMarker(ed(), 4);
  view(w1, l, 0, 4, 9);
  view(w2, other, 0, 2, 3);
  test::makeCurrent(ed(), w2);
  ed().control.cursorNeedsPlacing = FALSE_FLAG;

  run([](Editor& e) { jumpToMarker(e, 4); });
  EXPECT_TRUE(shown().empty());
  EXPECT_EQ(current(), w1);
  EXPECT_TRUE(ed().control.cursorNeedsPlacing);
  EXPECT_EQ(cursorLine(w1), l[29]);
  EXPECT_EQ(lineNo(w1), 30);
  EXPECT_EQ(cursorCol(w1), 9);
  // Line 30 lay outside the 11 rows of the view: it is centred.
  EXPECT_EQ(topLine(w1), l[24]);
  EXPECT_EQ(cursorRow(w1), 6);
  EXPECT_EQ(cursorLine(w2), other[2]) << "the window left behind keeps its cursor";
  EXPECT_TRUE(accounted());

  // A line of a text that no open window shows (a spare text) is not found.
  const WindowSlot spare = slotAt(ed().shell.maxWindowIndex + 1);
  ed().edit.markers[5] = ws().topLine[spare];
  run([](Editor& e) { jumpToMarker(e, 6); });
  EXPECT_EQ(shown(), std::vector<int>{2030});
  EXPECT_EQ(current(), w1);
  EXPECT_EQ(cursorLine(w1), l[29]);
}

TEST_F(Goto, AMarkerJumpStaysInTheCurrentWindowWhenItShowsTheText) {
  const WindowSlot w2 = openSecondWindow(true);
  test::nameText(ed(), w2, NONAME);
  view(w1, l, 0, 29, 9);
  setMarker(ed(), 1);
  for (WindowSlot from : {w1, w2}) {
    SCOPED_TRACE(from);
    view(w1, l, 0, 2, 9);
    view(w2, l, 0, 3, 4);
    test::makeCurrent(ed(), from);
    run([](Editor& e) { jumpToMarker(e, 1); });
    EXPECT_EQ(current(), from);
    EXPECT_EQ(cursorLine(from), l[29]);
    const WindowSlot otherWindow = from == w1 ? w2 : w1;
    EXPECT_NE(cursorLine(otherWindow), l[29]);
    EXPECT_TRUE(accounted());
  }
}

TEST_F(Goto, TheSearchFollowsTheRingFromTheCurrentWindow) {
  // Windows 1 and 3 show one text, window 2 another; from window 2 the
  // next window in the ring holding the line is window 3.
  const std::vector<WindowSlot> s = test::layOutWindows(ed(), {8, 8, 8});
  const WindowSlot w2 = s[1];
  const WindowSlot w3 = s[2];
  test::nameText(ed(), w2, NONAME);
  freeLine(ed(), ws().topLine[w3]);
  returnReservedLine(ed());
  test::shareText(ed(), w1, w3);
  view(w1, l, 0, 1, 1);
  view(w3, l, 0, 1, 1);
  test::setMarkerAt(ed(), 7, l[3]);
  test::makeCurrent(ed(), w2);
  run([](Editor& e) { jumpToMarker(e, 7); });
  EXPECT_EQ(current(), w3);
  EXPECT_EQ(cursorLine(w3), l[3]);
  EXPECT_EQ(cursorLine(w1), l[1]);
  EXPECT_TRUE(accounted());
}

TEST_F(Goto, BlockEnds) {
  const WindowSlot w2 = openSecondWindow(false);
  test::nameText(ed(), w2, NONAME);
  const std::vector<LineHandle> other = test::setText(ed(), w2, test::numberedLines(5));
  view(w1, l, 0, 2, 9);
  view(w2, other, 0, 1, 3);
  test::makeCurrent(ed(), w2);

  // No block shown, whatever its ends.
  test::markBlockAt(ed(), w1, l[11], 4, l[39], 120);
  hideBlock(ed());
  ASSERT_TRUE(ed().block.blockHidden);
  ASSERT_EQ(current(), w2);
  run(gotoBlockBegin);
  run(gotoBlockEnd);
  EXPECT_EQ(shown(), (std::vector<int>{2026, 2026}));
  EXPECT_EQ(current(), w2);

  hideBlock(ed());  // shown again
  ASSERT_FALSE(ed().block.blockHidden);
  run(gotoBlockEnd);
  EXPECT_EQ(current(), w1);
  EXPECT_EQ(cursorLine(w1), l[39]);
  EXPECT_EQ(lineNo(w1), 40);
  EXPECT_EQ(cursorCol(w1), 120);
  EXPECT_EQ(ws().leftColumn[w1], 120 - 39);
  EXPECT_EQ(topLine(w1), l[34]);

  test::makeCurrent(ed(), w2);
  run(gotoBlockBegin);
  EXPECT_EQ(current(), w1);
  EXPECT_EQ(cursorLine(w1), l[11]);
  EXPECT_EQ(lineNo(w1), 12);
  EXPECT_EQ(cursorCol(w1), 4);
  EXPECT_EQ(ws().leftColumn[w1], 1);
  EXPECT_TRUE(accounted());

  // A block in a text no open window shows.
  messages.clear();
  const WindowSlot spare = slotAt(ed().shell.maxWindowIndex + 1);
  setBlockEnds(ed().block, ws().topLine[spare], 1, ws().topLine[spare], 2);
  run(gotoBlockBegin);
  run(gotoBlockEnd);
  EXPECT_EQ(shown(), (std::vector<int>{2027, 2027}));
  EXPECT_EQ(cursorLine(w1), l[11]);
}

TEST_F(Goto, Keys) {
  view(w1, l, 0, 0, 1);
  h.keys("<Ctrl-O>n30<Enter>");
  h.runUntilIdle();
  EXPECT_EQ(lineNo(w1), 30);
  h.keys("<Ctrl-O>i100<Enter>");
  h.runUntilIdle();
  EXPECT_EQ(cursorCol(w1), 100);
  h.keys("<Ctrl-K>5<Ctrl-O>n2<Enter><Ctrl-K>m8<Enter><Ctrl-O>n1<Enter>");
  h.runUntilIdle();
  EXPECT_EQ(ed().edit.markers[4], l[29]);
  EXPECT_EQ(ed().edit.markers[7], l[1]);
  h.keys("<Ctrl-Q>5");
  h.runUntilIdle();
  EXPECT_EQ(cursorLine(w1), l[29]);
  h.keys("<Ctrl-Q>j8<Enter>");
  h.runUntilIdle();
  EXPECT_EQ(cursorLine(w1), l[1]);

  // A block from line 6 column 2 to line 7 column 3, marked with the keys;
  // then the cursor goes back to line 2, column 100.
  h.keys("<Ctrl-O>n6<Enter><Ctrl-O>i2<Enter><Ctrl-K>b<Ctrl-O>n7<Enter><Ctrl-O>i3<Enter><Ctrl-K>k");
  h.keys("<Ctrl-O>n2<Enter><Ctrl-O>i100<Enter>");
  h.runUntilIdle();
  ASSERT_EQ(ed().block.blockBeginLine, l[5]);
  ASSERT_EQ(ed().block.blockEndLine, l[6]);
  ASSERT_FALSE(ed().block.blockHidden);
  ASSERT_EQ(cursorLine(w1), l[1]);
  h.keys("<Ctrl-Q>k");
  h.runUntilIdle();
  EXPECT_EQ(cursorLine(w1), l[6]);
  EXPECT_EQ(cursorCol(w1), 3);
  h.keys("<Ctrl-Q>b");
  h.runUntilIdle();
  EXPECT_EQ(cursorLine(w1), l[5]);
  EXPECT_EQ(cursorCol(w1), 2);
  EXPECT_TRUE(shown().empty());
  EXPECT_TRUE(accounted());
}

// A classic store's line numbers are 16-bit: a larger one is no number.
TEST_F(Goto, ClassicLineNumbersEndAt32767) {
  const std::pair<const char*, int> cases[] = {{"32767", 50}, {"32768", 10}, {"65536", 10}, {"65537", 10}};
  for (const auto& [answer, line] : cases) {
    SCOPED_TRACE(answer);
    view(w1, l, 0, 9, 7);
    run(gotoLine, std::string(answer) + "<Enter>");
    EXPECT_EQ(cursorLine(w1), l[static_cast<size_t>(line - 1)]);
    EXPECT_EQ(lineNo(w1), line);
  }
  EXPECT_TRUE(shown().empty());
}

class GotoLarge : public Goto {
 protected:
  GotoLarge() { commandTail = "/L"; }
};

// With /L the question reads 32-bit numbers; past the text's end is its
// last line, as in a classic text.
TEST_F(GotoLarge, LineNumbersPast32767) {
  ASSERT_TRUE(largeStore(ed()));
  l = setTextOf(w1, test::numberedLines(40000));
  struct Case {
    const char* answer;
    int line;  // 0: nothing happens
    const char* status;
  };
  const Case cases[] = {
      {"32768", 32768, "Ln  32768"},
      {"35000", 35000, "Ln  35000"},
      {"40000", 40000, "Ln  40000"},
      {"100000", 40000, "Ln  40000"},
      {"2147483647", 40000, ""},
      {"2147483648", 0, ""},
      {"-32768", 0, ""},
      {"1", 1, "Line 1"},
      {"9999", 9999, "Line 9999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    view(w1, l, 0, 9, 7);
    run(gotoLine, std::string(c.answer) + "<Enter>");
    const int line = c.line == 0 ? 10 : c.line;
    EXPECT_EQ(cursorLine(w1), l[static_cast<size_t>(line - 1)]);
    EXPECT_EQ(lineNo(w1), line);
    EXPECT_EQ(cursorCol(w1), 7);
    EXPECT_TRUE(accounted());
    if (*c.status != 0) {
      drawStatusLine(ed(), w1);
      EXPECT_EQ(h.row(ws().topRow[w1]).substr(31, 9).find(c.status), 0u) << h.row(ws().topRow[w1]);
    }
  }
  EXPECT_TRUE(shown().empty());
}

}  // namespace
}  // namespace brim
