/*
 * Checks, with tables of terminal heights and sizes, how many rows the normal and tall modes get
 * and which terminals are refused with what message.
 */
#include "platform/terminal/terminal_size.h"

#include <gtest/gtest.h>

namespace brim {
namespace {

TEST(TerminalSize, RowsForTerminalHeights) {
  struct Case {
    int terminalRows, normal, tall;
  };
  // The heights straddle the steps: 42 rows still give a tall mode of 25, but 43 give 43. A height
  // of 0 gives 25.
  const Case cases[] = {
      {0, 25, 25},  {4, 4, 4},    {10, 10, 10}, {24, 24, 24}, {25, 25, 25}, {30, 25, 25},
      {42, 25, 25}, {43, 25, 43}, {49, 25, 43}, {50, 25, 50}, {80, 25, 50},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(normalRowsFor(c.terminalRows), c.normal) << c.terminalRows;
    EXPECT_EQ(tallRowsFor(c.terminalRows), c.tall) << c.terminalRows;
  }
}

TEST(TerminalSize, RefusesTooSmallTerminals) {
  // Starts non-empty to show that a successful check clears the old message.
  std::string error = "stale";
  EXPECT_TRUE(terminalSizeUsable(80, 4, error));
  EXPECT_TRUE(error.empty());
  EXPECT_TRUE(terminalSizeUsable(0, 0, error));  // size unknown

  EXPECT_FALSE(terminalSizeUsable(79, 25, error));
  EXPECT_EQ(error, "the terminal is 79 columns wide; it needs at least 80");
  EXPECT_FALSE(terminalSizeUsable(132, 3, error));
  EXPECT_EQ(error, "the terminal has 3 rows; it needs at least 4");
  EXPECT_EQ(error.find('\n'), std::string::npos);
}

}  // namespace
}  // namespace brim
