/*
 * Exercises the line store through a fresh editor per test, so no pool, heap or flag state carries
 * over from one test to the next. A line is a handle from a fixed pool plus its characters in a
 * shared heap, and the tests push each of the two to its limit separately. Most lines come from
 * the fixture's line(), which allocates at the text's length and then writes the text. Columns
 * count from 1 and a line holds 1 to 255 characters. Ordinary shortages come back as NO_LINE or
 * false, while broken bookkeeping and bad positions end the process, which the death test at the
 * end covers.
 */
#include "text/line_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/fatal.h"
#include "store_fixture.h"

namespace brim {
namespace {

using test::StoreSetup;
using test::TextStore;

// A pool of 52 handles over a heap of 3,184 bytes (2,560 free for text).
constexpr StoreSetup SMALL{3200, 0, 0};

// Reading has no fatal column: zero, negative and far too large ones all give a blank. 300 is past
// the longest possible line and 70000 does not fit in 16 bits, so a narrowed column could not pass
// unnoticed as a small one.
TEST(LineStore, LineCharOutsideTheLineIsBlank) {
  TextStore s;
  const LineHandle h = s.line("abc");
  const std::vector<std::pair<int, uint8_t>> cases = {{1, 'a'}, {3, 'c'},   {0, ' '},    {-7, ' '},
                                                      {4, ' '}, {300, ' '}, {70000, ' '}};
  for (const auto& [col, want] : cases) EXPECT_EQ(lineChar(s.ed, h, col), want) << col;
}

// Only spaces are trimmed, so the tab in "tab\t " stops the trimming. A line of nothing but spaces
// keeps one of them, because a live line is never shorter than one character.
TEST(LineStore, TrimTrailingBlanksKeepsOneCharacter) {
  TextStore s;
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"   ", " "},    {"ab  ", "ab"},       {"x", "x"},          {" ", " "},
      {"a b ", "a b"}, {"  lead", "  lead"}, {"tab\t ", "tab\t"}, {std::string(255, ' '), " "},
  };
  for (const auto& [before, after] : cases) {
    const LineHandle h = s.line(before);
    trimTrailingBlanks(s.ed, h);
    EXPECT_EQ(getLine(s.ed, h), after) << "[" << before << "]";
    EXPECT_EQ(lineLength(s.ed, h), static_cast<int16_t>(after.size()));
  }
}

TEST(LineStore, ExtendLineOnlyLengthens) {
  TextStore s;
  const LineHandle h = s.line("abc");
  // Asking for no more than the present length succeeds and changes nothing.
  EXPECT_TRUE(extendLine(s.ed, h, 2));
  EXPECT_TRUE(extendLine(s.ed, h, 3));
  EXPECT_EQ(getLine(s.ed, h), "abc");
  EXPECT_TRUE(extendLine(s.ed, h, 10));
  EXPECT_EQ(getLine(s.ed, h), "abc       ");
  // A refused extension leaves the line at 10, so the later extension to 255 still starts from
  // intact text.
  EXPECT_FALSE(extendLine(s.ed, h, 256));
  EXPECT_EQ(lineLength(s.ed, h), 10);
  EXPECT_TRUE(extendLine(s.ed, h, 255));
  EXPECT_EQ(getLine(s.ed, h), "abc" + std::string(252, ' '));
}

TEST(LineStore, AllocLineGivesBlankLinesWithinTheLimits) {
  TextStore s;
  const std::vector<std::pair<int, int>> cases = {{0, 1}, {-5, 1}, {1, 1}, {40, 40}, {255, 255}};
  for (const auto& [asked, got] : cases) {
    const LineHandle h = allocLine(s.ed, asked);
    ASSERT_NE(h, NO_LINE) << asked;
    EXPECT_EQ(getLine(s.ed, h), std::string(static_cast<size_t>(got), ' ')) << asked;
    EXPECT_EQ(lineFlags(s.ed, h), 0);
  }
  // The count is compared afterwards to show that a refused length takes no handle from the pool.
  const int before = freeLineCount(s.ed);
  EXPECT_EQ(allocLine(s.ed, 256), NO_LINE);
  setMemoryCheckOn(s.ed, false);
  EXPECT_EQ(allocLine(s.ed, 256), NO_LINE);  // the line buffers set the limit either way
  EXPECT_EQ(freeLineCount(s.ed), before);
}

