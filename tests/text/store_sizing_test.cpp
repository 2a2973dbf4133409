#include "text/store_sizing.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "file/file_commands.h"
#include "prompt/waits.h"
#include "screen/key_queue.h"
#include "store_fixture.h"
#include "support/harness.h"
#include "text/line_store.h"
#include "text/text_state.h"

namespace brim {
namespace {

using test::StoreSetup;
using test::TextStore;

struct SizingCase {
  const char* what;
  StoreSetup setup;
  bool ok;
  int16_t maxLineIndex;  // -2: not checked
  uint32_t heapParagraphs;
};

TEST(StoreSizing, PoolAndHeapFollowTheMemoryFigure) {
  const std::vector<SizingCase> cases = {
      {"the usual start-up", {600u * 1024u, 112, 24}, true, 5460, 31232},
      {"a heap is capped at 32,767 paragraphs", {1200u * 1024u, 16, 24}, true, 5460, 32767},
      {"40 bytes a line decide the pool", {16000, 0, 24}, true, 258, 999},
      {"all handles may be held back", {1600, 0, 25}, true, 25, 99},
      {"more held back than the pool has", {1600, 0, 26}, false, -2, 0},
      {"a heap of 63 paragraphs is enough", {1024, 0, 5}, true, 16, 63},
      {"62 paragraphs are not", {992, 0, 5}, false, -2, 0},
      {"a reserve of 512 KB wraps to 1 paragraph", {16000, 512, 24}, true, 257, 999},
      {"nothing beyond the reserve", {16u * 1024u, 16, 0}, false, -2, 0},
      {"no memory at all", {0, 0, 0}, false, -2, 0},
  };
  for (const auto& c : cases) {
    TextStore s(c.setup);
    EXPECT_EQ(s.sized, c.ok) << c.what;
    if (!c.ok) continue;
    const TextState& ts = s.ed.text;
    EXPECT_EQ(maxLineIndex(s.ed), c.maxLineIndex) << c.what;
    EXPECT_EQ(ts.heap.regionBytes(), 16u * c.heapParagraphs) << c.what;
    EXPECT_EQ(ts.heap.handleCount(), c.maxLineIndex + 1) << c.what;
    EXPECT_EQ(ts.heapFreeBytes, 16u * c.heapParagraphs - 12u * static_cast<uint32_t>(c.maxLineIndex + 1)) << c.what;
    EXPECT_EQ(freeLineCount(s.ed), c.maxLineIndex + 1) << c.what;
    EXPECT_EQ(reservedLines(s.ed), c.setup.heldBack) << c.what;
  }
}

TEST(StoreSizing, TheLargestPoolFillsTheHandleTable) {
  TextStore s({600u * 1024u, 112, 24});
  ASSERT_TRUE(s.sized);
  EXPECT_EQ(s.ed.text.heap.handleCount(), MAX_HANDLES);
  uint32_t one = 1;
  EXPECT_EQ(s.ed.text.heap.addHandles(one), HEAP_TABLE_FULL);
  // Every handle but the held-back ones can be taken.
  int taken = 0;
  while (allocLine(s.ed, 1) != NO_LINE) ++taken;
  EXPECT_EQ(taken, MAX_HANDLES - 24);
}

TEST(StoreSizing, ReinitialisingKeepsTheSizesAndFreesEveryLine) {
  TextStore s({64000, 0, 10});
  ASSERT_TRUE(s.sized);
  const int32_t lines = maxLineIndex(s.ed);
  const uint32_t region = s.ed.text.heap.regionBytes();
  const LineHandle a = s.line("first text");
  s.line("second text");
  orLineFlags(s.ed, LineFlag::softEnd, a);
  useReservedLine(s.ed);

  s.machine.settings().freeBytes = 1u << 20;  // a different figure changes nothing now
  s.ed.shell.heldBackHandles = 12;
  ASSERT_TRUE(sizeLineStore(s.ed));
  EXPECT_EQ(maxLineIndex(s.ed), lines);
  EXPECT_EQ(s.ed.text.heap.regionBytes(), region);
  EXPECT_EQ(freeLineCount(s.ed), lines + 1);
  EXPECT_EQ(reservedLines(s.ed), 12);
  EXPECT_EQ(lineLength(s.ed, a), 0);
  EXPECT_EQ(lineFlags(s.ed, a), 0);
  EXPECT_EQ(s.ed.text.heapFreeBytes, region - 12u * static_cast<uint32_t>(lines + 1));
  EXPECT_EQ(allocLine(s.ed, 3), handleAt(0));  // handles are taken from 0 up again
}

// The limits the user is told of, as the editor reaches them on the usual
// 25 rows with its default memory: a file of many short lines stops at the
// line handles one text can have, one of long lines at the text memory.
TEST(StoreSizing, TheDocumentedLimitsHold) {
  const struct {
    const char* what;
    const char* commandTail;
    size_t lineLength;
    size_t fileLines;
    size_t loadedLines;         // 0: not checked
    size_t minBytes, maxBytes;  // characters loaded
  } cases[] = {
      // 5,460 handles less the 24 held back for windows and spare texts.
      {"short lines stop at the handles", "", 1, 6000, 5436, 0, 6000},
      // 50 rows make room for more windows, and hold back more handles.
      {"short lines on 50 rows", "/E", 1, 6000, 5428, 0, 6000},
      // The heap takes what the 80 KB of /S= and the system's 32 KB leave
      // of 600 KB; its handle table and its reserve come off that.
      {"80-character lines stop at the memory first", "", 80, 6000, 0, 430000, 436000},
      {"255-character lines stop at the memory", "", 255, 3000, 0, 430000, 436000},
      // Without the /S= reserve the heap reaches its largest size.
      {"with /S=0 the largest heap", "/S=0", 255, 3000, 0, 455000, 460000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::HeadlessEditor h;
    std::string file;
    for (size_t i = 0; i < c.fileLines; ++i) file += std::string(c.lineLength, 'a') + "\r\n";
    h.dir.write("big.txt", file);
    h.start(c.commandTail);
    flushKeyQueue(*h.ed);  // the Enter start-up queues for the file question
    // The message that loading stopped is answered with Esc.
    test::Waits waits(h, {[](test::HeadlessEditor& e) { e.keys("<Esc>"); }});
    h.keys("big.txt<Enter>");
    readFile(*h.ed);
    size_t lines = 0;
    size_t bytes = 0;
    for (LineHandle l = h.ed->window.topLine[h.ed->window.currentWindow]; l != NO_LINE; l = nextLine(*h.ed, l)) {
      ++lines;
      bytes += static_cast<size_t>(lineLength(*h.ed, l));
    }
    EXPECT_LT(lines, c.fileLines) << "the file did not fill the store";
    if (c.loadedLines != 0) {
      EXPECT_EQ(lines, c.loadedLines);
    }
    EXPECT_GE(bytes, c.minBytes) << lines << " lines";
    EXPECT_LE(bytes, c.maxBytes) << lines << " lines";
  }
}

// ---- Large texts (the /L switch) -------------------------------------------

struct LargeSizingCase {
  const char* what;
  uint64_t hostBytes;
  int16_t reserveKB;
  bool ok;
  int32_t maxLineIndex;
  uint32_t regionBytes;
};

// Three quarters of the host's room, less the /S= reserve, at 69 bytes a
// line (8 of table, 40 of text, 21 of the line arrays); the rest of the
// budget beyond the arrays is the region.
TEST(LargeStoreSizing, LimitsFollowTheHostMemory) {
  const LargeSizingCase cases[] = {
      {"the headless machine's 256 MiB", 256ull << 20, 0, true, 2917775, 140053296},
      {"the /S= reserve comes off the budget", 256ull << 20, 1024, true, 2902578, 139323856},
      {"1 GiB", 1ull << 30, 0, true, 11671105, 560213136},
      {"a host that tells nothing counts as 1 GiB", 0, 0, true, 11671105, 560213136},
      {"8 MiB", 8ull << 20, 0, true, 91179, 4376672},
      {"7 MiB", 7ull << 20, 0, true, 79781, 3829600},
      {"256 KiB leaves too small a region", 256ull << 10, 0, false, -1, 0},
      {"so is a reserve larger than the budget", 8ull << 20, 8000, false, -1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TextStore s({64000, c.reserveKB, 24, true, c.hostBytes});
    ASSERT_EQ(s.sized, c.ok);
    EXPECT_TRUE(largeStore(s.ed));
    if (!c.ok) continue;
    const FarHeap& heap = s.ed.text.heap;
    EXPECT_EQ(maxLineIndex(s.ed), c.maxLineIndex);
    EXPECT_EQ(heap.layout(), HeapLayout::Wide);
    EXPECT_EQ(heap.regionBytes(), c.regionBytes);
    EXPECT_EQ(heap.maxHandles(), static_cast<uint32_t>(c.maxLineIndex) + 1);
    // The table's room is set aside; what is left is the text's.
    EXPECT_EQ(s.ed.text.heapFreeBytes, c.regionBytes - 8u * (static_cast<uint32_t>(c.maxLineIndex) + 1));
    EXPECT_EQ(freeLineCount(s.ed), c.maxLineIndex + 1);
    EXPECT_EQ(reservedLines(s.ed), 24);
    // The store takes little of what it was sized for until text arrives.
    EXPECT_EQ(heap.handleCount(), 0u);
  }
}

TEST(LargeStoreSizing, HandlesAreMadeAsLinesNeedThem) {
  TextStore s({64000, 0, 0, true});
  ASSERT_TRUE(s.sized);
  const LineStore& ls = s.ed.text.lines;
  EXPECT_EQ(ls.nextLine.size(), 0u);
  const uint32_t free = s.ed.text.heapFreeBytes;
  std::vector<LineHandle> made;
  for (int i = 0; i < 10; ++i) made.push_back(s.line("line " + std::to_string(i)));
  EXPECT_EQ(made, (std::vector<LineHandle>{handleAt(0), handleAt(1), handleAt(2), handleAt(3), handleAt(4), handleAt(5),
                                           handleAt(6), handleAt(7), handleAt(8), handleAt(9)}));
  EXPECT_EQ(ls.nextLine.size(), 10u);
  EXPECT_EQ(s.ed.text.heap.handleCount(), 10u);
  // The table grew into its own room: only the text took heap bytes.
  EXPECT_EQ(s.ed.text.heapFreeBytes, free - 60u);
  EXPECT_EQ(freeLineCount(s.ed), maxLineIndex(s.ed) + 1 - 10);

  // A freed handle is taken again, the last freed first, before a new one
  // is made.
  freeLine(s.ed, made[3]);
  EXPECT_EQ(allocLine(s.ed, 1), made[3]);
  freeLine(s.ed, made[5]);
  freeLine(s.ed, made[2]);
  EXPECT_EQ(allocLine(s.ed, 1), made[2]);
  EXPECT_EQ(allocLine(s.ed, 1), made[5]);
  EXPECT_EQ(ls.nextLine.size(), 10u);
  EXPECT_EQ(allocLine(s.ed, 1), handleAt(10));
  EXPECT_EQ(ls.nextLine.size(), 11u);
  EXPECT_EQ(getLine(s.ed, made[9]), "line 9");
  // A refused allocation makes no handle.
  EXPECT_EQ(allocLine(s.ed, 256), NO_LINE);
  EXPECT_EQ(ls.nextLine.size(), 11u);
}

TEST(LargeStoreSizing, AllHandlesCanBeMadeAndTheLastHeldBack) {
  TextStore s({64000, 0, 5, true});
  ASSERT_TRUE(s.sized);
  int taken = 0;
  while (allocLine(s.ed, 1) != NO_LINE) ++taken;
  EXPECT_EQ(taken, maxLineIndex(s.ed) + 1 - 5);
  EXPECT_TRUE(s.ed.text.storeFilled);
  // The held-back handles come out unchecked, up to the pool's end.
  setMemoryCheckOn(s.ed, false);
  for (int i = 0; i < 5; ++i) EXPECT_NE(allocLine(s.ed, 1), NO_LINE) << i;
  EXPECT_EQ(allocLine(s.ed, 1), NO_LINE);
  EXPECT_EQ(s.ed.text.lines.nextLine.size(), static_cast<size_t>(maxLineIndex(s.ed)) + 1);
  EXPECT_EQ(s.ed.text.heap.handleCount(), s.ed.text.heap.maxHandles());
}

TEST(LargeStoreSizing, ReinitialisingKeepsTheSizesAndFreesEveryLine) {
  TextStore s({64000, 0, 10, true});
  ASSERT_TRUE(s.sized);
  const int32_t lines = maxLineIndex(s.ed);
  const uint32_t region = s.ed.text.heap.regionBytes();
  const uint32_t free = s.ed.text.heapFreeBytes;
  const LineHandle a = s.line("first text");
  for (int i = 0; i < 100; ++i) s.line(std::string(100, 'x'));
  orLineFlags(s.ed, LineFlag::softEnd, a);
  useReservedLine(s.ed);

  s.machine.settings().hostMemoryBytes = 1ull << 30;  // a different figure changes nothing now
  s.ed.shell.heldBackHandles = 12;
  ASSERT_TRUE(sizeLineStore(s.ed));
  EXPECT_EQ(maxLineIndex(s.ed), lines);
  EXPECT_EQ(s.ed.text.heap.regionBytes(), region);
  EXPECT_EQ(s.ed.text.heapFreeBytes, free);
  EXPECT_EQ(s.ed.text.heap.handleCount(), 0u);
  EXPECT_EQ(s.ed.text.lines.nextLine.size(), 0u);
  EXPECT_EQ(freeLineCount(s.ed), lines + 1);
  EXPECT_EQ(reservedLines(s.ed), 12);
  EXPECT_EQ(allocLine(s.ed, 3), handleAt(0));  // handles are made from 0 up again
  EXPECT_EQ(getLine(s.ed, handleAt(0)), "   ");
  EXPECT_EQ(lineFlags(s.ed, handleAt(0)), 0);
}

// A host whose address space is smaller than its memory figure says: the
// region is asked for again at half the size until it is given.
TEST(LargeStoreSizing, ARefusedRegionIsAskedForAtHalfTheSize) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's shadow memory leaves no address limit to set";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "the sanitizer's shadow memory leaves no address limit to set";
#endif
#endif
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(
      {
        // What the process maps now, from its statm, plus 1.6 GiB.
        std::ifstream statm("/proc/self/statm");
        uint64_t pages = 0;
        statm >> pages;
        const uint64_t now = pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
        rlimit r{};
        getrlimit(RLIMIT_AS, &r);
        r.rlim_cur = now + (1600ull << 20);
        if (setrlimit(RLIMIT_AS, &r) != 0) std::exit(3);
        // 16 GiB asks for a region of 4 GiB; 2 GiB is refused as well,
        // and 1 GiB with its line arrays fits.
        TextStore s({64000, 0, 0, true, 16ull << 30});
        if (!s.sized) std::exit(4);
        std::fprintf(stderr, "region %u lines %d\n", s.ed.text.heap.regionBytes(), maxLineIndex(s.ed));
        if (s.ed.text.heap.regionBytes() != 1073741808u || maxLineIndex(s.ed) != 22369620) std::exit(5);
        if (allocLine(s.ed, 10) == NO_LINE) std::exit(6);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace brim
