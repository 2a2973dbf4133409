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

// 64 paragraphs per kilobyte, reduced modulo 32,767 as the 16-bit count
// requires. A negative kilobyte figure would ask for more memory than is
// free; it leaves no reserve instead.
int16_t reserveParagraphs(int16_t systemReserveKB) {
  const int32_t kb = std::max<int32_t>(systemReserveKB, 0);
  return static_cast<int16_t>((64 * kb) % MAX_HEAP_PARAGRAPHS);
}

}  // namespace

bool sizeLineStore(Editor& ed) {
  TextState& ts = ed.text;
  LineStore& ls = ts.lines;
  const uint32_t systemFree = ed.machine.freeConventionalBytes();
  const int16_t reserve = reserveParagraphs(ed.shell.systemReserveKB);

  if (!ts.poolSized) {
    const int64_t available = static_cast<int64_t>(systemFree / PARAGRAPH_BYTES) - reserve;
    const int64_t lines = PARAGRAPH_BYTES * available / BYTES_PER_LINE;
    ls.maxLineIndex = static_cast<int16_t>(std::clamp<int64_t>(lines, -1, MAX_LINE_INDEX_LIMIT));
    ts.poolSized = true;
  }
  ls.reservedLines = ed.shell.heldBackHandles;
  if (ls.reservedLines > ls.maxLineIndex) return false;

  const auto handles = static_cast<size_t>(ls.maxLineIndex) + 1;
  ls.nextLine.assign(handles, NO_LINE);
  ls.prevLine.assign(handles, NO_LINE);
  ++ls.linkStamp;
  ls.lineStamp.assign(handles, ++ls.contentStamp);
  ls.lineLength.assign(handles, 0);
  ls.lineFlags.assign(handles, 0);
  ls.freeLineStack.assign(handles, NO_LINE);
  ls.untrimmed.assign(handles, 0);
  ls.untrimmedList.clear();

  if (!ts.heapCreated) {
    createHeap(ts.heap, -1, reserve, systemFree);
    ts.heapCreated = true;
  }
  if (ts.heap.regionBytes() / PARAGRAPH_BYTES < MIN_HEAP_PARAGRAPHS) return false;
  ts.heapResult = ts.heap.reset();
  ts.heapFreeBytes = ts.heap.freeBytes();
  if (ts.heapResult != HEAP_OK) return false;

  uint16_t count = static_cast<uint16_t>(handles);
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
