// The line numbers on the status lines are counted from where the last
// count left off while no line was linked or unlinked. A random run of
// line-changing commands (new lines, joins, deleted and undeleted lines,
// block copies, moves and deletions) and movement over one text shown in
// two windows must leave every window's number equal to a plain count
// back to the first line, whichever window made the change.
#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "edit/editing_fixture.h"
#include "screen/key_queue.h"
#include "shell/main_loop.h"
#include "window/window_commands.h"
#include "window/window_view.h"

namespace brim {
namespace {

class LineNumberProperty : public test::EditingFixture {
 protected:
  int plainCount(LineHandle line) {
    int n = 1;
    for (; prevLine(ed(), line) != NO_LINE; line = prevLine(ed(), line)) ++n;
    return n;
  }
  int plainCount(WindowSlot w) { return plainCount(ws().cursorLine[w]); }
  // The keys as commands only: no idle work, so no recount after them.
  void commandsOnly(const std::string& keys) {
    h.keys(keys);
    while (keyAvailable(ed())) processKey(ed());
  }
};

const std::vector<std::string> UNITS = {
    "<Up>",      "<Down>",    "<Down>",    "<PgUp>",     "<PgDn>",    "<Ctrl-Home>", "<Ctrl-End>",
    "<Ctrl-Q>e", "<Ctrl-Q>x", "<Enter>",   "<Enter>",    "<Ctrl-N>",  "<Ctrl-Y>",    "<Ctrl-Y>",
    "<Esc>",     "<BS>",      "<Del>",     "<End><Del>", "<Ctrl-K>b", "<Ctrl-K>k",   "<Ctrl-K>c",
    "<Ctrl-K>v", "<Ctrl-K>y", "<Ctrl-K>h", "<Ctrl-K>n",  "x",
};
const std::string SWITCH = "switch";

TEST_F(LineNumberProperty, NumbersMatchAPlainCountAfterRandomEdits) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 120; ++i) lines.push_back("line " + std::to_string(i));
  given(lines, 60);
  const WindowSlot w2 = openWindowBelow(ed(), 12);
  ASSERT_NE(w2, NO_WINDOW);
  shareText(ed(), w2, w1);
  run("");

  std::mt19937 random(20261222u);
  std::uniform_int_distribution<size_t> pick(0, UNITS.size());
  for (int step = 1; step <= 6000; ++step) {
    const size_t u = pick(random);
    if (u == UNITS.size()) {
      nextWindow(ed());
      run("");
    } else {
      run(UNITS[u]);
    }
    for (const WindowSlot w : {w1, w2}) {
      ASSERT_EQ(ws().cursorLineNo[w], plainCount(w))
          << "window " << w << " after step " << step << " (" << (u < UNITS.size() ? UNITS[u] : SWITCH) << ")";
    }
    ASSERT_TRUE(consistent()) << "after step " << step;
  }
}

