/*
 * Exercises a heap that keeps texts by handle inside one region of 16-byte paragraphs. A table of
 * 12-byte entries grows up from the bottom while text blocks are taken downward from the top, and
 * the free bytes are the gap between the two. A text that outgrows its block moves to a new one
 * and leaves garbage, which compaction reclaims. The first tests pin byte offsets, limits and
 * refusals by hand-computed numbers. The last one runs random operations on the heap and on
 * HeapModel side by side and compares them after each step.
 */
#include "text/far_heap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace brim {
namespace {

// A heap of the given size holding `handles` fresh handles.
FarHeap makeHeap(uint32_t paragraphs, uint16_t handles) {
  // The order matters: reset empties the table, so handles can only be added after it.
  FarHeap heap;
  heap.init(paragraphs);
  heap.reset();
  // addHandles takes the number to add and, on success, replaces it with the new total. On a fresh
  // heap the two are equal, which is checked below.
  uint32_t n = handles;
  EXPECT_EQ(heap.addHandles(n), HEAP_OK);
  EXPECT_EQ(n, handles);
  return heap;
}

std::string text(const FarHeap& heap, int16_t h) {
  // Lengths are 16-bit, so 65,536 bytes hold even the longest text and fetch cannot refuse for
  // lack of space.
  std::string buf(0x10000, '\0');
  uint16_t len = 0;
  EXPECT_EQ(heap.fetch(h, std::span<char>(buf.data(), buf.size()), len), HEAP_OK);
  return buf.substr(0, len);
}

// Reads a table word low byte first, straight from the region, so the layout is checked without
// going through the accessors.
uint16_t raw16(const FarHeap& heap, uint32_t at) {
  return static_cast<uint16_t>(heap.region()[at] | (heap.region()[at + 1] << 8));
}

TEST(FarHeap, EntriesAndBlocksHaveTheirByteLayout) {
  FarHeap heap = makeHeap(10, 3);  // 160 bytes
  EXPECT_EQ(heap.tableBytes(), 36);
  EXPECT_EQ(heap.freeBytes(), 160u - 36u);
  EXPECT_EQ(heap.listHead(), NO_ENTRY);

  // Handle 1 is stored before handle 0 so that allocation order and handle order differ. "hello"
  // takes 160 - 5 = 155 and up, then "ab" takes 155 - 2 = 153 and up.
  ASSERT_EQ(heap.store(1, "hello"), HEAP_OK);
  ASSERT_EQ(heap.store(0, "ab"), HEAP_OK);
  EXPECT_EQ(heap.freeBytes(), 160u - 36u - 7u);
  EXPECT_EQ(heap.lowMark(), 153u);

  // Entry 1 at table offset 12: length, storage (low word first), capacity,
  // previous and next entry.
  EXPECT_EQ(raw16(heap, 12), 5);
  // Storage is a byte offset from the start of the region, split over two words; the high word is
  // 0 here because the region has only 160 bytes.
  EXPECT_EQ(raw16(heap, 14), 155);
  EXPECT_EQ(raw16(heap, 16), 0);
  EXPECT_EQ(raw16(heap, 18), 5);
  EXPECT_EQ(raw16(heap, 20), NO_ENTRY);
  EXPECT_EQ(raw16(heap, 22), 0);  // entry 0 follows it in the list
  // Entry 0, allocated later, lies lower and is the list tail.
  EXPECT_EQ(raw16(heap, 0), 2);
  EXPECT_EQ(raw16(heap, 2), 153);
  // Links hold the byte offset of an entry in the table, not its handle: 12 is handle 1. Offset 0
  // is therefore a valid link to handle 0, and the end of the list needs NO_ENTRY.
  EXPECT_EQ(raw16(heap, 8), 12);
  EXPECT_EQ(raw16(heap, 10), NO_ENTRY);
  EXPECT_EQ(heap.listHead(), 12);
  EXPECT_EQ(heap.listTail(), 0);
  // Entry 2 never had storage and is all zero.
  for (uint32_t i = 24; i < 36; ++i) EXPECT_EQ(heap.region()[i], 0) << i;
  // The blocks: exactly their text, no header, no rounding.
  EXPECT_EQ(std::string(heap.region().begin() + 153, heap.region().end()), "abhello");
}

TEST(FarHeap, HandleTableLimits) {
  FarHeap big;
  big.init(MAX_HEAP_PARAGRAPHS);
  big.reset();
  // Leaves exactly one slot, so that a request for two fails while one still succeeds.
  uint32_t n = MAX_HANDLES - 1;
  ASSERT_EQ(big.addHandles(n), HEAP_OK);
  uint32_t two = 2;
  // A request that does not fit is refused whole: neither the one free slot nor the caller's count
  // is touched.
  EXPECT_EQ(big.addHandles(two), HEAP_TABLE_FULL);
  EXPECT_EQ(two, 2);
  EXPECT_EQ(big.handleCount(), MAX_HANDLES - 1);
  uint32_t one = 1;
  EXPECT_EQ(big.addHandles(one), HEAP_OK);
  EXPECT_EQ(one, MAX_HANDLES);
  EXPECT_EQ(big.tableBytes(), 12 * MAX_HANDLES);
  // Adding zero handles works even on a full table and simply reports the total.
  uint32_t none = 0;
  EXPECT_EQ(big.addHandles(none), HEAP_OK);
  EXPECT_EQ(none, MAX_HANDLES);

  // Here memory is the limit, not the handle count: 6 * 12 = 72 leaves 8 of the 80 bytes, while 7
  // * 12 = 84 is too much. Hence the different error code.
  FarHeap small;  // 80 bytes: six entries fit, seven do not
  small.init(5);
  small.reset();
  uint32_t seven = 7;
  EXPECT_EQ(small.addHandles(seven), HEAP_NO_MEMORY);
  EXPECT_EQ(small.handleCount(), 0);
  uint32_t six = 6;
  EXPECT_EQ(small.addHandles(six), HEAP_OK);
  EXPECT_EQ(small.freeBytes(), 8u);
}

TEST(FarHeap, AddHandlesCompactsForTableRoom) {
  FarHeap heap = makeHeap(4, 1);  // 64 bytes, 52 free
  ASSERT_EQ(heap.store(0, std::string(20, 'a')), HEAP_OK);
  ASSERT_EQ(heap.store(0, std::string(25, 'b')), HEAP_OK);  // the 20 become garbage
  // 52 - 20 - 25 = 7. The second text is longer than the first one's capacity, so it gets a block
  // of its own.
  EXPECT_EQ(heap.freeBytes(), 7u);
  uint32_t two = 2;
  // Two entries need 24 bytes. Compaction moves the live 25 bytes to the top and turns 7 free
  // bytes into 27, of which 3 remain.
  ASSERT_EQ(heap.addHandles(two), HEAP_OK);
  EXPECT_EQ(two, 3);
  EXPECT_EQ(heap.freeBytes(), 64u - 36u - 25u);
  EXPECT_EQ(text(heap, 0), std::string(25, 'b'));
  EXPECT_EQ(heap.length(2), 0);
  EXPECT_EQ(heap.storage(2), 0u);
}

TEST(FarHeap, EmptyStoreKeepsCapacityUntilCompaction) {
  FarHeap heap = makeHeap(8, 2);  // 128 bytes, 104 free
  // 10 + 94 bytes use up the 104 exactly, so any later success must come from spare capacity or
  // from compaction.
  ASSERT_EQ(heap.store(0, "0123456789"), HEAP_OK);
  ASSERT_EQ(heap.store(1, std::string(94, 'x')), HEAP_OK);
  ASSERT_EQ(heap.freeBytes(), 0u);

  ASSERT_EQ(heap.store(0, ""), HEAP_OK);
  EXPECT_EQ(heap.length(0), 0);
  EXPECT_EQ(heap.capacity(0), 10);
  // Remembered to prove that the next store reuses the same block instead of allocating.
  const uint32_t where = heap.storage(0);
  // Up to the old capacity goes in place, with no free byte at all.
  ASSERT_EQ(heap.store(0, "abcdefghij"), HEAP_OK);
  EXPECT_EQ(heap.storage(0), where);
  EXPECT_EQ(heap.freeBytes(), 0u);
  EXPECT_EQ(text(heap, 0), "abcdefghij");
  // Eleven bytes exceed the capacity of 10 and need a new block. There is no garbage to reclaim,
  // so the store fails and must leave the old text readable.
  EXPECT_EQ(heap.store(0, "abcdefghijk"), HEAP_NO_MEMORY);
  EXPECT_EQ(text(heap, 0), "abcdefghij");

  // A compaction in between gives the capacity up.
  ASSERT_EQ(heap.store(0, ""), HEAP_OK);
  // Compaction sizes each block to its current length. The empty text keeps nothing, and its 10
  // bytes become free.
  ASSERT_EQ(heap.compact(), HEAP_OK);
  EXPECT_EQ(heap.capacity(0), 0);
  EXPECT_EQ(heap.freeBytes(), 10u);
  ASSERT_EQ(heap.store(0, "abc"), HEAP_OK);
  // The capacity is gone, so "abc" has to be allocated from the 10 free bytes.
  EXPECT_EQ(heap.freeBytes(), 7u);
  EXPECT_EQ(text(heap, 1), std::string(94, 'x'));
}

TEST(FarHeap, AppendNeedsRoomForTheWholeNewLength) {
  FarHeap heap = makeHeap(8, 2);  // 104 free
  ASSERT_EQ(heap.store(0, std::string(20, 'a')), HEAP_OK);
  ASSERT_EQ(heap.store(1, std::string(79, 'z')), HEAP_OK);
  ASSERT_EQ(heap.freeBytes(), 5u);
  // Room for the growth of 5 but not for the 25 the moved text needs.
  EXPECT_EQ(heap.append(0, "bbbbb"), HEAP_NO_MEMORY);
  EXPECT_EQ(text(heap, 0), std::string(20, 'a'));
  EXPECT_EQ(heap.length(0), 20);
  EXPECT_EQ(heap.freeBytes(), 5u);

  // Growth in place where a shorter store left spare capacity.
  ASSERT_EQ(heap.store(0, std::string(15, 'c')), HEAP_OK);
  ASSERT_EQ(heap.append(0, "dddd"), HEAP_OK);
  EXPECT_EQ(text(heap, 0), std::string(15, 'c') + "dddd");
  EXPECT_EQ(heap.freeBytes(), 5u);
  // An empty append changes nothing, even with no room.
  ASSERT_EQ(heap.append(0, ""), HEAP_OK);
  EXPECT_EQ(heap.length(0), 19);
}

TEST(FarHeap, AppendMovesTheTextWhenCompactionMakesRoom) {
  FarHeap heap = makeHeap(8, 2);  // 104 free
  ASSERT_EQ(heap.store(0, std::string(30, 'a')), HEAP_OK);
  ASSERT_EQ(heap.store(1, std::string(10, 'x')), HEAP_OK);
  ASSERT_EQ(heap.store(1, std::string(30, 'y')), HEAP_OK);  // the 10 become garbage
  // 104 - 30 - 10 - 30 = 34, one byte short of what the append below needs.
  ASSERT_EQ(heap.freeBytes(), 34u);
  // 30 + 5 = 35 fits only once the garbage is reclaimed.
  ASSERT_EQ(heap.append(0, "bbbbb"), HEAP_OK);
  EXPECT_EQ(text(heap, 0), std::string(30, 'a') + "bbbbb");
  EXPECT_EQ(text(heap, 1), std::string(30, 'y'));
  EXPECT_EQ(heap.capacity(0), 35);
  // The 30 bytes the text moved away from are garbage again.
  EXPECT_EQ(heap.freeBytes(), 104u - 30u - 30u - 35u);
}

TEST(FarHeap, CompactionPacksBlocksAtTheTopInListOrder) {
  FarHeap heap = makeHeap(64, 6);  // 1024 bytes
  // The list follows allocation order: 3, then 0, then 5. The append makes handle 3 outgrow its
  // block and go to the tail, and handle 2 comes last, which gives 0, 5, 3, 2.
  ASSERT_EQ(heap.store(3, "third"), HEAP_OK);
  ASSERT_EQ(heap.store(0, std::string(50, 'z')), HEAP_OK);
  ASSERT_EQ(heap.store(5, "tiny"), HEAP_OK);
  ASSERT_EQ(heap.append(3, " and more"), HEAP_OK);  // moves 3 to the list tail
  ASSERT_EQ(heap.store(0, "short"), HEAP_OK);       // keeps 50 bytes of capacity
  ASSERT_EQ(heap.store(5, ""), HEAP_OK);            // empty, stays in the list
  ASSERT_EQ(heap.store(2, std::string(100, 'q')), HEAP_OK);
  ASSERT_EQ(heap.append(2, "!"), HEAP_OK);
  const std::vector<std::string> want = {"short", "", std::string(100, 'q') + "!", "third and more", "", ""};

  ASSERT_EQ(heap.compact(), HEAP_OK);
  uint32_t sum = 0;
  for (int16_t h = 0; h < 6; ++h) {
    EXPECT_EQ(text(heap, h), want[static_cast<size_t>(h)]) << h;
    // No spare capacity survives: handle 0 drops from 50 bytes to the 5 of "short".
    EXPECT_EQ(heap.capacity(h), heap.length(h)) << h;
    sum += heap.length(h);
  }
  EXPECT_EQ(heap.freeBytes(), heap.regionBytes() - 12u * heap.handleCount() - sum);
  // The live texts add up to 5 + 14 + 101 = 120 bytes, so the low mark is 1024 - 120 = 904.
  EXPECT_EQ(heap.lowMark(), heap.regionBytes() - sum);

  // List order: 0, 5 (empty), 3, 2; live blocks lie end to end from the top.
  std::vector<int> order;
  uint32_t top = heap.regionBytes();
  // Walks the links by table offset; dividing by the entry size of 12 gives the handle that
  // nextEntry expects.
  for (uint32_t e = heap.listHead(); e != NO_ENTRY; e = heap.nextEntry(static_cast<int32_t>(e / 12))) {
    const auto h = static_cast<int16_t>(e / 12);
    order.push_back(h);
    // An empty text stays linked but takes no bytes, so it does not move the expected address.
    if (heap.length(h) == 0) continue;
    top -= heap.length(h);
    EXPECT_EQ(heap.storage(h), top) << h;
  }
  EXPECT_EQ(order, (std::vector<int>{0, 5, 3, 2}));
  EXPECT_EQ(heap.listTail(), 2 * 12);

  // A second compaction changes nothing.
  const std::vector<uint8_t> before(heap.region().begin(), heap.region().end());
  ASSERT_EQ(heap.compact(), HEAP_OK);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), heap.region().begin()));
}

