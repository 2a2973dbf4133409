// Reading the host's memory figures: the numbers in the kernel's files as
// they come (and as they come broken), and the room the figures leave.
#include "platform/host_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace brim {
namespace {

constexpr uint64_t GIB = 1ull << 30;

TEST(HostMemory, GroupNumbers) {
  const std::vector<std::pair<std::string, uint64_t>> cases = {
      {"536870912\n", 536870912},
      {"0\n", 0},
      {"  42", 42},
      {"\t7\n", 7},
      {"max\n", 0},  // no limit
      {"", 0},
      {"\n", 0},
      {"-5\n", 0},
      {"abc", 0},
      {"12abc", 12},                                      // the number, whatever follows
      {"9223372036854771712\n", 9223372036854771712ull},  // cgroup v1's "no limit"
      {"18446744073709551615", UINT64_MAX},
      {"18446744073709551616", 0},  // one past: too big to be true
      {"99999999999999999999999", 0},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(groupNumberOf(text), want) << "[" << text << "]";
}

TEST(HostMemory, MemAvailableLine) {
  const std::string meminfo =
      "MemTotal:       16303296 kB\n"
      "MemFree:         1204436 kB\n"
      "MemAvailable:    9876543 kB\n"
      "Buffers:          421344 kB\n";
  EXPECT_EQ(memAvailableOf(meminfo), 9876543ull * 1024);
  const std::vector<std::pair<std::string, uint64_t>> cases = {
      {"MemAvailable: 1 kB\n", 1024},
      {"MemAvailable:0 kB\n", 0},
      {"MemTotal: 100 kB\nMemFree: 50 kB\n", 0},  // an old kernel without the line
      {"", 0},
      {"MemAvailable: lots\n", 0},
      // kB that would pass 64 bits as bytes are no figure, not a small one.
      {"MemAvailable: 18014398509481984 kB\n", 0},
      {"MemAvailable: 18014398509481985 kB\n", 0},
      {"MemAvailable: 18014398509481983 kB\n", 18014398509481983ull * 1024},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(memAvailableOf(text), want) << "[" << text << "]";
}

TEST(HostMemory, RoomIsTheSmallestKnownFigure) {
  struct Case {
    const char* what;
    HostMemoryFigures figures;
    uint64_t room;
  };
  const Case cases[] = {
      {"nothing known", {0, 0, 0, 0}, 0},
      {"available memory alone", {8 * GIB, 0, 0, 0}, 8 * GIB},
      {"the group's room below the available memory", {8 * GIB, 2 * GIB, GIB / 2, 0}, GIB + GIB / 2},
      {"available memory below the group's room", {GIB, 4 * GIB, GIB, 0}, GIB},
      {"the address limit smallest", {8 * GIB, 4 * GIB, GIB, GIB / 4}, GIB / 4},
      {"a group alone", {0, 2 * GIB, GIB, 0}, GIB},
      {"an address limit alone", {0, 0, 0, 3 * GIB}, 3 * GIB},
      {"usage without a limit counts for nothing", {4 * GIB, 0, 3 * GIB, 0}, 4 * GIB},
      // A group at or over its limit leaves nothing; the smallest figure
      // that still says "known" is one byte, never 0 ("unknown").
      {"a group exactly at its limit", {8 * GIB, 2 * GIB, 2 * GIB, 0}, 1},
      {"a group over its limit", {8 * GIB, 2 * GIB, 3 * GIB, 0}, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(hostMemoryRoom(c.figures), c.room) << c.what;
}

// The figures of the machine the tests run on: whatever they are, they
// must make a room the store can be sized from (Linux always has
// MemAvailable).
TEST(HostMemory, ThisHostTellsItsRoom) {
  const HostMemoryFigures f = readHostMemory();
  EXPECT_GT(f.memAvailable, 0u);
  EXPECT_GT(hostMemoryRoom(f), 0u);
  EXPECT_LE(hostMemoryRoom(f), f.memAvailable);
  if (f.groupLimit != 0 && f.groupLimit > f.groupUsage) {
    EXPECT_LE(hostMemoryRoom(f), f.groupLimit - f.groupUsage);
  }
}

}  // namespace
}  // namespace brim