// The same with a third window on a text of its own, and commands that
// change lines without linking any (deleted words, and the columns of a
// block deleted inside a line, which go to the undelete stack as a line of
// their own): a change in one text leaves the other's numbers alone, and
// the stack's links are no text's.
TEST_F(LineNumberProperty, NumbersMatchAPlainCountWithTwoTexts) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 150; ++i) lines.push_back("word" + std::to_string(i) + " and more words");
  given(lines, 75);
  const WindowSlot w2 = openWindowBelow(ed(), 8);
  ASSERT_NE(w2, NO_WINDOW);
  shareText(ed(), w2, w1);
  const WindowSlot w3 = openWindowBelow(ed(), 6);
  ASSERT_NE(w3, NO_WINDOW);
  ASSERT_NE(ws().textId[w3], ws().textId[w1]);
  const std::vector<LineHandle> other = setTextOf(w3, std::vector<std::string>(90, "other text line"));
  placeCursor(w3, other[40], other[44], 5, 1);
  run("");

  std::vector<std::string> units = UNITS;
  units.insert(units.end(), {"<Ctrl-T>", "<Ctrl-T>", "<Down><Down><Enter>", "<Up><Ctrl-Y>", "<End><Del>",
                             "<Ctrl-K>b<Right><Right><Ctrl-K>k<Ctrl-K>y"});
  std::mt19937 random(20261225u);
  std::uniform_int_distribution<size_t> pick(0, units.size());
  for (int step = 1; step <= 6000; ++step) {
    const size_t u = pick(random);
    if (u == units.size()) {
      nextWindow(ed());
      run("");
    } else if (step % 3 == 0) {
      commandsOnly(units[u]);  // the counts the changes kept, before any recount
      for (const WindowSlot w : {w1, w2, w3}) {
        if (ws().countedStamp[w] != lineLinkStamp(ed())) continue;
        ASSERT_EQ(ws().countedLineNo[w], plainCount(ws().countedLine[w]))
            << "window " << w << "'s kept count after step " << step << " (" << units[u] << ")";
      }
      run("");
    } else {
      run(units[u]);
    }
    for (const WindowSlot w : {w1, w2, w3}) {
      ASSERT_EQ(ws().cursorLineNo[w], plainCount(w))
          << "window " << w << " after step " << step << " (" << (u < units.size() ? units[u] : SWITCH) << ")";
    }
    ASSERT_TRUE(consistent()) << "after step " << step;
  }
}

// A line linked or unlinked at the cursor keeps every window's count: the
// windows on that text go on from the changed line, the one on another
// text keeps its own, and none has to count from the top again.
struct KeptCase {
  const char* what;
  int line;  // the cursor's line, from 1
  int col;
  const char* keys;
};

class CountsKept : public LineNumberProperty, public ::testing::WithParamInterface<KeptCase> {};

TEST_P(CountsKept, ChangesAtTheCursorKeepEveryCount) {
  const KeptCase& c = GetParam();
  std::vector<std::string> lines;
  for (int i = 1; i <= 120; ++i) lines.push_back("line " + std::to_string(i) + " of the text");
  const std::vector<LineHandle> l = given(lines, 0);
  const WindowSlot w2 = openWindowBelow(ed(), 8);
  ASSERT_NE(w2, NO_WINDOW);
  shareText(ed(), w2, w1);
  placeCursor(w2, l[10], l[12], 3, 1);
  const WindowSlot w3 = openWindowBelow(ed(), 6);
  ASSERT_NE(w3, NO_WINDOW);
  const std::vector<LineHandle> other = setTextOf(w3, std::vector<std::string>(50, "other"));
  placeCursor(w3, other[20], other[22], 3, 1);
  selectWindow(ed(), w1);
  const auto at = static_cast<size_t>(c.line - 1);
  placeCursor(w1, l[at > 5 ? at - 5 : 0], l[at], at > 5 ? 6 : c.line, c.col);
  run("");

  commandsOnly(c.keys);
  for (const WindowSlot w : {w1, w2, w3}) {
    EXPECT_EQ(ws().countedStamp[w], lineLinkStamp(ed())) << "window " << w << " has to count again";
    EXPECT_EQ(ws().countedLineNo[w], plainCount(ws().countedLine[w])) << "window " << w;
  }
  run("");
  for (const WindowSlot w : {w1, w2, w3}) EXPECT_EQ(ws().cursorLineNo[w], plainCount(w)) << "window " << w;
}