// Positions count from 1. For a refused call only the result is compared, so `got` does not matter
// there.
struct PartCase {
  int start;
  int max;
  HeapResult result;
  std::string got;
};

TEST(FarHeap, FetchPartPositions) {
  FarHeap heap = makeHeap(8, 2);
  ASSERT_EQ(heap.store(0, "abcdef"), HEAP_OK);
  // The text has six characters. Start 7, one past the end, is accepted and yields nothing; 8 is
  // refused, and so is 0.
  const std::vector<PartCase> cases = {
      {1, 3, HEAP_OK, "abc"},        {4, 10, HEAP_OK, "def"},
      {6, 1, HEAP_OK, "f"},          {2, 0, HEAP_OK, ""},
      {7, 5, HEAP_OK, ""},           {8, 1, HEAP_BAD_POSITION, ""},
      {0, 1, HEAP_BAD_POSITION, ""}, {0xFFFF, 1, HEAP_BAD_POSITION, ""},
  };
  for (const auto& c : cases) {
    // The dots show that bytes beyond the returned count are left alone, and the odd starting
    // count shows that the call sets it.
    std::string dest(10, '.');
    uint16_t count = 99;
    EXPECT_EQ(heap.fetchPart(0, std::span<char>(dest.data(), dest.size()), static_cast<uint16_t>(c.start),
                             static_cast<uint16_t>(c.max), count),
              c.result)
        << c.start << "," << c.max;
    if (c.result != HEAP_OK) continue;
    EXPECT_EQ(count, c.got.size()) << c.start;
    EXPECT_EQ(dest, c.got + std::string(10 - c.got.size(), '.')) << c.start;
  }
  // Never more than the destination holds.
  std::string two(2, '.');
  uint16_t count = 0;
  // Five characters are asked for and six are there, but the span holds two, so the smallest of
  // the three limits wins.
  ASSERT_EQ(heap.fetchPart(0, std::span<char>(two.data(), 2), 1, 5, count), HEAP_OK);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(two, "ab");
  // An empty text accepts start 1 only.
  EXPECT_EQ(heap.fetchPart(1, std::span<char>(two.data(), 2), 1, 5, count), HEAP_OK);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(heap.fetchPart(1, std::span<char>(two.data(), 2), 2, 5, count), HEAP_BAD_POSITION);
}

