/*
 * Pins down the index types for lines and windows and the arrays they index. The conversion rules
 * are checked while compiling, so breaking one stops the build; the tests then cover access,
 * bounds, growth and stepping at run time.
 */
#include "core/types.h"

#include <gtest/gtest.h>

#include <type_traits>

#include "support/printing.h"

namespace brim {
namespace {

// A handle and a slot are names, not numbers: neither converts to the
// other or to an int.
static_assert(!std::is_convertible_v<LineHandle, int32_t>);
static_assert(!std::is_convertible_v<int32_t, LineHandle>);
static_assert(!std::is_convertible_v<WindowSlot, int16_t>);
static_assert(!std::is_convertible_v<WindowSlot, LineHandle>);
static_assert(!std::is_convertible_v<LineHandle, WindowSlot>);
static_assert(handleIndex(handleAt(42)) == 42);
static_assert(slotIndex(slotAt(9)) == 9);
// Both none values have index -1, below the first real index 0, so a bounds check must look at the
// lower end too.
static_assert(handleIndex(NO_LINE) == -1 && slotIndex(NO_WINDOW) == -1);

TEST(IndexedArray, TheIndexItselfIndexes) {
  SlotArray<int16_t> rows;
  rows.assign(3, 0);
  rows[slotAt(2)] = 7;
  EXPECT_EQ(rows[slotAt(2)], 7);
  EXPECT_EQ(rows[slotAt(0)], 0);
  EXPECT_EQ(rows.size(), 3u);
}

TEST(IndexedArray, HoldsNeitherNoneNorOnePastTheEnd) {
  HandleArray<uint32_t> stamps;
  stamps.assign(2, 5);
  EXPECT_TRUE(stamps.holds(handleAt(0)));
  EXPECT_TRUE(stamps.holds(handleAt(1)));
  EXPECT_FALSE(stamps.holds(handleAt(2)));
  EXPECT_FALSE(stamps.holds(NO_LINE));
}

TEST(IndexedArray, GrowsToHoldAHandleAndKeepsWhatItHeld) {
  HandleArray<uint32_t> stamps;
  stamps.push_back(3);
  // Index 4 needs five elements: the size goes from 1 to 5 and the last place takes the fill value
  // 0.
  stamps.growToHold(handleAt(4), 0);
  EXPECT_EQ(stamps.size(), 5u);
  EXPECT_EQ(stamps[handleAt(0)], 3u);
  EXPECT_EQ(stamps[handleAt(4)], 0u);
  stamps.growToHold(handleAt(2), 9);  // already held: nothing changes
  EXPECT_EQ(stamps.size(), 5u);
  EXPECT_EQ(stamps[handleAt(2)], 0u);
}

TEST(WindowSlot, StepsToTheNextSlot) {
  WindowSlot w = slotAt(7);
  ++w;
  EXPECT_EQ(w, slotAt(8));
  // The prefix step yields the slot already moved on, from 8 to 9.
  EXPECT_EQ(slotIndex(++w), 9);
}

}  // namespace
}  // namespace brim