INSTANTIATE_TEST_SUITE_P(
    LineNumberProperty, CountsKept,
    ::testing::Values(
        KeptCase{"a line split", 60, 5, "<Enter>"}, KeptCase{"a new line behind a line's end", 60, 40, "<Enter>"},
        KeptCase{"a line opened", 60, 1, "<Ctrl-N>"}, KeptCase{"a join at the start of a line", 60, 1, "<BS>"},
        KeptCase{"a join at the end of a line", 60, 1, "<End><Del>"}, KeptCase{"a line deleted", 60, 3, "<Ctrl-Y>"},
        KeptCase{"the first line deleted", 1, 1, "<Ctrl-Y>"}, KeptCase{"the last line deleted", 120, 1, "<Ctrl-Y>"},
        KeptCase{"a line deleted and undeleted", 60, 1, "<Ctrl-Y><Esc>"},
        KeptCase{"a split after moving down", 60, 1, "<Down><Down><Down><Enter>"},
        KeptCase{"a split after moving up", 60, 1, "<Up><Up><Enter>"}, KeptCase{"a deleted word", 60, 1, "<Ctrl-T>"},
        KeptCase{"a block deleted inside a line", 60, 2, "<Ctrl-K>b<Right><Right><Right><Ctrl-K>k<Ctrl-K>y"},
        KeptCase{"a block copied below", 60, 3, "<Ctrl-K>b<Down><Down><Ctrl-K>k<Down><Down><Down><Ctrl-K>c"},
        KeptCase{"a block copied above", 60, 3, "<Ctrl-K>b<Down><Down><Ctrl-K>k<Up><Up><Up><Up><Ctrl-K>c"},
        KeptCase{"a block over lines deleted", 60, 3, "<Ctrl-K>b<Down><Down><Down><Ctrl-K>k<Ctrl-K>y"},
        KeptCase{"a block of whole lines deleted", 60, 1, "<Ctrl-K>b<Down><Down><Down><Ctrl-K>k<Ctrl-K>y"},
        KeptCase{"a block to the end deleted", 117, 1, "<Ctrl-K>b<Ctrl-Q>c<Ctrl-K>k<Ctrl-K>y"},
        KeptCase{"a line block deleted", 60, 4, "<Ctrl-K>n<Ctrl-K>b<Down><Down><Ctrl-K>k<Ctrl-K>y"},
        KeptCase{"a line block to the end deleted", 117, 4, "<Ctrl-K>n<Ctrl-K>b<Ctrl-Q>c<Ctrl-K>k<Ctrl-K>y"}),
    [](const ::testing::TestParamInfo<KeptCase>& param) {
      std::string name;
      for (const char* p = param.param.what; *p != 0; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
      return name;
    });

class LargeLineNumberProperty : public LineNumberProperty {
 protected:
  LargeLineNumberProperty() { commandTail = "/L"; }
};

// The same past 32,767 lines, in a large store; no block copies, which
// would double a text this long in a few steps.
TEST_F(LargeLineNumberProperty, NumbersPast32767MatchAPlainCount) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 40000; ++i) lines.push_back("line " + std::to_string(i));
  given(lines, 34990);
  const WindowSlot w2 = openWindowBelow(ed(), 12);
  ASSERT_NE(w2, NO_WINDOW);
  shareText(ed(), w2, w1);
  run("");
  ASSERT_EQ(ws().cursorLineNo[w1], 34991);

  std::vector<std::string> units;
  for (const std::string& u : UNITS) {
    if (u != "<Ctrl-K>c") units.push_back(u);
  }
  std::mt19937 random(20261225u);
  std::uniform_int_distribution<size_t> pick(0, units.size());
  for (int step = 1; step <= 800; ++step) {
    const size_t u = pick(random);
    if (u == units.size()) {
      nextWindow(ed());
      run("");
    } else {
      run(units[u]);
    }
    for (const WindowSlot w : {w1, w2}) {
      ASSERT_EQ(ws().cursorLineNo[w], plainCount(w))
          << "window " << w << " after step " << step << " (" << (u < units.size() ? units[u] : SWITCH) << ")";
    }
    if (step % 100 == 0) {
      ASSERT_TRUE(consistent()) << "after step " << step;
    }
  }
  EXPECT_TRUE(consistent());
}

}  // namespace
}  // namespace brim