// `after` is the full text expected after the call, which for a refused position is the unchanged
// original.
struct OverwriteCase {
  std::string source;
  int position;
  int max;
  HeapResult result;
  std::string after;
};

TEST(FarHeap, OverwriteNeverLengthens) {
  // The number of characters replaced is the least of the source length, `max` and the characters
  // from the position to the end. "XYZAB" at 5 finds two places, 5 and 6, so only "XY" is written.
  const std::vector<OverwriteCase> cases = {
      {"XYZAB", 5, 255, HEAP_OK, "abcdXY"},      {"XY", 1, 1, HEAP_OK, "Xbcdef"},
      {"XYZ", 2, 255, HEAP_OK, "aXYZef"},        {"", 3, 255, HEAP_OK, "abcdef"},
      {"XY", 7, 2, HEAP_OK, "abcdef"},           {"XY", 8, 2, HEAP_BAD_POSITION, "abcdef"},
      {"XY", 0, 2, HEAP_BAD_POSITION, "abcdef"},
  };
  for (const auto& c : cases) {
    // A fresh heap for each case, so that no case starts from the text another one changed.
    FarHeap heap = makeHeap(8, 1);
    ASSERT_EQ(heap.store(0, "abcdef"), HEAP_OK);
    EXPECT_EQ(heap.overwrite(0, c.source, static_cast<uint16_t>(c.position), static_cast<uint16_t>(c.max)), c.result)
        << c.source << "@" << c.position;
    EXPECT_EQ(text(heap, 0), c.after) << c.source << "@" << c.position;
  }
}

