// Refilling paragraphs, centring lines and switching case, from the
// keyboard, on texts built through the line store. In the tables a line
// written with a trailing "~" has a soft end.
#include "edit/formatting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/state_setup.h"
#include "text/line_ops.h"
#include "text/line_ops_fixture.h"
#include "text/line_store.h"
#include "window/window_records.h"

namespace brim {
namespace {

// Marks a soft end in the string tables only. It is not stored in a line: build() turns it into
// the softEnd flag and marked() turns the flag back, so no test text may itself end in this
// character.
constexpr char SOFT = '~';

// Drives the commands through real keys and compares text, cursor and messages as plain values.
// Positions given to or returned by the helpers count lines from 0 but columns from 1.
class Formatting : public test::LineOpsFixture {
 protected:
  // The base fixture has to be set up first, because the message file and the window name are put
  // into the editor it creates.
  void SetUp() override {
    LineOpsFixture::SetUp();
    h.dir.write("BRIMLOCK.MSG", "2025 M2025\r\n2035 M2035\r\n2041 M2041\r\n");
    // With a name set, the main loop does not ask for a file before it reads the test's keys.
    setWindowFileName(ed(), NONAME);
  }

  // The lines, soft ends marked; the cursor on line index `at`, column col.
  std::vector<LineHandle> build(const std::vector<std::string>& marked, int at, int col) {
    std::vector<std::string> plain;
    // The check for an empty string comes first because back() on one is undefined. A lone "~"
    // thus becomes an empty line that still gets a soft end below.
    for (const std::string& m : marked) plain.push_back(!m.empty() && m.back() == SOFT ? m.substr(0, m.size() - 1) : m);
    const std::vector<LineHandle> l = setTextOf(w1, plain);
    // The flags need the line handles, so they are set only once the text is stored. Lines without
    // the mark keep the flags setTextOf left them.
    for (size_t i = 0; i < marked.size(); ++i) {
      if (!marked[i].empty() && marked[i].back() == SOFT) setLineFlags(ed(), LineFlag::softEnd, l[i]);
    }
    // The view starts at the first line, so the cursor's screen row is its index plus one.
    placeCursor(w1, l[0], l[static_cast<size_t>(at)], at + 1, col);
    // Clearing the modified mark and the messages comes last, so that whatever a test finds there
    // was caused by the command and not by the setup or an earlier case.
    test::markUnmodified(ed(), w1);
    messages.clear();
    return l;
  }

  // The text as the tables write it.
  std::vector<std::string> marked() {
    std::vector<std::string> out;
    // The view may have scrolled, so the walk first goes back from its top line to the real start
    // of the text.
    LineHandle l = ws().topLine[w1];
    while (prevLine(ed(), l) != NO_LINE) l = prevLine(ed(), l);
    for (; l != NO_LINE; l = nextLine(ed(), l)) {
      std::string text = getLine(ed(), l);
      // Trailing blanks are dropped, so a blank line, stored as one blank, reads "" and a soft one
      // "~". A test that cares about exact blanks must read the line with getLine instead.
      const size_t end = text.find_last_not_of(' ');
      text = end == std::string::npos ? "" : text.substr(0, end + 1);
      if (lineFlags(ed(), l) & LineFlag::softEnd) text += SOFT;
      out.push_back(text);
    }
    return out;
  }

  // The cursor as (line index from the top of the text, column).
  std::pair<int, int> cursor() {
    // The index is the number of steps back to the first line, so it does not depend on how far
    // the view has scrolled.
    int index = 0;
    for (LineHandle l = ws().cursorLine[w1]; prevLine(ed(), l) != NO_LINE; l = prevLine(ed(), l)) ++index;
    return {index, ws().cursorCol[w1]};
  }

  // Sets the first window only; a second window keeps its own margins and indent mode. The
  // settings outlast build(), so each table case has to set them again.
  void setModes(int left, int right, bool indent) {
    test::setMargins(h, w1, left, right);
    test::setIndentMode(ed(), w1, indent);
  }

