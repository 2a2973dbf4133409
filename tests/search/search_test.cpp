// Find and Ctrl-L: the options, where the cursor ends, the messages, and
// the abort key during a long scan.
#include "search/search.h"

#include <gtest/gtest.h>

#include "support/invariants.h"

#include <string>
#include <vector>

#include "prompt/waits.h"
#include "screen/key_queue.h"
#include "search/search_fixture.h"
#include "text/line_ops.h"
#include "text/line_store.h"

namespace brim {
namespace {

using test::BlockSpec;
using test::padded;

class Search : public test::SearchFixture {};

// Letters count in either case and among other characters. Without a digit the count is 1, and
// 99999 gives 1 as well, but an explicit 0 stays 0.
TEST(SearchOptions, LettersAnywhereAndTheCountFromTheFirstDigit) {
  struct Case {
    const char* answer;
    bool g, b, u, w, m, n;
    int count;
  };
  const Case cases[] = {
      {"", false, false, false, false, false, false, 1},      {"gbuwmn", true, true, true, true, true, true, 1},
      {"(G,B)", true, true, false, false, false, false, 1},   {"U12W", false, false, true, true, false, false, 12},
      {"x-3", false, false, false, false, false, false, 3},  // the sign stands before the first digit
      {"2.5", false, false, false, false, false, false, 2},  // rounded, halves to even
      {"99999", false, false, false, false, false, false, 1}, {"G0", true, false, false, false, false, false, 0},
  };
  for (const Case& c : cases) {
    const SearchOptions o = decodeSearchOptions(c.answer);
    EXPECT_EQ(o.global, c.g) << c.answer;
    EXPECT_EQ(o.backward, c.b) << c.answer;
    EXPECT_EQ(o.ignoreCase, c.u) << c.answer;
    EXPECT_EQ(o.wholeWords, c.w) << c.answer;
    EXPECT_EQ(o.blockOnly, c.m) << c.answer;
    EXPECT_EQ(o.noAsking, c.n) << c.answer;
    EXPECT_EQ(o.count, c.count) << c.answer;
  }
}

// One search from a given cursor, with the place and message numbers expected afterwards. The
// block comes last and has a default, so cases without one can leave it out.
struct SearchCase {
  const char* what;
  std::vector<std::string> text;
  int line, col;  // the cursor before: line index from 0, column
  std::string pattern, options;
  int runs;  // find once, then Ctrl-L runs - 1 times
  // The line counts from 0 and the column from 1, as for the starting cursor.
  int expLine, expCol;
  std::vector<int> messages;
  BlockSpec block = {};
};

TEST_F(Search, Cases) {
  const std::vector<std::string> twoByTwo = {"cat cat", "cat cat"};
  // A forward match leaves the cursor in the column behind it, so cat at column 5 gives 8; a
  // backward match leaves it on the first character. When a count runs out, the cursor stays at
  // the last match reached and 2038 is shown.
  const SearchCase cases[] = {
      {"a match at the cursor", {"the cat sat"}, 0, 5, "cat", "", 1, 0, 8, {}},
      {"repeating moves on", {"cat cat", "a cat"}, 0, 1, "cat", "", 3, 1, 6, {}},
      {"not found", {"abc", "def"}, 0, 2, "x", "", 1, 0, 2, {2038}},
      {"case counts without U", {"Hello"}, 0, 1, "hello", "", 1, 0, 1, {2038}},
      {"U finds mixed and upper case", {"say Hello", "HELLO"}, 0, 1, "hELLO", "u", 2, 1, 6, {}},
      {"U: text 84h matches pattern 8Eh", {"x\x84y"}, 0, 1, "\x8E", "U", 1, 0, 3, {}},
      {"U: text 8Eh matches pattern 84h", {"x\x8Ey"}, 0, 1, "\x84", "U", 1, 0, 3, {}},
      {"84h and 8Eh differ without U", {"x\x84y"}, 0, 1, "\x8E", "", 1, 0, 1, {2038}},
      {"U: A0h matches A0h", {"a\xA0"}, 0, 1, "\xA0", "U", 1, 0, 3, {}},
      {"U: A0h matches nothing else", {"\xA0"}, 0, 1, "A", "U", 1, 0, 1, {2038}},
      {"W skips the cat in concatenate", {"concatenate cat"}, 0, 1, "cat", "W", 1, 0, 16, {}},
      {"W: between parentheses", {"x(cat)"}, 0, 1, "cat", "W", 1, 0, 6, {}},
      {"W: at the line start, before a comma", {"cat, dog"}, 0, 1, "cat", "W", 1, 0, 4, {}},
      {"W: not after a tab", {"\tcat"}, 0, 1, "cat", "W", 1, 0, 1, {2038}},
      {"B twice from the line end", {"cat and cat"}, 0, 12, "cat", "B", 2, 0, 1, {}},
      {"B: overlapping matches count", {"aaa"}, 0, 4, "aa", "B", 1, 0, 2, {}},
      {"B: the match must end before the cursor", {"cat"}, 0, 3, "cat", "B", 1, 0, 3, {2038}},
      {"G starts at the top", {"cat", "x cat"}, 1, 6, "cat", "G", 1, 0, 4, {}},
      {"G and B start at the end", {"cat", "x cat", "end"}, 0, 1, "cat", "GB", 1, 1, 3, {}},
      {"count 3 with two matches", {"a cat", "cat"}, 0, 1, "cat", "3", 1, 1, 4, {2038}},
      {"count 3 with three matches", {"cat cat", "x", "cat cat"}, 0, 1, "cat", "3", 1, 2, 4, {}},
      {"count 0 searches nothing", {"cat"}, 0, 1, "cat", "0", 1, 0, 1, {}},
      {"count and G together", {"cat cat cat"}, 0, 9, "cat", "g2", 1, 0, 8, {}},
      {"a pattern ending in blanks at a line end", {"a cat", "cat"}, 0, 1, "cat  ", "", 1, 0, 8, {}},
      // The long line's letters must not show through behind the short one.
      {"a short line after a long one", {"xxxxxcat", "x", "c"}, 0, 7, "cat", "", 1, 0, 7, {2038}},
      {"W: a short line after a long one", {"xx cat", "x c"}, 0, 5, "c", "W", 1, 1, 4, {}},
      // Stream block from line 0 column 5 to line 1 column 8: both the
      // match at the begin column and the one ending just before the end
      // column are in.
      {"M: stream block, matches at its edges", twoByTwo, 0, 1, "cat", "M4", 1, 1, 8, {2038}, {'s', 0, 5, 1, 8}},
      {"M: stream block, matches over its edges", twoByTwo, 0, 1, "cat", "M3", 1, 1, 4, {2038}, {'s', 0, 6, 1, 7}},
      {"M backward: matches at its edges", twoByTwo, 1, 8, "cat", "BM4", 1, 0, 5, {2038}, {'s', 0, 5, 1, 8}},
      {"M backward: matches over its edges", twoByTwo, 1, 8, "cat", "BM3", 1, 1, 1, {2038}, {'s', 0, 6, 1, 7}},
      {"M: column block", {"xcat", "cat", "  cat"}, 0, 1, "cat", "M3", 1, 0, 5, {2038}, {'c', 0, 2, 2, 5}},
      {"M: line block", {"cat", "cat", "cat"}, 0, 1, "cat", "M2", 1, 1, 4, {2038}, {'l', 1, 1, 1, 2}},
      {"M without a block", {"a", "b cat"}, 1, 3, "cat", "GM", 1, 0, 1, {2026}},
      {"M with the block in another text", {"cat"}, 0, 1, "cat", "M", 1, 0, 1, {2058}, {'x', 0, 1, 0, 3}},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.what);
    prepare(c.text, c.line, c.col, c.block);
    // The answers are typed ahead, because find asks its questions and reads the replies within
    // the one call.
    answer({c.pattern, c.options});
    find(ed());
    for (int i = 1; i < c.runs; ++i) repeatSearch(ed());
    EXPECT_EQ(cursorLineIndex(), c.expLine);
    EXPECT_EQ(ws().cursorCol[cur()], c.expCol);
    // The line number is kept apart from the line handle, so a search that moves to another line
    // has to update both.
    EXPECT_EQ(ws().cursorLineNo[cur()], c.expLine + 1);
    EXPECT_EQ(shown(), c.messages);
    EXPECT_TRUE(accounted());
    EXPECT_EQ(ed().search.lastWasReplace, FALSE_FLAG);
  }
}

TEST_F(Search, WholeWordsStandBetweenExactlyTheDelimiters) {
  prepare({"x"}, 0, 1);
  // The ranges hold 5 + 10 + 7 + 6 + 3 = 31 codes, the size checked below. They leave out 25h and
  // 7Eh, the percent sign and the tilde, so a word next to one of these is not whole.
  auto delimiter = [](int c) {
    return (c >= 0x20 && c <= 0x24) || (c >= 0x26 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) ||
           (c >= 0x5B && c <= 0x60) || (c >= 0x7B && c <= 0x7D);
  };
  EXPECT_EQ(DELIMITERS.size(), 31u);
  for (int c = 0; c < 256; ++c) {
    const std::string around(1, static_cast<char>(c));
    // The same character stands on both sides, so cat begins at column 2. That column is the
    // result when the word counts as whole, and 0 means no match.
    putLine(ed(), around + "cat" + around, lines[0]);
    EXPECT_EQ(findInLine(ed(), 1, lines[0], "cat", false, true), delimiter(c) ? 2 : 0) << "code " << c;
  }
}

TEST_F(Search, AnEmptyAnswerAsksNothingMore) {
  prepare({"cat"}, 0, 2);
  // The first Enter gives an empty search text. The G and the second Enter must be left over,
  // which is how the test sees that no second question came.
  h.keys("<Enter>G<Enter>");
  find(ed());
  EXPECT_TRUE(ed().search.lastOptions.empty());
  EXPECT_EQ(ws().cursorCol[cur()], 2);
  const KeyQueue& q = ed().screen.keys;
  // Unread keys may already have moved from the machine into the ring, so both places are counted.
  // Adding the size before the remainder keeps the difference from going negative once the write
  // index has wrapped: read at size - 1 and write at 1 gives 2.
  const size_t queued = static_cast<size_t>((q.writeIndex - q.readIndex + KEY_QUEUE_SIZE) % KEY_QUEUE_SIZE);
  EXPECT_EQ(h.machine->keysWaiting() + queued, 2u) << "the options were not asked";
}

TEST_F(Search, EscAtTheOptionsStoresNothing) {
  prepare({"cat"}, 0, 2);
  // The text is answered before Esc ends the options question, yet neither may be stored: both
  // answers are kept together or not at all.
  h.keys("cat<Enter>G<Esc>");
  find(ed());
  EXPECT_TRUE(ed().search.lastSearchText.empty());
  EXPECT_TRUE(ed().search.lastOptions.empty());
  EXPECT_EQ(ws().cursorCol[cur()], 2);
}

TEST_F(Search, RepeatBeforeAnySearchDoesNothing) {
  prepare({"cat"}, 0, 2);
  // prepare has just reset the search state, so there is no stored text to repeat. The cursor, the
  // messages and the prompt row must all stay as they were.
  repeatSearch(ed());
  EXPECT_EQ(ws().cursorCol[cur()], 2);
  EXPECT_TRUE(shown().empty());
  EXPECT_EQ(h.row(1), padded(""));
}

TEST_F(Search, AnswersAreStoredAndOfferedNextTime) {
  prepare({"Cat cat CAT"}, 0, 1);
  answer({"cat", "u"});
  find(ed());
  // The options are stored in upper case, while the search text keeps the case it was typed in.
  EXPECT_EQ(ed().search.lastOptions, "U");
  EXPECT_EQ(ed().search.lastSearchText, "cat");
  // Enter keeps both defaults.
  h.keys("<Enter><Enter>");
  // The first find stopped at column 4, behind Cat. With the kept U this one goes on to the cat at
  // column 5 and ends at column 8.
  find(ed());
  EXPECT_EQ(ws().cursorCol[cur()], 8);
}

TEST_F(Search, ACountThatRunsOutShowsItsMessageOverAViewHoldingTheCursor) {
  prepare({"", "t"}, 0, 1);
  answer({"t", "4"});
  // Starts as a non-empty text, so the test also fails if no message ever waits.
  std::string stateAtMessage = "no message";
  // Runs while the message waits for a key, the moment at which the editor's state must already be
  // consistent. The Esc pushed at the end lets the wait finish.
  h.machine->onStarved = [&](HeadlessMachine& m) {
    messages.push_back(m.rowText(1));
    stateAtMessage = test::storeViolation(ed(), test::Moment::betweenCommands);
    m.pushKey({0x1B, 0x01});
  };
  find(ed());
  EXPECT_EQ(shown(), (std::vector<int>{2038}));
  EXPECT_EQ(stateAtMessage, "");
  // The one match was found before the count of 4 ran out, so the cursor has left the empty first
  // line for the second.
  EXPECT_EQ(cursorLineIndex(), 1);
  EXPECT_EQ(ws().cursorRow[cur()], 2);
}

TEST_F(Search, TheKeysRunFindAndRepeat) {
  prepare({"one two", "two"}, 0, 1);
  h.keys("<Ctrl-Q>ftwo<Enter><Enter><Ctrl-L>");
  h.runUntilIdle();
  EXPECT_EQ(cursorLineIndex(), 1);
  EXPECT_EQ(ws().cursorCol[cur()], 4);
  EXPECT_TRUE(shown().empty());
}

// The whole store as one text of 40-character lines, and no match in it.
TEST_F(Search, TheAbortKeyStopsASearchThroughAFullText) {
  prepare({"first"}, 0, 1);
  const std::string line(40, 'x');
  LineHandle last = lines[0];
  int count = 1;
  // Takes lines until the store has none free, linking each behind the one before, so the search
  // has the longest possible text to run through.
  while (freeLineCount(ed()) > 0) {
    const LineHandle l = takeLineHandle(ed(), 40);
    putLine(ed(), line, l);
    linkAfter(ed(), last, l);
    last = l;
    ++count;
  }
  // The scan must be long enough for a key that arrives after 1000 polls to fall inside it.
  ASSERT_GT(count, 5400);
  const uint64_t before = h.machine->polls();
  answer({"needle", ""});
  // Well into the scan, after the questions and the display have polled.
  h.machine->pushKey({0x15, 0x16}, 1000);
  find(ed());
  EXPECT_EQ(shown(), std::vector<int>{2037}) << "stopped before the end, so no 2038";
  // Fewer polls than lines shows that the scan broke off early and did not run to the end before
  // reporting the abort.
  EXPECT_LT(h.machine->polls() - before, static_cast<uint64_t>(count));
  // A search broken off leaves the cursor where it began.
  EXPECT_EQ(cursorLineIndex(), 0);
  EXPECT_EQ(ws().cursorCol[cur()], 1);
}

}  // namespace
}  // namespace brim
