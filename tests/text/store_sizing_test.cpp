#include "text/store_sizing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file/file_commands.h"
#include "prompt/waits.h"
#include "screen/key_queue.h"
#include "store_fixture.h"
#include "support/harness.h"
#include "text/line_store.h"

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
  EXPECT_EQ(allocLine(s.ed, 3), 0);  // handles are taken from 0 up again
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
    for (LineHandle l = h.ed->window.topLine[static_cast<size_t>(h.ed->window.currentWindow)]; l != NO_LINE;
         l = nextLine(*h.ed, l)) {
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

}  // namespace
}  // namespace brim