  // Idle work follows the keys and trims trailing blanks, so the tests see the text after that
  // trimming.
  void run(const std::string& keys) {
    h.keys(keys);
    h.runUntilIdle();
  }
};

TEST_F(Formatting, ReformatParagraph) {
  struct Case {
    const char* what;
    int left, right;
    // With indent mode on, following lines take the first line's indentation; with it off, they
    // start at the left margin. The off cases also agree on the first line's start: the cursor
    // column, but not left of the left margin nor right of the text. Text at column 9 with left
    // margin 5 stays at 9 for cursor column 12 and moves to 5 for column 1; text at 11 with margin
    // 1 moves to 4 for column 4.
    bool indent;
    std::vector<std::string> before;
    int at, col;  // the cursor
    std::vector<std::string> after;
    // After a complete refill the cursor is on the line below the paragraph, in column 1, or
    // behind the text if that line is the last one. If the paragraph itself ends the text, it is
    // behind the paragraph: "one two three" has 13 characters, giving column 14. A refill stopped
    // by a long word leaves it in column 1 of the line with that word.
    std::pair<int, int> cursor;
    std::vector<int> messages;
  };
  // A paragraph runs from the cursor line through the first line with a hard end. In the first
  // case "The quick brown fox" takes 19 of 20 columns and " jumps" would make it 25, so the line
  // breaks there. The right margin itself may be filled: "aaaa bbbb" is 9 characters and fits
  // margins 1 to 9. New breaks get soft ends, while the paragraph's last line keeps its hard one,
  // which stops the next paragraph from being drawn in.
  const Case cases[] = {
      {"three short soft lines refill to 20 columns",
       1,
       20,
       false,
       {"The quick brown~", "fox jumps over the~", "lazy dog.", "Next para", "end"},
       0,
       1,
       {"The quick brown fox~", "jumps over the lazy~", "dog.", "Next para", "end"},
       {3, 1},
       {}},
      {"a long hard-ended line breaks; the last part keeps the hard end",
       1,
       20,
       false,
       {"aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kk", "tail"},
       0,
       1,
       {"aaaa bbbb cccc dddd~", "eeee ffff gggg hhhh~", "iiii jjjj kk", "tail"},
       {3, 5},
       {}},
      {"runs of blanks shrink to one; ending the text leaves the cursor behind it",
       1,
       79,
       false,
       {"   one    two  three   "},
       0,
       1,
       {"one two three"},
       {0, 14},
       {}},
      {"a word longer than the room stops at its line",
       1,
       10,
       false,
       {"short~", "abcdefghijklmnop xyz~", "after"},
       0,
       1,
       {"short~", "abcdefghijklmnop xyz~", "after"},
       {1, 1},
       {2025}},
      {"lines done before the long word stay done",
       1,
       10,
       false,
       {"aa  bb~", "cc abcdefghijklmnop", "after"},
       0,
       1,
       {"aa bb cc~", "abcdefghijklmnop", "after"},
       {1, 1},
       {2025}},
      {"indent mode: every line starts where the first does",
       1,
       20,
       true,
       {"    alpha beta gamma~", "delta epsilon~", "zeta", "end"},
       0,
       1,
       {"    alpha beta gamma~", "    delta epsilon~", "    zeta", "end"},
       {3, 4},
       {}},
      {"indent mode off: the following lines start at the left margin",
       5,
       25,
       false,
       {"        alpha beta gamma delta~", "epsilon", "end", "more"},
       0,
       12,
       {"        alpha beta gamma~", "    delta epsilon", "end", "more"},
       {2, 1},
       {}},
      {"indent mode off: the first line starts at the left margin at the latest",
       5,
       25,
       false,
       {"        alpha beta gamma delta~", "epsilon", "end", "more"},
       0,
       1,
       {"    alpha beta gamma~", "    delta epsilon", "end", "more"},
       {2, 1},
       {}},
      {"indent mode off: a cursor before the text sets the first start",
       1,
       30,
       false,
       {"          alpha beta", "end"},
       0,
       4,
       {"   alpha beta", "end"},
       {1, 4},
       {}},
      {"a word that fits exactly is pulled up to the margin",
       1,
       9,
       false,
       {"aaaa~", "bbbb cc"},
       0,
       1,
       {"aaaa bbbb~", "cc"},
       {1, 3},
       {}},
      {"a blank soft line takes words from column 1",
       1,
       20,
       true,
       {"~", "word one", "x", "y"},
       0,
       1,
       {"word one", "x", "y"},
       {1, 1},
       {}},
      {"a blank hard line stays, so a paragraph gap survives",
       1,
       20,
       false,
       {"", "para one~", "two"},
       0,
       1,
       {"", "para one~", "two"},
       {1, 1},
       {}},
      // The pulled word is measured without the blanks in front of it.
      {"a word behind many blanks is pulled up to a full line",
       1,
       255,
       false,
       {std::string(250, 'a') + SOFT, std::string(20, ' ') + "ab"},
       0,
       1,
       {std::string(250, 'a') + " ab"},
       {0, 254},
       {}},
      {"an indentation past the right margin refuses before any change",
       1,
       20,
       true,
       {"                              far   out~", "x"},
       0,
       1,
       {"                              far   out~", "x"},
       {0, 1},
       {2025}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setModes(c.left, c.right, c.indent);
    build(c.before, c.at, c.col);
    run("<Ctrl-B>");
    EXPECT_EQ(marked(), c.after);
    EXPECT_EQ(cursor(), c.cursor);
    EXPECT_EQ(shown(), c.messages);
    // Refilling both removes and adds lines, so each case also checks that no line handle was
    // lost, stopped refills included.
    EXPECT_TRUE(accounted());
  }
}

TEST_F(Formatting, ReformatShowsTheStandbyNoticeAndMarksTheText) {
  setModes(1, 20, false);
  build({"one two~", "three"}, 0, 1);
  // Called directly, so no dispatcher clears the prompt line afterwards.
  reformatParagraph(ed());
  // Two blanks, the 14 characters of the notice and 64 blanks make up the full 80-column row.
  EXPECT_EQ(h.row(1), "  [Standby 1...]" + std::string(64, ' '));
  EXPECT_TRUE(ws().modified[w1]);
  EXPECT_EQ(marked(), (std::vector<std::string>{"one two three"}));
  EXPECT_EQ(cursor(), (std::pair<int, int>{0, 14}));

  // From the keyboard the row is clear again once the command is over.
  build({"one two~", "three"}, 0, 1);
  run("<Ctrl-B>");
  EXPECT_EQ(h.row(1), std::string(80, ' '));
}

// The message of a stopped refill is read over a redrawn screen, so the
// view must already hold the cursor on the line where the error arose.
TEST_F(Formatting, ReformatStoppedOnALaterLineShowsItsMessageOverAView) {
  setModes(1, 3, false);
  // "a bcde" is 6 characters in a room of 3, so it breaks after "a". The remaining "bcde" is still
  // 4 wide, and the refill stops on a line that did not exist when the command began.
  build({"a bcde", "after"}, 0, 1);
  std::vector<std::string> atMessage;
  // This handler runs while the message waits for a key. It records the state of the store at that
  // moment, since a check after the command would miss a view put right too late, and then pushes
  // Esc so that the command can finish.
  h.machine->onStarved = [&](HeadlessMachine& m) {
    atMessage.push_back(test::storeViolation(ed()));
    m.pushKey({0x1B, 0x01});
  };
  run("<Ctrl-B>");
  EXPECT_EQ(marked(), (std::vector<std::string>{"a~", "bcde", "after"}));
  EXPECT_EQ(cursor(), (std::pair<int, int>{1, 1}));
  EXPECT_EQ(atMessage, std::vector<std::string>{""}) << "one message, over a consistent view";
  // The cursor moved down one line with the view still at the top, so it has to be on screen row
  // 2.
  EXPECT_EQ(ws().cursorRow[w1], 2);
}

TEST_F(Formatting, ReformatCarriesASecondWindowsCursorWithItsWord) {
  const WindowSlot w2 = openSecondWindow(true);
  setModes(1, 20, false);
  const std::vector<LineHandle> l = build({"one two~", "three four", "end"}, 0, 1);
  // This has to follow build(), which supplies the handles. Column 7 is the "f" of "three four";
  // once "one two " stands in front, 8 columns more, the same letter is in column 15.
  placeCursor(w2, l[0], l[1], 2, 7);  // on "four"
  run("<Ctrl-B>");
  EXPECT_EQ(marked(), (std::vector<std::string>{"one two three four", "end"}));
  // The joined text stays in the paragraph's first line, so its handle remains valid and the
  // second window must now point to it.
  EXPECT_EQ(ws().cursorLine[w2], l[0]);
  EXPECT_EQ(ws().cursorCol[w2], 15);
  // "three four" had a hard end, so "end" is not pulled up although it is the next line. It is the
  // last line, hence column 4 behind its three letters.
  EXPECT_EQ(cursor(), (std::pair<int, int>{1, 4})) << "behind the last line's text";
  EXPECT_TRUE(accounted());
}

TEST_F(Formatting, CentreLine) {
  struct Case {
    const char* what;
    int left, right;
    std::string before;
    int col;  // the cursor, before and after
    std::string after;
    int cursorAfter;
  };
  const std::string nine = "abcdefghi";
  // The blanks in front are those left of the left margin plus half the free room. Margins 5 and
  // 25 give 21 columns; "abc" leaves 18 free, so 4 + 9 = 13 blanks. A cursor on the text shifts by
  // the same distance: text moving from column 1 to 14 takes it from 2 to 15. A line wider than
  // the room has nothing to halve and starts at the left margin.
  const Case cases[] = {
      {"9 characters between 1 and 79 take columns 36-44", 1, 79, nine, 1, std::string(35, ' ') + nine, 36},
      {"an indented line with trailing blanks lands alike", 1, 79, "      " + nine + "   ", 9,
       std::string(35, ' ') + nine, 38},
      {"moving left leaves no copy of the tail", 1, 79, std::string(60, ' ') + "abc", 62, std::string(38, ' ') + "abc",
       40},
      {"margins 5 and 25", 5, 25, "abc", 2, std::string(13, ' ') + "abc", 15},
      {"wider than the margins: from the left margin", 10, 20, "abcdefghijklmno", 1,
       std::string(9, ' ') + "abcdefghijklmno", 10},
      {"a cursor before the text stays", 1, 79, "   " + nine, 2, std::string(35, ' ') + nine, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setModes(c.left, c.right, false);
    build({c.before, "next"}, 0, c.col);
    run("<Ctrl-O>C");
    // The stored line is compared directly, because leftovers of the old text behind the new place
    // must show up here.
    EXPECT_EQ(getLine(ed(), ws().cursorLine[w1]), c.after);
    EXPECT_EQ(ws().cursorCol[w1], c.cursorAfter);
    EXPECT_TRUE(ws().modified[w1]);
    EXPECT_TRUE(shown().empty());
  }

  // A blank line is left as it is, and the text is not marked.
  setModes(1, 79, false);
  build({"", "next"}, 0, 5);
  run("<Ctrl-O>C");
  EXPECT_EQ(marked(), (std::vector<std::string>{"", "next"}));
  EXPECT_FALSE(ws().modified[w1]);

  // A line that cannot reach its new place is refused.
  setModes(100, 200, false);
  // The text is wider than the 101 columns between the margins, so it would start at column 100.
  // With 99 blanks in front, its 200 characters would make 299, past the limit of 255, and the
  // line must come back unchanged.
  build({std::string(200, 'x'), "next"}, 0, 1);
  run("<Ctrl-O>C");
  EXPECT_EQ(getLine(ed(), ws().cursorLine[w1]), std::string(200, 'x'));
  EXPECT_EQ(shown(), std::vector<int>{2035});
}

TEST_F(Formatting, ToggleCase) {
  struct Case {
    // Unsigned bytes let the table hold codes above 0x7F without a sign; they become char only
    // when the strings are built.
    uint8_t before, after;
  };
  const Case cases[] = {
      {'a', 'A'},
      {'z', 'Z'},
      {'m', 'M'},
      {'A', 'a'},
      {'Z', 'z'},
      // Neighbours of the letters and other characters stay.
      {'@', '@'},
      {'[', '['},
      {'`', '`'},
      {'{', '{'},
      {'5', '5'},
      {'\'', '\''},
      // So do the accented letters of the code page, in both cases.
      {0x84, 0x84},
      {0x8E, 0x8E},
      {0x87, 0x87},
      {0x80, 0x80},
      {0xA4, 0xA4},
      {0xA5, 0xA5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.before));
    // The letters on both sides show that only the character under the cursor changes, and column
    // 2 afterwards that the cursor does not advance.
    const std::string text = std::string("x") + static_cast<char>(c.before) + "y";
    build({text}, 0, 2);
    run("<Ctrl-O>K");
    EXPECT_EQ(getLine(ed(), ws().cursorLine[w1]), std::string("x") + static_cast<char>(c.after) + "y");
    EXPECT_EQ(ws().cursorCol[w1], 2);
    // The mark is expected even for characters that have no other case, unlike centring, which
    // leaves a blank line's text unmarked.
    EXPECT_TRUE(ws().modified[w1]);
  }

  // Behind the text nothing changes but the modified mark.
  build({"ab"}, 0, 5);
  run("<Ctrl-O>K");
  EXPECT_EQ(getLine(ed(), ws().cursorLine[w1]), "ab");
  EXPECT_EQ(ws().cursorCol[w1], 5);
  EXPECT_TRUE(ws().modified[w1]);
}

}  // namespace
}  // namespace brim
