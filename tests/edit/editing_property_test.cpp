// A long random run of typing, movement and deletion keys over a few lines
// shown in two windows of different heights, switching between them now
// and then. After every key the store must still add up: each window's
// cursor lies at its row below its top line inside the window, columns
// stay in 1..256, every line holds 1 to 255 characters, the texts are
// linked the same way in both directions, and every handle is in a text,
// on the undelete stack or free; the windows still tile the screen, and
// the block and markers name live lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "edit/editing_fixture.h"
#include "support/state_setup.h"
#include "window/window_commands.h"

namespace brim {
namespace {

// On a classic store and on a large one.
class EditingProperty : public test::EditingFixture, public ::testing::WithParamInterface<const char*> {
 protected:
  EditingProperty() { commandTail = GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(Sizings, EditingProperty, ::testing::Values("", "/L"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                           return std::string(*i.param == 0 ? "Classic" : "Large");
                         });

// One unit each: a key, or a two-key sequence that must not be split.
// Typing keys come more often than the rest, so that lines grow to the
// margins and to the line limit; the rest are the movement, line and
// deletion commands and the switches.
const std::vector<std::string> TYPING = {"a", "b", "c", " ", "w", "x", " ", "'", ",", "<Tab>"};
const std::vector<std::string> COMMANDS = {
    "<Left>",      "<Right>",      "<Up>",        "<Down>",     "<Home>",    "<End>",     "<PgUp>",    "<PgDn>",
    "<Ctrl-Left>", "<Ctrl-Right>", "<Ctrl-Home>", "<Ctrl-End>", "<Ctrl-W>",  "<Ctrl-Z>",  "<Ctrl-Q>e", "<Ctrl-Q>x",
    "<Ctrl-J>",    "<Enter>",      "<Ctrl-N>",    "<Ins>",      "<Ctrl-O>w", "<Ctrl-Q>i", "<Ctrl-O>m", "<Del>",
    "<BS>",        "<Ctrl-T>",     "<Ctrl-Q>y",   "<Ctrl-Y>",   "<Esc>",
};
// Not a key: the other window becomes the current one.
const std::string SWITCH = "switch";

TEST_P(EditingProperty, RandomKeysKeepEveryWindowAndTheStoreConsistent) {
  // Lines near the limits: one word longer than any margin room, and a line
  // of words one short of the line limit.
  std::string nearlyFull;
  while (nearlyFull.size() < 250) nearlyFull += "word ";
  nearlyFull += "abcd";
  given({"the first line", std::string(45, 'w'), "  an indented line", "", nearlyFull, "last"});
  // The first window keeps six text rows, the second gets sixteen over the
  // same text.
  const WindowSlot w2 = openWindowBelow(ed(), 17);
  ASSERT_NE(w2, NO_WINDOW);
  shareText(ed(), w2, w1);
  test::setRightMargin(h, w1, 20);
  test::setRightMargin(h, w2, 40);
  test::setLeftMargin(h, w2, 3);
  ASSERT_TRUE(consistent());

  std::mt19937 random(20240611u);
  std::uniform_int_distribution<int> percent(1, 100);
  std::uniform_int_distribution<size_t> typing(0, TYPING.size() - 1);
  std::uniform_int_distribution<size_t> command(0, COMMANDS.size());
  std::vector<std::string> recent;
  int longest = 0;
  for (int step = 1; step <= 20000; ++step) {
    std::string unit;
    // Stretches where typing outweighs everything else drive lines to the
    // line limit; in between, deletions and moves get their turn.
    const int typingShare = (step / 1000) % 2 == 0 ? 60 : 92;
    if (percent(random) <= typingShare) {
      unit = TYPING[typing(random)];
    } else {
      const size_t c = command(random);
      unit = c == COMMANDS.size() ? SWITCH : COMMANDS[c];
    }
    recent.push_back(unit);
    if (recent.size() > 12) recent.erase(recent.begin());
    if (unit == SWITCH) {
      nextWindow(ed());
    } else {
      run(unit);
    }
    longest = std::max(longest, static_cast<int>(lineLength(ed(), ws().cursorLine[ws().currentWindow])));
    const testing::AssertionResult ok = consistent();
    if (!ok) {
      std::string keys;
      for (const std::string& r : recent) keys += r + " ";
      FAIL() << "after step " << step << " (last keys: " << keys << "): " << ok.message();
    }
  }
  // The run reached the places worth reaching: full lines and refusals.
  EXPECT_EQ(longest, MAX_LINE_LENGTH);
  EXPECT_FALSE(messages.empty()) << "no refusal was ever met";
}

}  // namespace
}  // namespace brim