TEST(LineStore, ReservedLinesAreKeptForNewWindows) {
  TextStore s({3200, 0, 15});
  ASSERT_TRUE(s.sized);
  while (freeLineCount(s.ed) > 16) ASSERT_NE(allocLine(s.ed, 1), NO_LINE);
  // The check compares the free count with the reserve before taking: at 16 free one more is
  // granted, at 15 none is.
  EXPECT_NE(allocLine(s.ed, 1), NO_LINE);
  EXPECT_EQ(freeLineCount(s.ed), 15);
  EXPECT_EQ(allocLine(s.ed, 1), NO_LINE);
  EXPECT_EQ(freeLineCount(s.ed), 15);

  // The first line of a new window comes out of the reserve.
  setMemoryCheckOn(s.ed, false);
  const LineHandle first = allocLine(s.ed, 1);
  setMemoryCheckOn(s.ed, true);
  // Lowers the reserve to 14, in step with the handle just taken from it. The free count is 14 as
  // well, so checked allocation still finds nothing to spare.
  useReservedLine(s.ed);
  EXPECT_NE(first, NO_LINE);
  EXPECT_EQ(getLine(s.ed, first), " ");
  EXPECT_EQ(freeLineCount(s.ed), 14);
  EXPECT_EQ(allocLine(s.ed, 1), NO_LINE);
  // A discarded text gives its line back to the reserve, not to editing.
  freeLine(s.ed, first);
  // Freeing alone would leave 15 free over a reserve of 14, and the next edit could take the
  // handle. Raising the reserve back to 15 closes that gap.
  returnReservedLine(s.ed);
  EXPECT_EQ(allocLine(s.ed, 1), NO_LINE);
  EXPECT_EQ(reservedLines(s.ed), 15);
}

TEST(LineStore, UncheckedAllocationStopsAtAnEmptyPool) {
  TextStore s(SMALL);
  setMemoryCheckOn(s.ed, false);
  int taken = 0;
  while (allocLine(s.ed, 1) != NO_LINE) ++taken;
  // One-character lines use 52 bytes at most, so the handles run out long before the heap does.
  EXPECT_EQ(taken, maxLineIndex(s.ed) + 1);
  EXPECT_EQ(freeLineCount(s.ed), 0);
}

TEST(LineStore, LastFreedIsFirstTakenAndReadsEmpty) {
  TextStore s;
  const LineHandle a = s.line("alpha");
  const LineHandle b = s.line("beta");
  // Flags are set before freeing so that the reused handle can show they were cleared.
  orLineFlags(s.ed, LineFlag::inBlock | LineFlag::softEnd, a);
  freeLine(s.ed, a);
  freeLine(s.ed, b);
  EXPECT_EQ(lineLength(s.ed, a), 0);
  EXPECT_EQ(getLine(s.ed, a), "");
  EXPECT_EQ(lineChar(s.ed, a, 1), ' ');
  // Free handles form a stack: b was freed last and comes back first, then a.
  EXPECT_EQ(allocLine(s.ed, 2), b);
  const LineHandle again = allocLine(s.ed, 3);
  EXPECT_EQ(again, a);
  EXPECT_EQ(getLine(s.ed, again), "   ");
  EXPECT_EQ(lineFlags(s.ed, again), 0);
}

TEST(LineStore, PartReadsAndWrites) {
  TextStore s;
  const LineHandle h = s.line("abcdef");

  struct GetCase {
    int start, destCol, count;
    std::string want;
  };
  // Copying is clipped at both ends. From column 4 with count 255 only "def" is left to copy; at
  // destination column 6 only two of four characters fit; at destination column 0 the "a" falls
  // off the front. A start of 7, just behind the end, copies nothing.
  const std::vector<GetCase> gets = {{1, 1, 3, "abc...."}, {4, 2, 255, ".def..."}, {2, 6, 4, ".....bc"},
                                     {7, 1, 5, "......."}, {1, 0, 3, "bc....."},   {3, 1, 0, "......."},
                                     {1, 1, -4, "......."}};
  for (const auto& c : gets) {
    std::string dest(7, '.');
    getLinePart(s.ed, dest, h, c.start, c.destCol, c.count);
    EXPECT_EQ(dest, c.want) << c.start << "," << c.destCol << "," << c.count;
  }

  struct PutCase {
    std::string source;
    int sourceStart, col, count;
    std::string want;
  };
  // Writing never lengthens the line, so "XYZ" at column 6 leaves only the X. A count below 1
  // returns before the column is looked at, which is why column 99 is harmless there.
  const std::vector<PutCase> puts = {
      {"XYZ", 1, 2, 3, "aXYZef"}, {"XYZ", 2, 5, 9, "abcdYZ"}, {"XYZ", 1, 6, 3, "abcdeX"},  {"XYZ", 4, 1, 3, "abcdef"},
      {"XYZ", 1, 7, 3, "abcdef"}, {"XYZ", 1, 1, 0, "abcdef"}, {"XYZ", 1, 99, -1, "abcdef"}};
  for (const auto& c : puts) {
    // Each case overwrites the line, so the text is put back first.
    putLine(s.ed, "abcdef", h);
    putLinePart(s.ed, c.source, h, c.sourceStart, c.col, c.count);
    EXPECT_EQ(getLine(s.ed, h), c.want) << c.source << " " << c.sourceStart << "," << c.col << "," << c.count;
  }

  putLine(s.ed, "abcdef", h);
  putLineChar(s.ed, 'Z', h, 6);
  putLineChar(s.ed, 'Q', h, 7);  // just behind the end: nothing
  EXPECT_EQ(getLine(s.ed, h), "abcdeZ");
  fillLine(s.ed, '-', h);
  EXPECT_EQ(getLine(s.ed, h), "------");
  EXPECT_EQ(lineLength(s.ed, h), 6);
}

