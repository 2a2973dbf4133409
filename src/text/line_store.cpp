#include "text/line_store.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <span>

#include "core/fatal.h"
#include "text/far_heap.h"

namespace brim {

namespace {

constexpr uint8_t BLANK = ' ';

// The lines' own arrays are the store's; only a broken caller passes a
// handle outside them, and reading past them would corrupt silently.
void checkHandle(const Editor& ed, LineHandle h) {
  if (h < 0 || static_cast<size_t>(h) >= ed.text.lines.nextLine.size()) {
    integrityFailure(const_cast<Editor&>(ed), "line handle outside the pool");
  }
}

size_t at(LineHandle h) { return static_cast<size_t>(h); }

// Heap positions are 1-based 16-bit words; anything below 1 becomes the
// invalid position 0 so the heap refuses it.
uint16_t heapPosition(int col) { return static_cast<uint16_t>(std::clamp(col, 0, 0xFFFF)); }
uint16_t heapCount(int count) { return static_cast<uint16_t>(std::clamp(count, 0, 0xFFFF)); }

// Every heap call leaves its result and the free count behind.
HeapResult record(Editor& ed, HeapResult r) {
  ed.text.heapResult = r;
  ed.text.heapFreeBytes = ed.text.heap.freeBytes();
  return r;
}

void mustSucceed(Editor& ed, HeapResult r, const char* what) {
  if (record(ed, r) != HEAP_OK) integrityFailure(ed, what);
}

// Any change to a line's characters, length or flags gives it a new
// content stamp.
void noteChanged(LineStore& ls, LineHandle h) {
  if (at(h) >= ls.lineStamp.size()) ls.lineStamp.resize(at(h) + 1, 0);
  ls.lineStamp[at(h)] = static_cast<uint32_t>(++ls.contentStamp);
}

// Every write to a line's text may also leave blanks at its end, so the
// line goes on the idle trim's list.
void noteWritten(LineStore& ls, LineHandle h) {
  noteChanged(ls, h);
  if (at(h) >= ls.untrimmed.size()) ls.untrimmed.resize(at(h) + 1, 0);
  if (ls.untrimmed[at(h)] != 0) return;
  ls.untrimmed[at(h)] = 1;
  if (ls.untrimmedList.size() < TRIM_LIST_LIMIT) {
    ls.untrimmedList.push_back(h);
  } else {
    ls.untrimmedOverflow = true;
  }
}

// A large store makes a new handle when no freed one is left; the heap's
// table room for all of them was set aside when it was made, and the
// arrays' address space when they were sized. NO_LINE at the pool's limit.
LineHandle newLargeHandle(Editor& ed) {
  LineStore& ls = ed.text.lines;
  const size_t made = ls.nextLine.size();
  if (made > static_cast<size_t>(ls.maxLineIndex)) return NO_LINE;
  uint32_t count = 1;
  if (record(ed, ed.text.heap.addHandles(count)) != HEAP_OK) return NO_LINE;
  ls.nextLine.push_back(NO_LINE);
  ls.prevLine.push_back(NO_LINE);
  ls.lineLength.push_back(0);
  ls.lineFlags.push_back(0);
  ls.untrimmed.push_back(0);
  ls.lineStamp.push_back(static_cast<uint32_t>(++ls.contentStamp));
  return static_cast<LineHandle>(made);
}

// The handle the next line takes; NO_LINE when none is left. The handle
// stays free until claimHandle.
LineHandle nextFreeHandle(Editor& ed) {
  LineStore& ls = ed.text.lines;
  if (!ed.text.large) {
    return ls.usedLineCount <= ls.maxLineIndex ? ls.freeLineStack[at(ls.usedLineCount)] : NO_LINE;
  }
  if (!ls.freeLineStack.empty()) return ls.freeLineStack.back();
  // Made now, it is free until claimed: the next call finds it again.
  const LineHandle h = newLargeHandle(ed);
  if (h != NO_LINE) ls.freeLineStack.push_back(h);
  return h;
}

void claimHandle(Editor& ed) {
  LineStore& ls = ed.text.lines;
  if (ed.text.large) ls.freeLineStack.pop_back();
  ++ls.usedLineCount;
}

std::span<char> bufferOf(std::string& s) {
  if (s.size() < static_cast<size_t>(MAX_LINE_LENGTH)) s.resize(MAX_LINE_LENGTH, ' ');
  return std::span<char>(s.data(), s.size());
}

}  // namespace

std::string getLine(Editor& ed, LineHandle h) {
  checkHandle(ed, h);
  LineStore& ls = ed.text.lines;
  uint16_t len = 0;
  mustSucceed(ed, ed.text.heap.fetch(h, bufferOf(ls.lineBuffer), len), "a line cannot be read");
  if (len != ls.lineLength[at(h)]) integrityFailure(ed, "a line's length disagrees with the heap");
  return ls.lineBuffer.substr(0, len);
}

void getLinePart(Editor& ed, std::string& dest, LineHandle h, int startCol, int destCol, int count) {
  checkHandle(ed, h);
  LineStore& ls = ed.text.lines;
  uint16_t got = 0;
  mustSucceed(ed, ed.text.heap.fetchPart(h, bufferOf(ls.partBuffer), heapPosition(startCol), heapCount(count), got),
              "a line part is read outside the line");
  // What falls outside dest is dropped, at either end.
  const int first = std::max(0, destCol - 1);
  const int end = std::min(destCol - 1 + static_cast<int>(got), static_cast<int>(dest.size()));
  if (end > first)
    std::memcpy(dest.data() + first, ls.partBuffer.data() + (first - (destCol - 1)), static_cast<size_t>(end - first));
}

void putLine(Editor& ed, std::string_view text, LineHandle h) {
  checkHandle(ed, h);
  // Whole-line reads go through a buffer of MAX_LINE_LENGTH characters.
  if (text.size() > static_cast<size_t>(MAX_LINE_LENGTH)) integrityFailure(ed, "a line is longer than 255 characters");
  mustSucceed(ed, ed.text.heap.store(h, text), "a line cannot be stored");
  ed.text.lines.lineLength[at(h)] = static_cast<int16_t>(text.size());
  noteWritten(ed.text.lines, h);
}

void putLineChar(Editor& ed, uint8_t code, LineHandle h, int col) {
  checkHandle(ed, h);
  const char c = static_cast<char>(code);
  mustSucceed(ed, ed.text.heap.overwrite(h, std::string_view(&c, 1), heapPosition(col), 1),
              "a character is written outside the line");
  noteWritten(ed.text.lines, h);
}

void putLinePart(Editor& ed, std::string_view source, LineHandle h, int sourceStart, int col, int count) {
  checkHandle(ed, h);
  if (count <= 0) return;
  if (sourceStart < 1) integrityFailure(ed, "a line part is taken from before its source");
  std::string_view part;
  if (static_cast<size_t>(sourceStart) <= source.size()) part = source.substr(static_cast<size_t>(sourceStart) - 1);
  mustSucceed(ed, ed.text.heap.overwrite(h, part, heapPosition(col), heapCount(count)),
              "a line part is written outside the line");
  noteWritten(ed.text.lines, h);
}

void fillLine(Editor& ed, uint8_t code, LineHandle h) {
  checkHandle(ed, h);
  LineStore& ls = ed.text.lines;
  const auto len = static_cast<size_t>(ls.lineLength[at(h)]);  // at most MAX_LINE_LENGTH
  std::span<char> buf = bufferOf(ls.partBuffer);
  std::fill_n(buf.begin(), len, static_cast<char>(code));
  mustSucceed(ed, ed.text.heap.overwrite(h, std::string_view(buf.data(), len), 1, heapCount(static_cast<int>(len))),
              "a line cannot be filled");
  noteWritten(ls, h);
}

bool extendLine(Editor& ed, LineHandle h, int newLength) {
  checkHandle(ed, h);
  LineStore& ls = ed.text.lines;
  const int growth = newLength - ls.lineLength[at(h)];
  if (growth <= 0) return true;
  if (newLength > MAX_LINE_LENGTH) return false;
  // Only the growth is tested although a moving line needs its whole new
  // length; HEAP_RESERVE_BYTES covers the difference.
  if (ls.memoryCheckOn && !ensureHeapRoom(ed, growth)) {
    ed.text.storeFilled = true;
    return false;
  }
  std::span<char> blanks = bufferOf(ls.partBuffer);
  std::fill_n(blanks.begin(), growth, ' ');
  mustSucceed(ed, ed.text.heap.append(h, std::string_view(blanks.data(), static_cast<size_t>(growth))),
              "a line cannot be lengthened");
  ls.lineLength[at(h)] = static_cast<int16_t>(newLength);
  noteWritten(ls, h);
  return true;
}

uint8_t lineChar(Editor& ed, LineHandle h, int col) {
  checkHandle(ed, h);
  LineStore& ls = ed.text.lines;
  if (col < 1 || col > ls.lineLength[at(h)]) return BLANK;
  uint16_t got = 0;
  mustSucceed(ed, ed.text.heap.fetchPart(h, bufferOf(ls.partBuffer), heapPosition(col), 1, got),
              "a character cannot be read");
  return got == 1 ? static_cast<uint8_t>(ls.partBuffer[0]) : BLANK;
}

void trimTrailingBlanks(Editor& ed, LineHandle h) {
  checkHandle(ed, h);
  const int16_t len = ed.text.lines.lineLength[at(h)];
  // The idle work asks this of every line on every pass; most end in a
  // non-blank and need no whole-line read.
  if (len <= 1 || lineChar(ed, h, len) != BLANK) return;
  const std::string text = getLine(ed, h);
  size_t keep = text.size();
  while (keep > 1 && text[keep - 1] == ' ') --keep;
  // Storing the same text again would change nothing in the heap.
  if (keep != text.size()) putLine(ed, std::string_view(text).substr(0, keep), h);
}

// Only lines written since their last trim can end in a blank. They are
// trimmed in handle order, as a walk over the whole pool would, so the heap
// sees the same stores in the same order.
bool trimAllLines(Editor& ed, const std::function<bool()>& stop) {
  LineStore& ls = ed.text.lines;
  std::vector<LineHandle>& list = ls.untrimmedList;
  if (ls.untrimmedOverflow) {
    // Too many to list (a file just loaded): the marks themselves are
    // walked in handle order, one look per handle in the pool. Lines
    // written meanwhile are marked, and so visited too.
    for (size_t h = 0; h < ls.untrimmed.size(); ++h) {
      if (ls.untrimmed[h] == 0) continue;
      if (stop && stop()) return false;
      trimTrailingBlanks(ed, static_cast<LineHandle>(h));
      ls.untrimmed[h] = 0;
    }
    ls.untrimmedOverflow = false;
    list.clear();
    return true;
  }
  if (list.empty()) return true;
  // Highest handle first, so the lowest is taken from the back.
  std::sort(list.begin(), list.end(), std::greater<LineHandle>());
  while (!list.empty()) {
    if (stop && stop()) return false;
    const LineHandle h = list.back();
    trimTrailingBlanks(ed, h);  // a store here finds h still listed
    ls.untrimmed[at(h)] = 0;
    list.pop_back();
  }
  return true;
}

namespace {

// Whether allocLine may make a line of this length (at least 1).
bool lineAllowed(Editor& ed, int length) {
  LineStore& ls = ed.text.lines;
  // Whether or not the checks are on, the pool and the line buffers set
  // hard limits.
  if (ls.usedLineCount > ls.maxLineIndex || length > MAX_LINE_LENGTH) return false;
  if (ls.memoryCheckOn && (ls.usedLineCount > ls.maxLineIndex - ls.reservedLines ||
                           (!ls.memoryCheckBypass && !ensureHeapRoom(ed, length)))) {
    ed.text.storeFilled = true;
    return false;
  }
  return nextFreeHandle(ed) != NO_LINE;
}

}  // namespace

LineHandle allocLine(Editor& ed, int length) {
  if (length < 1) length = 1;
  return lineAllowed(ed, length) ? takeLineHandle(ed, length) : NO_LINE;
}

LineHandle allocLineHolding(Editor& ed, std::string_view text) {
  if (text.empty()) return allocLine(ed, 1);
  if (!lineAllowed(ed, static_cast<int>(std::min<size_t>(text.size(), MAX_LINE_LENGTH + 1)))) return NO_LINE;
  LineStore& ls = ed.text.lines;
  const LineHandle h = nextFreeHandle(ed);
  putLine(ed, text, h);
  ls.lineFlags[at(h)] = 0;  // putLine stamped the line already
  claimHandle(ed);
  return h;
}

LineHandle takeLineHandle(Editor& ed, int length) {
  LineStore& ls = ed.text.lines;
  const LineHandle h = ls.usedLineCount > ls.maxLineIndex ? NO_LINE : nextFreeHandle(ed);
  if (h == NO_LINE) integrityFailure(ed, "no line handle left");
  if (length > MAX_LINE_LENGTH) integrityFailure(ed, "a line is longer than 255 characters");
  if (length < 1) length = 1;
  std::span<char> blanks = bufferOf(ls.partBuffer);
  std::fill_n(blanks.begin(), length, ' ');
  putLine(ed, std::string_view(blanks.data(), static_cast<size_t>(length)), h);
  ls.lineFlags[at(h)] = 0;
  claimHandle(ed);
  return h;
}

void freeLine(Editor& ed, LineHandle h) {
  checkHandle(ed, h);
  LineStore& ls = ed.text.lines;
  if (ls.usedLineCount <= 0) integrityFailure(ed, "a line is freed with none in use");
  putLine(ed, "", h);
  --ls.usedLineCount;
  if (ed.text.large) {
    ls.freeLineStack.push_back(h);
  } else {
    ls.freeLineStack[at(ls.usedLineCount)] = h;
  }
}

int freeLineCount(const Editor& ed) { return ed.text.lines.maxLineIndex + 1 - ed.text.lines.usedLineCount; }

int32_t maxLineIndex(const Editor& ed) { return ed.text.lines.maxLineIndex; }

int64_t heapRoom(const Editor& ed) { return static_cast<int64_t>(ed.text.heapFreeBytes) - HEAP_RESERVE_BYTES; }

bool ensureHeapRoom(Editor& ed, int64_t bytes) {
  if (heapRoom(ed) >= bytes) return true;
  if (record(ed, ed.text.heap.compact()) != HEAP_OK) ed.text.heapFreeBytes = 0;
  return heapRoom(ed) >= bytes;
}

namespace {
// Garbage below this is left alone: a compaction would cost more than the
// pages it gives back.
constexpr uint32_t LARGE_GARBAGE_FLOOR = 4u << 20;
}  // namespace

bool compactLargeStore(Editor& ed) {
  if (!ed.text.large) return false;
  const FarHeap& heap = ed.text.heap;
  const uint32_t garbage = heap.garbageBytes();
  const uint32_t blocks = heap.regionBytes() - heap.lowMark();
  // Compacting costs time in proportion to the text, so it waits until the
  // garbage is a quarter of what the blocks hold.
  if (garbage < LARGE_GARBAGE_FLOOR || garbage < blocks / 4) return false;
  record(ed, ed.text.heap.compact());
  return true;
}

bool largeStore(const Editor& ed) { return ed.text.large; }

bool memoryCheckOn(const Editor& ed) { return ed.text.lines.memoryCheckOn != 0; }
void setMemoryCheckOn(Editor& ed, bool on) { ed.text.lines.memoryCheckOn = on ? TRUE_FLAG : FALSE_FLAG; }
bool memoryCheckBypass(const Editor& ed) { return ed.text.lines.memoryCheckBypass != 0; }
void setMemoryCheckBypass(Editor& ed, bool on) { ed.text.lines.memoryCheckBypass = on ? TRUE_FLAG : FALSE_FLAG; }
int32_t reservedLines(const Editor& ed) { return ed.text.lines.reservedLines; }
void useReservedLine(Editor& ed) { --ed.text.lines.reservedLines; }
void returnReservedLine(Editor& ed) { ++ed.text.lines.reservedLines; }

LineHandle nextLine(const Editor& ed, LineHandle h) {
  checkHandle(ed, h);
  return ed.text.lines.nextLine[at(h)];
}

LineHandle prevLine(const Editor& ed, LineHandle h) {
  checkHandle(ed, h);
  return ed.text.lines.prevLine[at(h)];
}

int16_t lineLength(const Editor& ed, LineHandle h) {
  checkHandle(ed, h);
  return ed.text.lines.lineLength[at(h)];
}

int16_t lineFlags(const Editor& ed, LineHandle h) {
  checkHandle(ed, h);
  return ed.text.lines.lineFlags[at(h)];
}

void setNextLine(Editor& ed, LineHandle value, LineHandle h) {
  checkHandle(ed, h);
  ed.text.lines.nextLine[at(h)] = value;
  ++ed.text.lines.linkStamp;
}

void setPrevLine(Editor& ed, LineHandle value, LineHandle h) {
  checkHandle(ed, h);
  ed.text.lines.prevLine[at(h)] = value;
  ++ed.text.lines.linkStamp;
}

uint64_t lineLinkStamp(const Editor& ed) { return ed.text.lines.linkStamp; }
uint64_t lineContentStamp(const Editor& ed, LineHandle h) {
  checkHandle(ed, h);
  const std::vector<uint32_t>& stamps = ed.text.lines.lineStamp;
  return at(h) < stamps.size() ? stamps[at(h)] : 0;
}

void setLineFlags(Editor& ed, int16_t value, LineHandle h) {
  checkHandle(ed, h);
  LineStore& ls = ed.text.lines;
  if (ls.lineFlags[at(h)] == value) return;
  ls.lineFlags[at(h)] = value;
  noteChanged(ls, h);
}

void orLineFlags(Editor& ed, int16_t bits, LineHandle h) {
  checkHandle(ed, h);
  setLineFlags(ed, static_cast<int16_t>(ed.text.lines.lineFlags[at(h)] | bits), h);
}

void andLineFlags(Editor& ed, int16_t bits, LineHandle h) {
  checkHandle(ed, h);
  setLineFlags(ed, static_cast<int16_t>(ed.text.lines.lineFlags[at(h)] & bits), h);
}

}  // namespace brim