TEST(FarHeap, BadHandlesChangeNothing) {
  FarHeap heap = makeHeap(8, 2);
  ASSERT_EQ(heap.store(1, "keep"), HEAP_OK);
  const uint32_t free = heap.freeBytes();
  std::string buf(16, '.');
  std::span<char> dest(buf.data(), buf.size());
  uint16_t n = 0;
  // With two handles, 2 is the first one past the end. The others are a negative handle and the
  // largest 16-bit one.
  for (int16_t h : {int16_t{2}, int16_t{-1}, int16_t{0x7FFF}}) {
    EXPECT_EQ(heap.store(h, "x"), HEAP_BAD_HANDLE) << h;
    EXPECT_EQ(heap.append(h, "x"), HEAP_BAD_HANDLE) << h;
    // Appending nothing is otherwise a success without effect, so this pins that the handle is
    // checked first.
    EXPECT_EQ(heap.append(h, ""), HEAP_BAD_HANDLE) << h;
    EXPECT_EQ(heap.fetch(h, dest, n), HEAP_BAD_HANDLE) << h;
    EXPECT_EQ(heap.fetchPart(h, dest, 1, 1, n), HEAP_BAD_HANDLE) << h;
    EXPECT_EQ(heap.overwrite(h, "x", 1, 1), HEAP_BAD_HANDLE) << h;
  }
  EXPECT_EQ(heap.freeBytes(), free);
  EXPECT_EQ(text(heap, 1), "keep");
  // A whole fetch into too small a destination is refused, not overrun.
  std::string three(3, '.');
  // "keep" needs four bytes and the span has three. The refusal uses the position error, and
  // nothing is written, not even a part.
  EXPECT_EQ(heap.fetch(1, std::span<char>(three.data(), 3), n), HEAP_BAD_POSITION);
  EXPECT_EQ(three, "...");
}

