// The line numbers on the status lines are counted from where the last
// count left off while no line was linked or unlinked. A random run of
// line-changing commands (new lines, joins, deleted and undeleted lines,
// block copies, moves and deletions) and movement over one text shown in
// two windows must leave every window's number equal to a plain count
// back to the first line, whichever window made the change.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "edit/editing_fixture.h"
#include "window/window_commands.h"

namespace brim {
namespace {

class LineNumberProperty : public test::EditingFixture {
 protected:
  int plainCount(WindowSlot w) {
    int n = 1;
    for (LineHandle line = ws().cursorLine[w]; prevLine(ed(), line) != NO_LINE; line = prevLine(ed(), line)) ++n;
    return n;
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
