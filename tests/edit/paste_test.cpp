// Pastes into the text through the main loop: text as it came, whatever
// the window's modes; line breaks as hard ends; the line limit and the
// store's limits stop a paste with the usual message and keep what went
// in. And pastes into a question, which take their first line as far as
// it fits.
#include "edit/paste.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "edit/editing_fixture.h"
#include "shell/main_loop.h"
#include "support/state_setup.h"
#include "text/line_store.h"

namespace brim {
namespace {

using test::slot;
using Lines = std::vector<std::string>;

class Paste : public test::EditingFixture {
 protected:
  void paste(const std::string& bytes) {
    h.machine->paste(bytes);
    h.runUntilIdle();
  }
  size_t beeps() const { return h.machine->tones().size() / 2; }
  // Lines with their hard (false) or soft (true) ends.
  std::vector<bool> softEnds() {
    std::vector<bool> ends;
    for (LineHandle l = ws().topLine[slot(w1)]; l != NO_LINE; l = nextLine(ed(), l))
      ends.push_back((lineFlags(ed(), l) & LineFlag::softEnd) != 0);
    return ends;
  }
};

// The staircase case: auto-indent and word wrap on, a narrow right margin,
// code with tabs and CR LF line ends.
TEST_F(Paste, IndentWrapAndTabsLeaveAPasteAsItCame) {
  given({"    start"}, 0, 10);
  test::setRightMargin(h, w1, 20);
  ASSERT_TRUE(ws().indentMode[slot(w1)] && ws().wrapMode[slot(w1)] && ws().insertMode[slot(w1)]);
  paste("\tif (x) {\r\n\t\treturn a_long_identifier + another_long_identifier;\r\n\t}\r\n");
  EXPECT_EQ(text(),
            (Lines{"    start\tif (x) {", "\t\treturn a_long_identifier + another_long_identifier;", "\t}", ""}));
  EXPECT_EQ(softEnds(), (std::vector<bool>{false, false, false, false}));
  EXPECT_EQ(col(w1), 1);
  EXPECT_EQ(ws().cursorLineNo[slot(w1)], 4);
  EXPECT_EQ(row(w1), 4);
  EXPECT_TRUE(shown().empty());
  EXPECT_TRUE(ws().modified[slot(w1)]);
  EXPECT_EQ(beeps(), 0u);
  EXPECT_TRUE(accounted());
}

TEST_F(Paste, LineBreaksAndWhereTheTextGoes) {
  struct Case {
    const char* what;
    Lines lines;
    int col;
    bool insert;
    std::string pasted;
    Lines after;
    int lineAfter;  // from 0
    int colAfter;
  };
  const Case cases[] = {
      {"CR, LF and CR LF each end a line", {""}, 1, true, "a\rb\nc\r\nd", {"a", "b", "c", "d"}, 3, 2},
      {"LF CR is two line ends", {""}, 1, true, "a\n\rb", {"a", "", "b"}, 2, 2},
      {"into the middle of a line", {"headtail"}, 5, true, "X\nY", {"headX", "Ytail"}, 1, 2},
      {"overwrite mode inserts too", {"headtail"}, 5, false, "XY", {"headXYtail"}, 0, 7},
      {"behind the line's end: blanks fill the gap", {"ab"}, 5, true, "x", {"ab  x"}, 0, 6},
      {"control bytes are characters, not commands",
       {"ab"},
       2,
       true,
       "\x19\x1b\x0b\x15\x10\x7f",
       {"a\x19\x1b\x0b\x15\x10\x7f"
        "b"},
       0,
       8},
      {"an empty paste", {"ab"}, 2, true, "", {"ab"}, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    given(c.lines, 0, c.col);
    test::setInsertMode(ed(), w1, c.insert);
    messages.clear();
    paste(c.pasted);
    EXPECT_EQ(text(), c.after);
    LineHandle l = ws().topLine[slot(w1)];
    for (int i = 0; i < c.lineAfter; ++i) l = nextLine(ed(), l);
    EXPECT_EQ(ws().cursorLine[slot(w1)], l);
    EXPECT_EQ(col(w1), c.colAfter);
    EXPECT_TRUE(shown().empty());
    EXPECT_TRUE(accounted());
    test::setInsertMode(ed(), w1, true);
  }
}

// Another window on the same text keeps its place in the text: behind the
// paste it moves with the characters it stood on.
TEST_F(Paste, AnotherWindowsCursorMovesWithItsText) {
  const WindowSlot w2 = openSecondWindow(true);
  struct Case {
    const char* what;
    int otherCol;
    std::string otherLine;
    int otherColAfter;
  };
  const Case cases[] = {
      {"behind the paste: into the last pasted line", 6, "twodef", 6},
      {"before the paste: it stays", 2, "abcone", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<LineHandle> l = given({"abcdef"}, 0, 4);
    placeCursor(w2, l[0], l[0], 1, c.otherCol);
    paste("one\ntwo");
    EXPECT_EQ(text(), (Lines{"abcone", "twodef"}));
    EXPECT_EQ(cursorText(w2), c.otherLine);
    EXPECT_EQ(col(w2), c.otherColAfter);
    EXPECT_TRUE(accounted());
  }
}

// A line cannot pass 255 characters: what fits goes in, the usual message
// ends the paste, and nothing after the full line is inserted.
TEST_F(Paste, ALineTooLongStopsThePasteKeepingWhatWentIn) {
  given({"abc", "end"}, 0, 4);
  paste("one\n" + std::string(300, 'x') + "\nthree\n");
  EXPECT_EQ(text(), (Lines{"abcone", std::string(255, 'x'), "end"}));
  EXPECT_EQ(shown(), (std::vector<int>{2035}));
  EXPECT_EQ(col(w1), 256);
  EXPECT_TRUE(accounted());

  // Blanks behind a line's text do not count against it.
  given({"ab" + std::string(200, ' ')}, 0, 3);
  messages.clear();
  paste(std::string(253, 'y'));
  EXPECT_EQ(text(), (Lines{"ab" + std::string(253, 'y')}));
  EXPECT_TRUE(shown().empty());

  // With the cursor in column 256 nothing can go in.
  given({"abc"}, 0, 256);
  messages.clear();
  paste("z");
  EXPECT_EQ(text(), (Lines{"abc"}));
  EXPECT_EQ(shown(), (std::vector<int>{2041}));
}

// Out of line handles: the lines made so far stay, the message says why.
TEST_F(Paste, NoLineLeftStopsThePasteKeepingWhatWentIn) {
  given({""}, 0, 1);
  std::string many;
  for (int i = 0; i < 6000; ++i) many += "line " + std::to_string(i) + "\n";
  paste(many);
  const Lines after = text();
  ASSERT_GT(after.size(), 100u);
  ASSERT_LT(after.size(), 6001u);
  for (size_t i = 0; i + 1 < after.size(); ++i) ASSERT_EQ(after[i], "line " + std::to_string(i));
  EXPECT_EQ(shown(), (std::vector<int>{2035, 2061}));
  EXPECT_TRUE(accounted());
}

// Out of text memory: the same, with lines that fill the heap long before
// the handles run out.
TEST_F(Paste, FullTextMemoryStopsThePasteKeepingWhatWentIn) {
  given({""}, 0, 1);
  const std::string line(250, 'm');
  std::string big;
  for (int i = 0; i < 4000; ++i) big += line + "\r\n";
  paste(big);
  const Lines after = text();
  ASSERT_GT(after.size(), 100u);
  ASSERT_LT(after.size(), 4000u);
  for (size_t i = 0; i + 1 < after.size(); ++i) ASSERT_EQ(after[i], line) << i;
  EXPECT_EQ(after.back(), line.substr(0, after.back().size())) << "a partial last line is a prefix";
  EXPECT_EQ(shown(), (std::vector<int>{2035, 2061}));
  EXPECT_TRUE(accounted());
}

// UTF-8 characters the code page holds become its bytes; one beep for the
// ones it lacks, which are left out; bytes that are not UTF-8 stay bytes.
TEST_F(Paste, CharactersTheCodePageLacksAreLeftOutWithOneBeep) {
  given({""}, 0, 1);
  paste("\xc3\xa9\xe2\x82\xac\xc3\xbc\xe2\x80\x9cq\xe2\x80\x9d\xe2\x80\xa2");
  EXPECT_EQ(text(), (Lines{"\x82\x81q"}));
  EXPECT_EQ(beeps(), 1u);
  given({""}, 0, 1);
  paste("\xff\xc3x\x80");
  EXPECT_EQ(text(), (Lines{"\xff\xc3x\x80"}));
  EXPECT_EQ(beeps(), 1u);
}

// After Ctrl-K or Ctrl-P a paste completes no command: the sequence ends
// and the paste goes in as text.
TEST_F(Paste, APasteNeverCompletesAKeySequence) {
  given({"keep"}, 0, 5);
  h.keys("<Ctrl-K>");
  paste("y");
  EXPECT_EQ(text(), (Lines{"keepy"}));
  h.keys("<Ctrl-P>");
  paste("\x19z");
  EXPECT_EQ(text(), (Lines{"keepy\x19z"}));
  EXPECT_TRUE(accounted());
}

// The question's answer takes the paste's first line, as far as 255
// characters go; more, or a second line, is dropped with one beep.
TEST_F(Paste, IntoAQuestionGoesWhatFits) {
  struct Case {
    const char* what;
    std::string pasted;
    std::string answer;  // as the prompt row shows it after the question
    size_t beeps;
  };
  const Case cases[] = {
      {"a word", "needle", "needle", 0},
      {"a line with its line break", "needle\r\n", "needle", 0},
      {"two lines", "first\nsecond", "first", 1},
      {"tabs and control bytes as characters",
       "a\tb\x1b"
       "c",
       "a\tb\x1b"
       "c",
       0},
      {"longer than an answer", std::string(250, 'k') + "ABCDEFGHIJ", std::string(250, 'k') + "ABCDE", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    given({"text"}, 0, 1);
    messages.clear();
    const size_t before = beeps();
    h.keys("<Ctrl-Q>f");
    h.machine->paste(c.pasted);
    h.runUntilIdle();
    ASSERT_FALSE(messages.empty());
    const std::string row = messages.front();
    const std::string question = "<Search for>:";
    ASSERT_EQ(row.rfind(question, 0), 0u) << row;
    // A long answer scrolls so that the cursor behind it is in column 80.
    const size_t field = 80 - question.size() - 1;
    if (c.answer.size() <= field) {
      EXPECT_EQ(row.substr(question.size(), c.answer.size()), c.answer);
    } else {
      EXPECT_EQ(row.substr(question.size(), field), c.answer.substr(c.answer.size() - field));
    }
    EXPECT_EQ(row.substr(question.size() + std::min(c.answer.size(), field)).find_first_not_of(' '), std::string::npos);
    EXPECT_EQ(beeps() - before, c.beeps);
    EXPECT_EQ(text(), (Lines{"text"})) << "nothing reached the text";
  }
}

}  // namespace
}  // namespace brim