TEST(FarHeap, ResetDropsEverything) {
  FarHeap heap = makeHeap(8, 3);
  ASSERT_EQ(heap.store(0, "gone"), HEAP_OK);
  ASSERT_EQ(heap.reset(), HEAP_OK);
  EXPECT_EQ(heap.handleCount(), 0);
  // The table is dropped along with the texts: all 8 * 16 bytes are free, not just the part above
  // the old entries.
  EXPECT_EQ(heap.freeBytes(), 128u);
  EXPECT_EQ(heap.listHead(), NO_ENTRY);
  EXPECT_EQ(heap.store(0, "x"), HEAP_BAD_HANDLE);
  uint32_t one = 1;
  ASSERT_EQ(heap.addHandles(one), HEAP_OK);
  // The new entry lies where the old handle 0 had its length and storage, so it must come back
  // zeroed and not with the old values.
  EXPECT_EQ(heap.length(0), 0);
  EXPECT_EQ(heap.capacity(0), 0);
  EXPECT_EQ(heap.storage(0), 0u);
}

// `requested`, `reserve` and `obtained` are in paragraphs, `freeBytes` in bytes. A request of -1
// takes what is left after the reserve.
struct SizingCase {
  int16_t requested;
  int16_t reserve;
  uint32_t freeBytes;
  int16_t obtained;
};