TEST(LineStore, LinksAndFlagsArePlainValues) {
  TextStore s;
  const LineHandle a = s.line("a");
  const LineHandle b = s.line("b");
  // The value comes before the line it is stored in: this makes b the line after a.
  setNextLine(s.ed, b, a);
  setPrevLine(s.ed, a, b);
  EXPECT_EQ(nextLine(s.ed, a), b);
  EXPECT_EQ(prevLine(s.ed, b), a);
  setLineFlags(s.ed, LineFlag::softEnd, a);
  orLineFlags(s.ed, LineFlag::inBlock, a);
  EXPECT_EQ(lineFlags(s.ed, a), LineFlag::softEnd | LineFlag::inBlock);
  andLineFlags(s.ed, static_cast<int16_t>(~LineFlag::inBlock), a);
  EXPECT_EQ(lineFlags(s.ed, a), LineFlag::softEnd);
}

// That many 40-character lines, through the checked allocation.
std::vector<LineHandle> fillWithLines(TextStore& s, int lines) {
  std::vector<LineHandle> hs;
  // A different letter for neighbouring lines lets a later read show whether compaction mixed up
  // their text.
  for (int i = 0; i < lines; ++i) hs.push_back(s.line(std::string(40, static_cast<char>('a' + i % 26))));
  return hs;
}

TEST(LineStore, HeapRoomKeepsTheReserveAndCompactsOnDemand) {
  TextStore s(SMALL);
  const uint32_t text = 3184 - 12 * 52;  // 2,560 bytes for characters
  EXPECT_EQ(heapRoom(s.ed), static_cast<int32_t>(text) - HEAP_RESERVE_BYTES);
  std::vector<LineHandle> hs = fillWithLines(s, 30);                                             // 1,200 bytes
  for (int i = 0; i < 10; ++i) putLine(s.ed, std::string(50, 'x'), hs[static_cast<size_t>(i)]);  // 400 garbage
  const int64_t room = heapRoom(s.ed);
  // Longer text goes into a new block and the old 40 bytes stay behind as garbage, still counted
  // as used. With a reserve of 1,020 bytes the room is 2560 - 1200 - 500 - 1020 = -160.
  EXPECT_EQ(room, static_cast<int32_t>(text) - 1200 - 500 - HEAP_RESERVE_BYTES);
  EXPECT_TRUE(ensureHeapRoom(s.ed, room));
  EXPECT_EQ(heapRoom(s.ed), room);  // enough already: no compaction
  // Asks for 240, which only compaction can supply by recovering the 400 garbage bytes. One byte
  // more is refused.
  EXPECT_TRUE(ensureHeapRoom(s.ed, room + 400));
  EXPECT_EQ(heapRoom(s.ed), room + 400);
  EXPECT_FALSE(ensureHeapRoom(s.ed, room + 401));
  for (int i = 0; i < 30; ++i) {
    EXPECT_EQ(getLine(s.ed, hs[static_cast<size_t>(i)]),
              std::string(i < 10 ? 50 : 40, i < 10 ? 'x' : static_cast<char>('a' + i % 26)));
  }
}

