// The settings questions from the keyboard: what a blank answer takes,
// which numbers are accepted, which are refused with 2031 and which are
// ignored, and that Esc keeps everything.
#include "edit/settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/undo.h"
#include "text/line_ops.h"
#include "text/line_ops_fixture.h"
#include "text/line_store.h"
#include "window/window_records.h"
#include "window/window_view.h"

namespace brim {
namespace {

class Settings : public test::LineOpsFixture {
 protected:
  void SetUp() override {
    LineOpsFixture::SetUp();
    h.dir.write("BRIMLOCK.MSG", "2031 M2031\r\n2035 M2035\r\n");
    setWindowFileName(ed(), NONAME);
    setTextOf(w1, {"some text"});
  }

  void run(const std::string& keys, int cursorCol) {
    setCursorColumn(ed(), w1, cursorCol);
    h.keys(keys);
    h.runUntilIdle();
  }
};

TEST_F(Settings, Questions) {
  struct Case {
    std::string keys;
    std::string row;  // the prompt line while the answer waits
  };
  const Case cases[] = {
      {"<Ctrl-K>T", "<Tab width [<RETURN> for cursor column - 1]>:"},
      {"<Ctrl-O>L", "<Set left margin><[<RETURN> for cursor position]>:"},
      {"<Ctrl-O>R", "<Set right margin><[<RETURN> for cursor position]>:"},
      {"<Ctrl-O>T", "<Set UNDO stack size><Number of lines>: 20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    messages.clear();
    // With no more keys the answer waits; the fixture notes the row and
    // presses Esc.
    run(c.keys, 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], c.row + std::string(80 - c.row.size(), ' '));
  }
  EXPECT_EQ(ed().edit.tabWidth, 8);
  EXPECT_EQ(ed().edit.undo.undoLimit, 20);
}

TEST_F(Settings, TabWidth) {
  struct Case {
    std::string answer;  // typed after the question; "<Esc>" abandons it
    int cursorCol;
    int16_t tabWidth;
  };
  const Case cases[] = {
      {"<Enter>", 5, 4},     // blank: cursor column - 1
      {"   <Enter>", 7, 6},  // blanks only count as blank
      {"<Enter>", 1, 8},     // 0 is no width
      {"12<Enter>", 1, 12},   {"254<Enter>", 1, 254}, {"255<Enter>", 1, 8},
      {"0<Enter>", 1, 8},     {"-3<Enter>", 1, 8},    {"wide<Enter>", 1, 8},  // no number reads as 0
      {"40000<Enter>", 1, 8},                                                 // out of range: the fallback 0
      {"&H10<Enter>", 1, 16}, {"12<Esc>", 1, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    ed().edit.tabWidth = 8;
    run("<Ctrl-K>T" + c.answer, c.cursorCol);
    EXPECT_EQ(ed().edit.tabWidth, c.tabWidth);
    EXPECT_TRUE(shown().empty());
  }
}

TEST_F(Settings, Margins) {
  struct Case {
    std::string keys;
    int cursorCol;
    int16_t left, right;  // before
    int16_t wantLeft, wantRight;
    bool refused;  // 2031 shown
  };
  const Case cases[] = {
      {"<Ctrl-O>L<Enter>", 10, 1, 79, 10, 79, false},  // blank: the cursor column
      {"<Ctrl-O>L<Enter>", 79, 1, 79, 1, 79, true},    // not below the right margin
      {"<Ctrl-O>L<Enter>", 90, 1, 79, 1, 79, true},
      {"<Ctrl-O>L78<Enter>", 1, 1, 79, 78, 79, false},
      {"<Ctrl-O>L0<Enter>", 5, 3, 79, 3, 79, true},
      {"<Ctrl-O>Lleft<Enter>", 5, 3, 79, 3, 79, true},  // reads as 0
      {"<Ctrl-O>L20<Esc>", 5, 3, 79, 3, 79, false},
      {"<Ctrl-O>R<Enter>", 30, 1, 79, 1, 30, false},
      {"<Ctrl-O>R<Enter>", 10, 10, 79, 10, 79, true},  // not above the left margin
      {"<Ctrl-O>R255<Enter>", 1, 1, 79, 1, 255, false},
      {"<Ctrl-O>R256<Enter>", 1, 1, 79, 1, 79, true},
      {"<Ctrl-O>R11<Enter>", 1, 10, 79, 10, 11, false},
      {"<Ctrl-O>R99999<Enter>", 1, 1, 79, 1, 79, true},  // out of range: the fallback 0
      {"<Ctrl-O>R40<Esc>", 1, 1, 79, 1, 79, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys + " at column " + std::to_string(c.cursorCol));
    messages.clear();
    setMargins(ed(), w1, c.left, c.right);
    run(c.keys, c.cursorCol);
    EXPECT_EQ(ws().leftMargin[w1], c.wantLeft);
    EXPECT_EQ(ws().rightMargin[w1], c.wantRight);
    EXPECT_EQ(shown(), c.refused ? std::vector<int>{2031} : std::vector<int>{});
  }
}

TEST_F(Settings, MarginsBelongToTheCurrentWindow) {
  const WindowSlot w2 = openSecondWindow(true);
  selectWindow(ed(), w2);
  run("<Ctrl-O>L5<Enter><Ctrl-O>R40<Enter>", 1);
  EXPECT_EQ(ws().leftMargin[w2], 5);
  EXPECT_EQ(ws().rightMargin[w2], 40);
  EXPECT_EQ(ws().leftMargin[w1], 1);
  EXPECT_EQ(ws().rightMargin[w1], 79);
}

TEST_F(Settings, UndoSize) {
  struct Case {
    std::string answer;
    int16_t limit;
  };
  const Case cases[] = {
      {"<Enter>", 20},          // the default answer " 20" kept
      {"<End><BS><Enter>", 2},  // it is " 20": editing it leaves " 2"
      {" <Enter>", 20},         // blank
      {"5<Enter>", 5},         {"0<Enter>", 0},
      {"-3<Enter>", 20},       {"40000<Enter>", 20},  // out of range: the fallback -1
      {"many<Enter>", 0},                             // no number reads as 0: undo off
      {"7<Esc>", 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    setUndoLimit(ed(), 20);
    run("<Ctrl-O>T" + c.answer, 1);
    EXPECT_EQ(ed().edit.undo.undoLimit, c.limit);
    EXPECT_TRUE(shown().empty());
  }
}

TEST_F(Settings, ALowerUndoSizeDropsTheOldestRecords) {
  const std::vector<LineHandle> l = setTextOf(w1, {"a", "b", "c", "d"});
  placeCursor(w1, l[0], l[0], 1, 1);
  run("<Ctrl-Y><Ctrl-Y><Ctrl-Y>", 1);
  EXPECT_EQ(undoTexts(), (std::vector<std::string>{"c", "b", "a"}));
  run("<Ctrl-O>T1<Enter>", 1);
  EXPECT_EQ(undoTexts(), (std::vector<std::string>{"c"}));
  EXPECT_TRUE(accounted());
  run("<Ctrl-O>T0<Enter><Ctrl-Y><Esc>", 1);
  EXPECT_EQ(ed().edit.undo.undoCount, 0);
  EXPECT_EQ(textOf(ws().cursorLine[w1]), (std::vector<std::string>{" "}));
  EXPECT_TRUE(accounted());
}

}  // namespace
}  // namespace brim