TEST(FarHeap, CreateHeapSizesTheRegion) {
  // In the first case 600 * 1024 / 16 = 38,400 paragraphs, less 7,168, give 31,232. In the
  // 1,615-byte case the odd 15 bytes are lost: 100 - 10 = 90. An explicit request is met in full
  // or not at all, so 91 of 90 gives 0.
  const std::vector<SizingCase> cases = {
      {-1, 7168, 600u * 1024u, 31232},              // the usual start-up
      {-1, 64, 600u * 1024u, MAX_HEAP_PARAGRAPHS},  // capped at 32,767
      {-1, 0, 1600, 99},                            // a reserve of 0 counts as 1
      {-1, -5, 1600, 99},
      {-1, 10, 1615, 90},  // whole paragraphs only
      {-1, 100, 1600, 0},  // nothing beyond the reserve
      {-1, 200, 1600, 0},
      {90, 10, 1600, 90},
      {50, 10, 1600, 50},
      {91, 10, 1600, 0},  // more than is available
      {0, 10, 1600, 0},
      {-2, 10, 1600, 0},
  };
  for (const auto& c : cases) {
    FarHeap heap;
    EXPECT_EQ(createHeap(heap, c.requested, c.reserve, c.freeBytes), c.obtained)
        << c.requested << " " << c.reserve << " " << c.freeBytes;
    // Holds for refusals too: with nothing obtained the region is empty.
    EXPECT_EQ(heap.regionBytes(), 16u * static_cast<uint32_t>(c.obtained));
  }
}