TEST(LineStore, MemoryCheckRefusesWhatTheReserveWouldPay) {
  TextStore s(SMALL);
  fillWithLines(s, 36);  // 1,440 of 2,560 bytes
  ASSERT_EQ(heapRoom(s.ed), 100);
  const LineHandle h = s.line(std::string(60, 'q'));
  ASSERT_EQ(heapRoom(s.ed), 40);
  EXPECT_EQ(allocLine(s.ed, 41), NO_LINE);
  // Growing from 60 to 101 needs 41 bytes and the room is 40.
  EXPECT_FALSE(extendLine(s.ed, h, 101));
  EXPECT_EQ(lineLength(s.ed, h), 60);
  EXPECT_TRUE(extendLine(s.ed, h, 100));  // only the growth is tested
  // The test counts only the growth of 40, but the extended line takes a whole new block of 100
  // while the old 60 become garbage: 40 - 100 = -60. The reserve pays for the difference.
  EXPECT_EQ(heapRoom(s.ed), -60);
  // The loader's bypass and the unchecked mode draw on the reserve.
  setMemoryCheckBypass(s.ed, true);
  const LineHandle big = allocLine(s.ed, 200);
  EXPECT_NE(big, NO_LINE);
  setMemoryCheckBypass(s.ed, false);
  EXPECT_LT(heapRoom(s.ed), 0);
  setMemoryCheckOn(s.ed, false);
  EXPECT_TRUE(extendLine(s.ed, h, 255));
  EXPECT_EQ(getLine(s.ed, h), std::string(60, 'q') + std::string(195, ' '));
  EXPECT_EQ(s.ed.text.heapResult, HEAP_OK);
}

TEST(LineStore, TrimAllLinesGivesWayWhenAsked) {
  TextStore s(SMALL);
  std::vector<LineHandle> hs;
  for (int i = 0; i < 6; ++i) hs.push_back(s.line("line  "));
  int asked = 0;
  // The callback is asked before each line, so a yes on the fourth call leaves exactly three lines
  // trimmed. Those stay trimmed, and a later call finishes the rest.
  EXPECT_FALSE(trimAllLines(s.ed, [&] { return ++asked > 3; }));
  EXPECT_EQ(asked, 4);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(lineLength(s.ed, hs[static_cast<size_t>(i)]), i < 3 ? 4 : 6) << i;
  EXPECT_TRUE(trimAllLines(s.ed, [] { return false; }));
  for (LineHandle h : hs) EXPECT_EQ(getLine(s.ed, h), "line");
}

// ---- Integrity failures end the program with the display given back --------

using LineStoreDeathTest = ::testing::Test;

// Each EXPECT_EXIT statement runs in a child process that must end with the integrity exit code
// and message. Damage done there never reaches this process, so the same line serves every case.
TEST_F(LineStoreDeathTest, BrokenBookkeepingEndsTheProgram) {
  // Forked without re-running the binary, so the child makes no temporary
  // directory of its own that its sudden end would leave behind.
  GTEST_FLAG_SET(death_test_style, "fast");
  const auto dies = ::testing::ExitedWithCode(EXIT_INTEGRITY_FAILURE);
  const char* msg = "internal text store failure";
  TextStore s(SMALL);
  const LineHandle h = s.line("abc");
  // The recorded length says 4 while the heap block holds 3 characters; reading the line notices
  // the mismatch.
  EXPECT_EXIT(
      {
        s.ed.text.lines.lineLength[static_cast<size_t>(h)] = 4;
        getLine(s.ed, h);
      },
      dies, msg);
  // For a line of 3, column 4 is just behind the end and is ignored; column 5 is the first fatal
  // one.
  EXPECT_EXIT(putLineChar(s.ed, 'x', h, 5), dies, msg);
  EXPECT_EXIT(putLineChar(s.ed, 'x', h, 0), dies, msg);
  EXPECT_EXIT(putLinePart(s.ed, "xy", h, 1, 5, 2), dies, msg);
  std::string dest(5, '.');
  EXPECT_EXIT(getLinePart(s.ed, dest, h, 5, 1, 1), dies, msg);
  EXPECT_EXIT(getLinePart(s.ed, dest, h, 0, 1, 1), dies, msg);
  EXPECT_EXIT(putLine(s.ed, std::string(256, 'x'), h), dies, msg);
  EXPECT_EXIT(lineLength(s.ed, static_cast<LineHandle>(maxLineIndex(s.ed) + 1)), dies, msg);
  EXPECT_EXIT(nextLine(s.ed, NO_LINE), dies, msg);
  // allocLine answers an empty pool with NO_LINE, but takeLineHandle called directly treats it as
  // fatal, so callers must check first.
  EXPECT_EXIT(
      {
        setMemoryCheckOn(s.ed, false);
        while (allocLine(s.ed, 1) != NO_LINE) {
        }
        takeLineHandle(s.ed, 1);
      },
      dies, msg);
  // The checks above passed through without harm in this process.
  EXPECT_EQ(getLine(s.ed, h), "abc");
}

}  // namespace
}  // namespace brim
