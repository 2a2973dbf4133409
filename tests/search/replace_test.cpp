// Replace: the text afterwards, where the cursor ends, the messages and
// the summary, and the confirmation question.
#include "search/replace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "prompt/prompt_line.h"
#include "prompt/waits.h"
#include "search/search.h"
#include "search/search_fixture.h"

namespace brim {
namespace {

using test::BlockSpec;
using test::padded;

class Replace : public test::SearchFixture {};

struct ReplaceCase {
  const char* what;
  std::vector<std::string> text;
  int line, col;  // the cursor before: line index from 0, column
  std::string search, replacement, options;
  std::string confirmations;  // keys typed at "<Replace?>:", in order
  std::vector<std::string> expText;
  int expLine, expCol;
  std::vector<int> messages;
  std::string summary;  // empty: none
  BlockSpec block = {};
};

TEST_F(Replace, Cases) {
  const std::string xs(251, 'x');
  const ReplaceCase cases[] = {
      {"G and N turn every a into b",
       {"banana", "a cab"},
       1,
       3,
       "a",
       "b",
       "GN",
       "",
       {"bbnbnb", "b cbb"},
       1,
       5,
       {},
       "Replacements made: 5"},
      {"Enter at the question keeps its Y",
       {"one cat cat"},
       0,
       1,
       "cat",
       "dog",
       "",
       "<Enter>",
       {"one dog cat"},
       0,
       8,
       {},
       ""},
      {"N at the question skips; G goes on",
       {"cat cat cat"},
       0,
       1,
       "cat",
       "dog",
       "G",
       "<Enter>n<Enter><Enter>",
       {"dog cat dog"},
       0,
       12,
       {},
       "Replacements made: 2"},
      {"an empty replacement deletes",
       {"a--b--c"},
       0,
       1,
       "--",
       "",
       "GN",
       "",
       {"abc"},
       0,
       3,
       {},
       "Replacements made: 2"},
      {"a line past 255 characters stops the run",
       {"ab" + xs, "ab"},
       0,
       1,
       "ab",
       "abcde",
       "GN",
       "",
       {"ab" + xs, "ab"},
       0,
       3,
       {2035},
       "Replacements made: 0"},
      {"a line may reach 255 characters",
       {"ab" + xs, "ab"},
       0,
       1,
       "ab",
       "abcd",
       "GN",
       "",
       {"abcd" + xs, "abcd"},
       1,
       5,
       {},
       "Replacements made: 2"},
      {"G, B and N from the end; the replacement holds the search text",
       {"a.a", "a"},
       1,
       1,
       "a",
       "aa",
       "GBN",
       "",
       {"aa.aa", "aa"},
       0,
       1,
       {},
       "Replacements made: 3"},
      {"forward, a replacement holding the search text is not found again",
       {"a.a", "a"},
       0,
       1,
       "a",
       "aa",
       "GN",
       "",
       {"aa.aa", "aa"},
       1,
       3,
       {},
       "Replacements made: 3"},
      {"count 3 visits three",
       {"cat cat cat cat"},
       0,
       1,
       "cat",
       "dog",
       "3",
       "<Enter>n<Enter><Enter>",
       {"dog cat dog cat"},
       0,
       12,
       {},
       "Replacements made: 2"},
      {"G without a match", {"abc", "def"}, 1, 2, "x", "y", "G", "", {"abc", "def"}, 0, 1, {}, "Replacements made: 0"},
      {"no match without G", {"abc"}, 0, 1, "x", "y", "", "", {"abc"}, 0, 1, {2038}, ""},
      {"count 2 with one match", {"cat"}, 0, 1, "cat", "dog", "2N", "", {"dog"}, 0, 4, {2038}, "Replacements made: 1"},
      {"Esc at the question ends the run",
       {"cat cat cat"},
       0,
       1,
       "cat",
       "dog",
       "G",
       "<Enter><Esc>",
       {"dog cat cat"},
       0,
       5,
       {},
       "Replacements made: 1"},
      {"a match running into the blanks behind the text",
       {"ab", "x"},
       0,
       1,
       "b  ",
       "X",
       "N",
       "",
       {"aX", "x"},
       0,
       3,
       {},
       ""},
      {"M keeps to the block",
       {"cat cat", "cat cat"},
       0,
       1,
       "cat",
       "dog",
       "GNM",
       "",
       {"cat dog", "dog cat"},
       1,
       4,
       {},
       "Replacements made: 2",
       {'s', 0, 5, 1, 4}},
      {"M without a block replaces nothing", {"cat"}, 0, 1, "cat", "dog", "NM", "", {"cat"}, 0, 1, {2026}, ""},
      // A blank pattern matches in the blanks behind every line; there is
      // nothing to delete there, and the run must still end.
      {"blanks deleted, the padding left alone",
       {"a   b", "c"},
       0,
       1,
       "  ",
       "",
       "GN",
       "",
       {"a b", "c"},
       1,
       256,
       {},
       "Replacements made: 1"},
      // And a blank pattern replaced behind the text once per line, not
      // until the line is full.
      {"blanks behind the text replaced once a line",
       {"ab", "c"},
       0,
       1,
       "  ",
       "-",
       "GN",
       "",
       {"ab-", "c-"},
       1,
       256,
       {},
       "Replacements made: 2"},
      // Backwards the same: right behind each line's text, not at the end of
      // its padding. G starts a backward run at the end of the last line's
      // text, so that line's padding lies behind it.
      {"blanks behind the text replaced backwards once a line",
       {"ab", "cd"},
       1,
       1,
       "  ",
       "-",
       "GBN",
       "",
       {"ab-", "cd"},
       0,
       3,
       {},
       "Replacements made: 1"},
      {"blanks behind the text replaced backwards from the cursor",
       {"ab", "cd"},
       1,
       10,
       "  ",
       "-",
       "2BN",
       "",
       {"ab-", "cd-"},
       0,
       3,
       {},
       "Replacements made: 2"},
      {"a blank match far right of the text lands behind it",
       {"ab"},
       0,
       10,
       "  ",
       "-",
       "N",
       "",
       {"ab-"},
       0,
       256,
       {},
       ""},
      // The characters before the match and the replacement are all the
      // line has to hold.
      {"a match into the blanks may fill the line to 255",
       {std::string(252, 'x') + "b"},
       0,
       1,
       "b  ",
       "XYZ",
       "N",
       "",
       {std::string(252, 'x') + "XYZ"},
       0,
       256,
       {},
       ""},
      {"a match into the blanks past 255 is refused",
       {std::string(252, 'x') + "b"},
       0,
       1,
       "b  ",
       "WXYZ",
       "N",
       "",
       {std::string(252, 'x') + "b"},
       0,
       256,
       {2035},
       ""},
  };
  for (const ReplaceCase& c : cases) {
    SCOPED_TRACE(c.what);
    prepare(c.text, c.line, c.col, c.block);
    answer({c.search, c.replacement, c.options});
    h.keys(c.confirmations);
    findReplace(ed());
    EXPECT_EQ(trimmedText(), c.expText);
    EXPECT_EQ(cursorLineIndex(), c.expLine);
    EXPECT_EQ(ws().cursorCol[cur()], c.expCol);
    EXPECT_EQ(ws().cursorLineNo[cur()], c.expLine + 1);
    EXPECT_EQ(shown(), c.messages);
    if (c.summary.empty()) {
      EXPECT_FALSE(promptKeptAfterCommand(ed()));
    } else {
      EXPECT_EQ(h.row(1), padded(c.summary));
      EXPECT_TRUE(promptKeptAfterCommand(ed())) << "the summary stays";
    }
    EXPECT_TRUE(accounted());
    EXPECT_EQ(ed().search.lastWasReplace, TRUE_FLAG);
  }
}

TEST_F(Replace, TheQuestionShowsYAndLeavesTheCursorOnTheMatch) {
  prepare({"one two"}, 0, 1);
  answer({"two", "2", ""});
  test::Waits waits(h, {[&](test::HeadlessEditor&) {
                      EXPECT_EQ(h.row(1), padded("<Replace?>:Y"));
                      // Screen row 3 is the first text row (0-based 2); column 5 is 0-based 4.
                      EXPECT_EQ(h.machine->cursorRow(), 2);
                      EXPECT_EQ(h.machine->cursorCol(), 4);
                      h.keys("y<Enter>");
                    }});
  findReplace(ed());
  EXPECT_EQ(waits.taken(), 1u);
  EXPECT_EQ(trimmedText(), std::vector<std::string>{"one 2"});
  EXPECT_TRUE(ws().modified[w1]);
}

TEST_F(Replace, RepeatRunsTheLastReplaceAndTheDefaultsAreShared) {
  prepare({"Cat cat", "CAT"}, 0, 1);
  answer({"cat", "u"});
  find(ed());
  EXPECT_EQ(ws().cursorCol[cur()], 4);
  // Enter keeps "cat" and "U" from the find; the replacement is new.
  h.keys("<Enter>dog<Enter><Enter><Enter>");
  findReplace(ed());
  EXPECT_EQ(trimmedText(), (std::vector<std::string>{"Cat dog", "CAT"}));
  h.keys("<Enter>");
  repeatSearch(ed());
  EXPECT_EQ(trimmedText(), (std::vector<std::string>{"Cat dog", "dog"}));
  EXPECT_EQ(ed().search.lastOptions, "U");
  EXPECT_TRUE(shown().empty());
}

TEST_F(Replace, TheKeysRunReplaceAndKeysTypedMeanwhileAreDropped) {
  prepare({"a a", "a"}, 0, 1);
  // The Ctrl-L reaches the key queue while the text is scanned.
  h.keys("<Ctrl-Q>aa<Enter>b<Enter>n<Enter><Ctrl-L>");
  h.runUntilIdle();
  EXPECT_EQ(trimmedText(), (std::vector<std::string>{"b a", "a"}));
  h.keys("<Ctrl-L>");
  h.runUntilIdle();
  EXPECT_EQ(trimmedText(), (std::vector<std::string>{"b b", "a"}));
}

}  // namespace
}  // namespace brim