// ---- Against a reference model ---------------------------------------------

// What the heap must do, reduced to arithmetic: texts, capacities and the
// low mark, with compaction whenever an allocation finds too little room.
struct HeapModel {
  uint32_t region;
  uint32_t table;
  uint32_t lowMark;
  std::vector<std::string> texts;
  std::vector<uint32_t> capacity;

  // Includes neither garbage nor spare capacity: both lie above the low mark until a compaction.
  uint32_t free() const { return lowMark - table; }
  uint32_t live() const {
    return std::accumulate(texts.begin(), texts.end(), 0u,
                           [](uint32_t s, const std::string& t) { return s + static_cast<uint32_t>(t.size()); });
  }
  void compact() {
    // Packing needs no addresses here. The live bytes fill the top, so the low mark follows from
    // their sum, and spare capacity disappears.
    lowMark = region - live();
    for (size_t i = 0; i < texts.size(); ++i) capacity[i] = static_cast<uint32_t>(texts[i].size());
  }
  bool room(uint32_t n) {
    if (free() >= n) return true;
    // The compaction stands even if the room is still too small. A refused store or append can
    // therefore raise the free bytes and cut capacities, and the real heap has to match that.
    compact();
    return free() >= n;
  }
  HeapResult store(size_t h, const std::string& t) {
    // An empty text skips the allocation and keeps the capacity. For a longer one, the old text
    // still counts as live while room is sought.
    if (!t.empty() && capacity[h] < t.size()) {
      if (!room(static_cast<uint32_t>(t.size()))) return HEAP_NO_MEMORY;
      lowMark -= static_cast<uint32_t>(t.size());
      capacity[h] = static_cast<uint32_t>(t.size());
    }
    texts[h] = t;
    return HEAP_OK;
  }
  HeapResult append(size_t h, const std::string& t) {
    if (t.empty()) return HEAP_OK;
    // The whole new length is allocated, not just the growth, because the text moves to one
    // contiguous block.
    const auto total = static_cast<uint32_t>(texts[h].size() + t.size());
    if (capacity[h] < total) {
      if (!room(total)) return HEAP_NO_MEMORY;
      lowMark -= total;
      capacity[h] = total;
    }
    texts[h] += t;
    return HEAP_OK;
  }
};

