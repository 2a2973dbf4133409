// Typing from the keyboard: insert and overwrite at the line limit, word
// wrap at a right margin of 20 with and without indentation, the margin
// release and the mode switches, tab stops and literal control characters.
#include "edit/typing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/editing_fixture.h"
#include "shell/main_loop.h"
#include "support/state_setup.h"
#include "text/line_store.h"

namespace brim {
namespace {

using Lines = std::vector<std::string>;

// Each test puts lines and a cursor column into a window, plays keys through run and compares
// text, cursor column, messages and mode flags with what it expects. The larger tests walk a table
// of cases inside one editor, so margins, modes and recorded messages outlive a case and have to
// be set or cleared before the next one types. The rest follow one long key sequence whose steps
// build on each other. Mode switches are also read back from the status line and the hardware
// cursor's shape.
class Typing : public test::EditingFixture {
 protected:
  // column counts from 1 as on the screen, hence the subtraction. The mode names sit at 51 (Insert
  // or Over), 58 (Indent) and 65 (Wrap or MargRel).
  std::string statusField(int column, int width) {
    return h.row(2).substr(static_cast<size_t>(column - 1), static_cast<size_t>(width));
  }
};

TEST_F(Typing, InsertModeGrowsALineOnlyWhenItMust) {
  const std::string full(255, 'a');
  const std::string endsInBlank = std::string(254, 'a') + " ";
  struct Case {
    const char* what;
    std::string line;
    int col;
    std::string after;
    int colAfter;
    // Expected message numbers in order; an empty list means that the key must raise no message.
    std::vector<int> messages;
    // Not the same as "text changed": the refusal with 2035 leaves the text alone yet is expected
    // to set the flag, while 2041 leaves it clear.
    bool modified;
  };
  // A line holds at most 255 characters, and column 256 is only the cursor's place behind a full
  // one. In the third case 9 a's, the x and the other 245 a's make 255 again, because the blank at
  // the end gave up its place.
  const Case cases[] = {
      {"inside a short line", "abc", 2, "axbc", 3, {}, true},
      {"behind the text: blanks fill the gap", "abc", 6, "abc  x", 7, {}, true},
      {"a full line ending in a blank loses that blank",
       endsInBlank,
       10,
       std::string(9, 'a') + "x" + std::string(245, 'a'),
       11,
       {},
       true},
      {"the last column of such a line", endsInBlank, 255, std::string(254, 'a') + "x", 256, {}, true},
      {"a full line cannot grow", full, 10, full, 10, {2035}, true},
      {"nothing goes into column 256", "abc", 256, "abc", 256, {2041}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    given({c.line}, 0, c.col);
    // With wrap on, text this long could be broken at the right margin, which would hide what the
    // line limit does.
    test::setWrapMode(ed(), w1, false);
    // Cleared after the setup, so that the flag tested below can only come from the typed key.
    test::markUnmodified(ed(), w1);
    messages.clear();
    run("x");
    EXPECT_EQ(text(), Lines{c.after});
    EXPECT_EQ(col(w1), c.colAfter);
    EXPECT_EQ(shown(), c.messages);
    EXPECT_EQ(ws().modified[w1] != 0, c.modified);
    EXPECT_TRUE(accounted());
  }
}

TEST_F(Typing, OverwriteReplacesAndPadsWithBlanks) {
  struct Case {
    std::string line;
    int col;
    const char* typed;
    std::string after;
    int colAfter;
  };
  // Typing at column 10 behind "abc" pads columns 4 to 9 with six blanks. The full line accepts
  // its character without a message because 99 + 1 + 155 is still 255: replacing needs no room.
  const Case cases[] = {
      {"abcdef", 2, "XY", "aXYdef", 4},
      {"abc", 10, "x", "abc      x", 11},
      {std::string(255, 'a'), 100, "x", std::string(99, 'a') + "x" + std::string(155, 'a'), 101},
  };
  // Switched once for the whole table; the cases rely on the mode surviving each new text.
  run("<Ins>");
  ASSERT_FALSE(ws().insertMode[w1]);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.after);
    given({c.line}, 0, c.col);
    test::setWrapMode(ed(), w1, false);
    messages.clear();
    run(c.typed);
    EXPECT_EQ(text(), Lines{c.after});
    EXPECT_EQ(col(w1), c.colAfter);
    EXPECT_TRUE(shown().empty());
  }
}

TEST_F(Typing, WordWrapAtMargin20) {
  struct Case {
    const char* what;
    std::string line;
    int col;
    bool indent;
    int leftMargin;
    const char* typed;
    Lines after;
    // Zero-based index into after of the line that must hold the cursor; the window row is one
    // more.
    int cursorIndex;
    int colAfter;
    std::vector<int> messages;
  };
  // In the first case the line has 19 characters, so the first e fills column 20 and still fits.
  // The second would land in column 21, so "dddd" moves down with both, the blank before it is
  // dropped, and the cursor ends behind "ddddee" in column 7. With indent off, left margin 5 puts
  // four blanks before the moved word.
  const Case cases[] = {
      {"the last word moves down", "aaaa bbbb cccc dddd", 20, true, 1, "ee", {"aaaa bbbb cccc", "ddddee"}, 1, 7, {}},
      {"indented like the line above",
       "   aaaa bbbb cccc dd",
       21,
       true,
       1,
       "e",
       {"   aaaa bbbb cccc", "   dde"},
       1,
       7,
       {}},
      {"indent off: to the left margin",
       "   aaaa bbbb cccc dd",
       21,
       false,
       5,
       "e",
       {"   aaaa bbbb cccc", "    dde"},
       1,
       8,
       {}},
      {"typed inside the line: the cursor stays after it",
       "aaaa bbbb cccc dddd eeee",
       22,
       true,
       1,
       "X",
       {"aaaa bbbb cccc dddd", "eXeee"},
       1,
       3,
       {}},
      {"no blank between the margins: refused",
       "abcdefghijklmnopqrst",
       21,
       true,
       1,
       "u",
       {"abcdefghijklmnopqrst"},
       0,
       21,
       {2025}},
      // The blanks of an indentation are no place to break a word at.
      {"an indented word too long for the margins: refused",
       "    abcdefghijklmnopq",
       22,
       true,
       1,
       "r",
       {"    abcdefghijklmnopq"},
       0,
       22,
       {2025}},
      {"the same with indent off",
       "    abcdefghijklmnopq",
       22,
       false,
       1,
       "r",
       {"    abcdefghijklmnopq"},
       0,
       22,
       {2025}},
      {"an indented line still breaks between its words",
       "    abcdefgh ijklmnop",
       22,
       true,
       1,
       "q",
       {"    abcdefgh", "    ijklmnopq"},
       1,
       14,
       {}},
      {"blanks past the margin never wrap",
       "aaaa bbbb cccc ddddd",
       21,
       true,
       1,
       "   ",
       {"aaaa bbbb cccc ddddd"},
       0,
       24,
       {}},
      {"a word after those blanks does",
       "aaaa bbbb cccc ddddd",
       21,
       true,
       1,
       "  x",
       {"aaaa bbbb cccc ddddd", "x"},
       1,
       2,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The handle of the first line is kept because the soft-end check below needs it after the
    // wrap; that line keeps its handle when its last word moves away.
    const std::vector<LineHandle> l = given({c.line}, 0, c.col);
    test::setMargins(h, w1, c.leftMargin, 20);
    test::setIndentMode(ed(), w1, c.indent);
    messages.clear();
    run(c.typed);
    EXPECT_EQ(text(), c.after);
    EXPECT_EQ(cursorText(w1), c.after[static_cast<size_t>(c.cursorIndex)]);
    EXPECT_EQ(row(w1), c.cursorIndex + 1);
    EXPECT_EQ(col(w1), c.colAfter);
    EXPECT_EQ(shown(), c.messages);
    // A wrapped line's paragraph goes on in the next line.
    EXPECT_EQ((lineFlags(ed(), l[0]) & LineFlag::softEnd) != 0, c.after.size() > 1);
    EXPECT_TRUE(accounted());
  }
}

TEST_F(Typing, MarginReleaseLastsWhileTheCursorStaysOnTheLine) {
  given({"aaaa bbbb cccc dddd", "next"}, 0, 20);
  test::setRightMargin(h, w1, 20);
  run("<Ctrl-O>m");
  EXPECT_EQ(statusField(65, 7), "MargRel");
  // These fill columns 20 to 22, past the margin, and stay on the line because of the release.
  run("eee");
  EXPECT_EQ(text(), (Lines{"aaaa bbbb cccc ddddeee", "next"}));

  // Leaving the line ends the release but does not rewrap it; the long line stays as it is until
  // the next character is typed there.
  run("<Down><Up>");
  EXPECT_EQ(ed().control.marginReleaseLine, NO_LINE);
  EXPECT_EQ(statusField(65, 7), "Wrap   ");
  // Typed at column 23, since the cursor kept its column across the shorter line. Now the whole
  // overlong word moves down, giving eight characters and column 9.
  run("f");
  EXPECT_EQ(text(), (Lines{"aaaa bbbb cccc", "ddddeeef", "next"}));
  EXPECT_EQ(col(w1), 9);

  // Ctrl-O M twice ends the release at once.
  run("<Ctrl-O>m<Ctrl-O>m");
  EXPECT_EQ(ed().control.marginReleaseLine, NO_LINE);

  // With wrap off nothing wraps either.
  run("<Ctrl-O>w");
  EXPECT_EQ(statusField(65, 7), "       ");
  // Sixteen more characters bring the line to 24, well past the margin of 20.
  run("gggggggggggggggg");
  EXPECT_EQ(text(), (Lines{"aaaa bbbb cccc", "ddddeeefgggggggggggggggg", "next"}));
}

TEST_F(Typing, ModeSwitchesShowOnTheStatusLineAndInTheCursorShape) {
  given({"abc"});
  run("");
  // The insert-mode shape is taken from the display state rather than written as a number, and
  // serves as the reference for the switch back.
  const uint8_t lowShape = ed().screen.display.cursorStartLine;
  EXPECT_EQ(statusField(51, 20), "Insert Indent Wrap  ");
  EXPECT_EQ(h.machine->cursorStartLine(), lowShape);

  run("<Ins>");
  EXPECT_EQ(statusField(51, 6), "Over  ");
  EXPECT_EQ(h.machine->cursorStartLine(), 0) << "a full block in overwrite mode";
  // Ctrl-V flips the same mode as Ins, so it undoes the switch made above.
  run("<Ctrl-V>");
  EXPECT_EQ(statusField(51, 6), "Insert");
  EXPECT_EQ(h.machine->cursorStartLine(), lowShape);

  run("<Ctrl-Q>i");
  EXPECT_FALSE(ws().indentMode[w1]);
  EXPECT_EQ(statusField(58, 6), "      ");
  run("<Ctrl-O>w");
  EXPECT_FALSE(ws().wrapMode[w1]);
  EXPECT_EQ(statusField(51, 20), "Insert              ");
  run("<Ctrl-Q>i<Ctrl-O>w");
  EXPECT_EQ(statusField(51, 20), "Insert Indent Wrap  ");
  EXPECT_EQ(text(), Lines{"abc"}) << "the switches change no text";
}

TEST_F(Typing, TheTypedCharacterShowsBeforeTheDisplayCatchesUp) {
  given({"abc"}, 0, 4);
  run("");
  // Only queues the key; unlike run, it leaves the processing to the single turn below.
  h.keys("x");
  ASSERT_TRUE(runTurn(ed()));  // the key's command only, no deferred work
  EXPECT_EQ(h.row(3).substr(0, 5), "abcx ");
  // The machine counts from 0: row 2 is the screen row read as 3 above, and column 4 is the fifth,
  // just behind the x.
  EXPECT_EQ(h.machine->cursorRow(), 2);
  EXPECT_EQ(h.machine->cursorCol(), 4);
}

TEST_F(Typing, TabStops) {
  struct Case {
    int width;
    bool insert;
    std::string line;
    int col;
    int colAfter;
    std::string after;
    std::vector<int> messages;
  };
  // Stops lie at 1 plus multiples of the width: 9, 17 and so on for 8. From column 250 the next
  // would be 257, so the cursor is held at 256. In the 250-character line, reaching column 9 from
  // 3 takes six blanks, one more than the limit of 255 allows, so nothing moves.
  const Case cases[] = {
      {8, true, "abc", 1, 9, "        abc", {}},
      {8, true, "abcdefghijkl", 9, 17, "abcdefgh        ijkl", {}},
      {4, true, "ab", 2, 5, "a   b", {}},
      {8, true, "abc", 250, 256, "abc", {}},  // behind the text only the cursor moves
      {8, false, "abcdefgh", 5, 9, "abcdefgh", {}},
      {8, true, std::string(250, 'a'), 3, 3, std::string(250, 'a'), {2035}},
      {0, true, "abc", 2, 2, "abc", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "width " << c.width << " from " << c.col);
    given({c.line}, 0, c.col);
    if (c.width == 0) {
      ed().edit.tabWidth = 0;  // no command takes 0: the state is written to check the guard
    } else {
      test::setTabWidth(h, c.width);
    }
    test::setInsertMode(ed(), w1, c.insert);
    test::markUnmodified(ed(), w1);
    messages.clear();
    run("<Tab>");
    EXPECT_EQ(col(w1), c.colAfter);
    EXPECT_EQ(text(), Lines{c.after}) << "no tab character is stored";
    EXPECT_EQ(shown(), c.messages);
    // A refused tab leaves the window unmodified, unlike the refused character in the insert test.
    EXPECT_EQ(ws().modified[w1] != 0, c.after != c.line);
  }
}

TEST_F(Typing, ControlCharactersThroughCtrlP) {
  struct Case {
    const char* keys;
    std::string after;
  };
  // After Ctrl-P a letter stands for its control character in either case, so m, M and Ctrl-M all
  // give a carriage return. A digit goes in as itself, and a key without a character, such as Up,
  // inserts nothing. The Esc literal is split because the b after it would otherwise be read as
  // another hex digit.
  const Case cases[] = {
      {"<Ctrl-P>m", "a\rb"},
      {"<Ctrl-P>M", "a\rb"},
      {"<Ctrl-P><Ctrl-M>", "a\rb"},
      {"<Ctrl-P><Esc>",
       "a\x1b"
       "b"},
      {"<Ctrl-P>1", "a1b"},
      {"<Ctrl-P><Tab>", "a\tb"},
      {"<Ctrl-P><Up>", "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    given({"ab"}, 0, 2);
    run(c.keys);
    EXPECT_EQ(text(), Lines{c.after});
  }

  // The question shows while the key is awaited (the fixture answers Esc).
  given({"ab"}, 0, 2);
  messages.clear();
  run("<Ctrl-P>");
  // Stops the test here if no question was recorded, since the next line reads the first entry.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].substr(0, 26), "<Insert control character>");
  EXPECT_EQ(text(), Lines{"a\x1b"
                          "b"});
  EXPECT_EQ(h.row(1), std::string(80, ' ')) << "the question is gone afterwards";
}

}  // namespace
}  // namespace brim
