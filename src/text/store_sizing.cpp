#include "text/store_sizing.h"

#include <algorithm>

#include "core/fatal.h"
#include "text/far_heap.h"
#include "text/text_state.h"

namespace brim {

namespace {

// Table entry, average line and the five per-handle arrays of two bytes.
constexpr int64_t BYTES_PER_LINE = HEAP_ENTRY_BYTES + AVERAGE_LINE_BYTES + 2 * 5;
constexpr uint32_t MIN_HEAP_PARAGRAPHS = HEAP_RESERVE_BYTES / PARAGRAPH_BYTES;

// A large store's arrays beside the heap, per handle: two links of four
// bytes, length and flags of two, the trim mark's one, the content stamp's
// four, and four for the free stack, which holds at most every handle.
constexpr uint64_t LARGE_ARRAY_BYTES = 4 + 4 + 2 + 2 + 4 + 1 + 4;
constexpr uint64_t BYTES_PER_LARGE_LINE = WIDE_ENTRY_BYTES + AVERAGE_LINE_BYTES + LARGE_ARRAY_BYTES;
// When the host tells nothing of its memory.
constexpr uint64_t UNKNOWN_HOST_ROOM = 1ull << 30;
// The smallest region worth asking the host for, once it refused more.
constexpr uint64_t MIN_LARGE_REGION = 256ull << 10;

// 64 paragraphs per kilobyte, reduced modulo 32,767 as the 16-bit count
// requires. A negative kilobyte figure would ask for more memory than is
// free; it leaves no reserve instead.
int16_t reserveParagraphs(int16_t systemReserveKB) {
  const int32_t kb = std::max<int32_t>(systemReserveKB, 0);
  return static_cast<int16_t>((64 * kb) % MAX_HEAP_PARAGRAPHS);
}

// The classic store: lines and region from the PC's free memory.
void sizeClassicPool(Editor& ed, uint32_t systemFree, int16_t reserve) {
  const int64_t available = static_cast<int64_t>(systemFree / PARAGRAPH_BYTES) - reserve;
  const int64_t lines = PARAGRAPH_BYTES * available / BYTES_PER_LINE;
  ed.text.lines.maxLineIndex = static_cast<int32_t>(std::clamp<int64_t>(lines, -1, MAX_LINE_INDEX_LIMIT));
}

// A large store takes at most three quarters of what the host can still
// give, leaving the rest to the program itself and to the arrays' growth;
// so a text too large for the machine stops loading with the store full
// rather than bringing the host's out-of-memory killer.
struct LargeSizing {
  uint64_t regionBytes = 0;
  uint32_t handles = 0;
};

LargeSizing largeSizingFor(uint64_t hostRoom, int16_t systemReserveKB) {
  const uint64_t room = hostRoom == 0 ? UNKNOWN_HOST_ROOM : hostRoom;
  const uint64_t kept = static_cast<uint64_t>(std::max<int16_t>(systemReserveKB, 0)) * 1024;
  const uint64_t budget = room / 4 * 3 > kept ? room / 4 * 3 - kept : 0;
  uint64_t handles = std::min<uint64_t>(budget / BYTES_PER_LARGE_LINE, MAX_LARGE_LINE_INDEX + 1ull);
  const uint64_t region = std::min<uint64_t>(budget - LARGE_ARRAY_BYTES * handles,
                                             static_cast<uint64_t>(MAX_WIDE_PARAGRAPHS) * PARAGRAPH_BYTES);
  // A region capped by its 32-bit offsets holds fewer lines of average length.
  handles = std::min<uint64_t>(handles, region / (WIDE_ENTRY_BYTES + AVERAGE_LINE_BYTES));
  return {region, static_cast<uint32_t>(handles)};
}

// Create the large region, asking for less while the host refuses.
bool createLargeHeap(Editor& ed) {
  TextState& ts = ed.text;
  LargeSizing s = largeSizingFor(ed.machine.hostMemoryBytes(), ed.shell.systemReserveKB);
  while (s.regionBytes >= MIN_LARGE_REGION) {
    if (createWideHeap(ts.heap, s.regionBytes, s.handles) != 0) {
      ts.lines.maxLineIndex = static_cast<int32_t>(s.handles) - 1;
      return true;
    }
    s.regionBytes /= 2;
    s.handles /= 2;
  }
  ts.lines.maxLineIndex = -1;
  return false;
}

void reserveLargeArrays(LineStore& ls, size_t handles) {
  ls.nextLine.reserve(handles);
  ls.prevLine.reserve(handles);
  ls.lineStamp.reserve(handles);
  ls.lineLength.reserve(handles);
  ls.lineFlags.reserve(handles);
  ls.untrimmed.reserve(handles);
}

}  // namespace

bool sizeLineStore(Editor& ed) {
  TextState& ts = ed.text;
  LineStore& ls = ts.lines;
  const uint32_t systemFree = ed.machine.freeConventionalBytes();
  const int16_t reserve = reserveParagraphs(ed.shell.systemReserveKB);

  if (!ts.poolSized) {
    ts.large = ed.shell.largeTexts != 0;
    if (ts.large) {
      // The region, and with it the pool's limit, is the first thing a
      // large store needs.
      if (!createLargeHeap(ed)) return false;
      ts.heapCreated = true;
    } else {
      sizeClassicPool(ed, systemFree, reserve);
    }
    ts.poolSized = true;
  }
  ls.reservedLines = ed.shell.heldBackHandles;
  if (ls.reservedLines > ls.maxLineIndex) return false;

  // A large store makes its handles one by one as texts need them
  // (line_store.cpp). Its arrays take their whole size in address space at
  // once, so that growing never copies them (a copy would hold both at the
  // peak); their pages become resident only as handles reach them.
  const size_t limit = static_cast<size_t>(ls.maxLineIndex) + 1;
  const size_t handles = ts.large ? 0 : limit;
  if (ts.large) reserveLargeArrays(ls, limit);
  ls.nextLine.assign(handles, NO_LINE);
  ls.prevLine.assign(handles, NO_LINE);
  ++ls.linkStamp;
  ls.lineStamp.assign(handles, static_cast<uint32_t>(++ls.contentStamp));
  ls.lineLength.assign(handles, 0);
  ls.lineFlags.assign(handles, 0);
  ls.freeLineStack.assign(handles, NO_LINE);
  ls.untrimmed.assign(handles, 0);
  ls.untrimmedList.clear();
  ls.untrimmedOverflow = false;

  if (!ts.heapCreated) {
    createHeap(ts.heap, -1, reserve, systemFree);
    ts.heapCreated = true;
  }
  if (ts.heap.regionBytes() / PARAGRAPH_BYTES < MIN_HEAP_PARAGRAPHS) return false;
  ts.heapResult = ts.heap.reset();
  ts.heapFreeBytes = ts.heap.freeBytes();
  if (ts.heapResult != HEAP_OK) return false;

  auto count = static_cast<uint32_t>(handles);
  ts.heapResult = ts.heap.addHandles(count);
  ts.heapFreeBytes = ts.heap.freeBytes();
  if (ts.heapResult != HEAP_OK || count != handles) integrityFailure(ed, "the line handles do not fit the heap");

  ls.usedLineCount = 0;
  for (size_t i = 0; i < handles; ++i) ls.freeLineStack[i] = static_cast<LineHandle>(i);
  ls.memoryCheckOn = TRUE_FLAG;
  ls.memoryCheckBypass = FALSE_FLAG;
  return true;
}

}  // namespace brim