TEST(FarHeap, RandomOperationsMatchTheModel) {
  constexpr uint16_t HANDLES = 24;
  constexpr uint32_t PARAGRAPHS = 48;  // 768 bytes, 480 for text: compaction runs often
  FarHeap heap = makeHeap(PARAGRAPHS, HANDLES);
  // The low mark starts at the end of the region, so the model begins with 768 - 288 = 480 free
  // bytes.
  HeapModel model{heap.regionBytes(), 12u * HANDLES, heap.regionBytes(), std::vector<std::string>(HANDLES),
                  std::vector<uint32_t>(HANDLES, 0)};
  // A fixed seed makes a failure repeatable; the step, operation and handle in the trace then
  // locate it.
  std::mt19937 rng(20240917);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto randomText = [&](int maxLen) {
    std::string s(static_cast<size_t>(pick(0, maxLen)), ' ');
    // Zero bytes can occur, so a heap that relied on terminators instead of lengths would fail.
    for (char& c : s) c = static_cast<char>(pick(0, 255));
    return s;
  };
  int compactions = 0;
  int refusals = 0;

  for (int step = 0; step < 20000; ++step) {
    const auto h = static_cast<int16_t>(pick(0, HANDLES - 1));
    const auto hi = static_cast<size_t>(h);
    // Out of ten values, four store, three append, and one each overwrites, fetches a part and
    // compacts.
    const int op = pick(0, 9);
    SCOPED_TRACE("step " + std::to_string(step) + " op " + std::to_string(op) + " handle " + std::to_string(h));
    if (op <= 3) {
      const std::string t = pick(0, 5) == 0 ? std::string() : randomText(60);
      // The model goes first and predicts the result, including whether the heap must refuse for
      // lack of room.
      const HeapResult want = model.store(hi, t);
      ASSERT_EQ(heap.store(h, t), want);
      refusals += want != HEAP_OK;
    } else if (op <= 6) {
      const std::string t = randomText(30);
      const HeapResult want = model.append(hi, t);
      ASSERT_EQ(heap.append(h, t), want);
      refusals += want != HEAP_OK;
    } else if (op == 7) {
      const std::string& cur = model.texts[hi];
      // Ranges from 0 to two past the length, so both refused ends and the accepted position just
      // past the text come up.
      const int pos = pick(0, static_cast<int>(cur.size()) + 2);
      const std::string src = randomText(10);
      const int max = pick(0, 12);
      const HeapResult want = (pos == 0 || pos > static_cast<int>(cur.size()) + 1) ? HEAP_BAD_POSITION : HEAP_OK;
      ASSERT_EQ(heap.overwrite(h, src, static_cast<uint16_t>(pos), static_cast<uint16_t>(max)), want);
      if (want == HEAP_OK) {
        // Computed before the replace, because `cur` refers to the very text that is changed. The
        // length stays the same, so the model's capacity and low mark need no update.
        const size_t n = std::min({src.size(), cur.size() - static_cast<size_t>(pos) + 1, static_cast<size_t>(max)});
        model.texts[hi].replace(static_cast<size_t>(pos) - 1, n, src.substr(0, n));
      }
    } else if (op == 8) {
      const std::string& cur = model.texts[hi];
      const int start = pick(0, static_cast<int>(cur.size()) + 2);
      // At most the size of `dest`, so here the destination never shortens the result.
      const int max = pick(0, 70);
      std::string dest(70, '\0');
      uint16_t count = 0;
      const HeapResult want = (start == 0 || start > static_cast<int>(cur.size()) + 1) ? HEAP_BAD_POSITION : HEAP_OK;
      ASSERT_EQ(heap.fetchPart(h, std::span<char>(dest.data(), dest.size()), static_cast<uint16_t>(start),
                               static_cast<uint16_t>(max), count),
                want);
      if (want == HEAP_OK) {
        // substr cuts at the end of the text as fetchPart must, and a start one past the end gives
        // an empty string.
        ASSERT_EQ(dest.substr(0, count), cur.substr(static_cast<size_t>(start) - 1, static_cast<size_t>(max)));
      }
    } else {
      model.compact();
      ASSERT_EQ(heap.compact(), HEAP_OK);
      ++compactions;
    }

    // Compared before the packing below, so the heap must agree with the model on when it
    // compacted and how much garbage it holds.
    ASSERT_EQ(heap.freeBytes(), model.free());
    for (int16_t i = 0; i < HANDLES; ++i) {
      ASSERT_EQ(text(heap, i), model.texts[static_cast<size_t>(i)]) << "handle " << i;
      ASSERT_EQ(heap.capacity(i), model.capacity[static_cast<size_t>(i)]) << "handle " << i;
    }
    // The free-space identity holds once garbage is gone.
    FarHeap packed = heap;
    // Packs a copy, so that the heap under test keeps its garbage and spare capacity for the next
    // step.
    ASSERT_EQ(packed.compact(), HEAP_OK);
    ASSERT_EQ(packed.freeBytes(), heap.regionBytes() - 12u * HANDLES - model.live());
    for (int16_t i = 0; i < HANDLES; ++i) ASSERT_EQ(text(packed, i), model.texts[static_cast<size_t>(i)]);
  }
  // The run must have exercised the interesting paths.
  EXPECT_GT(compactions, 100);
  EXPECT_GT(refusals, 100);
}

}  // namespace
}  // namespace brim
