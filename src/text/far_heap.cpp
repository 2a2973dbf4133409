#include "text/far_heap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace brim {

namespace {
constexpr uint32_t LENGTH_AT = 0;
constexpr uint32_t STORAGE_AT = 2;
constexpr uint32_t CAPACITY_AT = 6;
constexpr uint32_t PREV_AT = 8;
constexpr uint32_t NEXT_AT = 10;
constexpr uint32_t MAX_TEXT_BYTES = 0xFFFF;
}  // namespace

uint16_t FarHeap::get16(uint32_t at) const { return static_cast<uint16_t>(region_[at] | (region_[at + 1] << 8)); }

uint32_t FarHeap::get32(uint32_t at) const {
  return static_cast<uint32_t>(get16(at)) | (static_cast<uint32_t>(get16(at + 2)) << 16);
}

void FarHeap::put16(uint32_t at, uint16_t v) {
  region_[at] = static_cast<uint8_t>(v & 0xFF);
  region_[at + 1] = static_cast<uint8_t>(v >> 8);
}

void FarHeap::put32(uint32_t at, uint32_t v) {
  put16(at, static_cast<uint16_t>(v & 0xFFFF));
  put16(at + 2, static_cast<uint16_t>(v >> 16));
}

FarHeap::FarHeap(const FarHeap& other) { *this = other; }

FarHeap& FarHeap::operator=(const FarHeap& other) {
  if (this == &other) return *this;
  region_.reset();
  regionBytes_ = 0;
  if (other.regionBytes_ > 0) {
    region_.reset(static_cast<uint8_t*>(std::malloc(other.regionBytes_)));
    if (region_ == nullptr) throw std::bad_alloc();
    std::memcpy(region_.get(), other.region_.get(), other.regionBytes_);
    regionBytes_ = other.regionBytes_;
  }
  tableBytes_ = other.tableBytes_;
  lowMark_ = other.lowMark_;
  listHead_ = other.listHead_;
  listTail_ = other.listTail_;
  handleCount_ = other.handleCount_;
  return *this;
}

HeapResult FarHeap::init(uint32_t paragraphs) {
  const size_t bytes = static_cast<size_t>(paragraphs) * PARAGRAPH_BYTES;
  region_.reset();  // the old region goes before the new one is taken
  regionBytes_ = 0;
  if (bytes > 0) {
    region_.reset(static_cast<uint8_t*>(std::calloc(bytes, 1)));
    if (region_ == nullptr) throw std::bad_alloc();  // the same failure as any allocation
    regionBytes_ = static_cast<uint32_t>(bytes);
  }
  // Nothing of an earlier region may survive into the new one.
  handleCount_ = 0;
  tableBytes_ = 0;
  lowMark_ = regionBytes();
  listHead_ = NO_ENTRY;
  listTail_ = NO_ENTRY;
  return HEAP_OK;
}

HeapResult FarHeap::reset() {
  handleCount_ = 0;
  tableBytes_ = 0;
  listHead_ = NO_ENTRY;
  listTail_ = NO_ENTRY;
  lowMark_ = regionBytes();
  return HEAP_OK;
}

bool FarHeap::ensureRoom(uint32_t bytes) {
  if (freeBytes() >= bytes) return true;
  compact();
  return freeBytes() >= bytes;
}

void FarHeap::unlink(uint32_t entry) {
  const uint16_t prev = get16(entry + PREV_AT);
  const uint16_t next = get16(entry + NEXT_AT);
  if (prev == NO_ENTRY) {
    listHead_ = next;
  } else {
    put16(prev + NEXT_AT, next);
  }
  if (next == NO_ENTRY) {
    listTail_ = prev;
  } else {
    put16(next + PREV_AT, prev);
  }
}

// Only after ensureRoom(bytes) succeeded.
void FarHeap::allocate(uint32_t entry, uint16_t bytes) {
  if (get32(entry + STORAGE_AT) != 0) unlink(entry);
  lowMark_ -= bytes;
  put32(entry + STORAGE_AT, lowMark_);
  put16(entry + CAPACITY_AT, bytes);
  put16(entry + PREV_AT, listTail_);
  put16(entry + NEXT_AT, NO_ENTRY);
  const auto self = static_cast<uint16_t>(entry);
  if (listTail_ == NO_ENTRY) {
    listHead_ = self;
  } else {
    put16(listTail_ + NEXT_AT, self);
  }
  listTail_ = self;
}

HeapResult FarHeap::compact() {
  // List order is descending address order, so every block moves up (or
  // stays) and a forward walk never overwrites a block not yet moved.
  uint32_t top = regionBytes();
  for (uint16_t e = listHead_; e != NO_ENTRY; e = get16(e + NEXT_AT)) {
    const uint16_t len = get16(e + LENGTH_AT);
    put16(e + CAPACITY_AT, len);
    if (len == 0) continue;  // keeps its stale storage; nothing reads it
    const uint32_t from = get32(e + STORAGE_AT);
    top -= len;
    if (from != top) std::memmove(region_.get() + top, region_.get() + from, len);
    put32(e + STORAGE_AT, top);
  }
  lowMark_ = top;
  return HEAP_OK;
}

HeapResult FarHeap::addHandles(uint16_t& count) {
  const uint32_t n = count;
  if (handleCount_ + n > MAX_HANDLES) return HEAP_TABLE_FULL;
  if (!ensureRoom(HEAP_ENTRY_BYTES * n)) return HEAP_NO_MEMORY;
  std::fill_n(region_.get() + tableBytes_, HEAP_ENTRY_BYTES * n, uint8_t{0});
  handleCount_ = static_cast<uint16_t>(handleCount_ + n);
  tableBytes_ = static_cast<uint16_t>(tableBytes_ + HEAP_ENTRY_BYTES * n);
  count = handleCount_;
  return HEAP_OK;
}

HeapResult FarHeap::store(int16_t handle, std::string_view text) {
  if (!validHandle(handle)) return HEAP_BAD_HANDLE;
  const uint32_t e = entryOffset(handle);
  if (text.size() > MAX_TEXT_BYTES) return HEAP_NO_MEMORY;
  const auto len = static_cast<uint16_t>(text.size());
  if (len == 0) {
    put16(e + LENGTH_AT, 0);
    return HEAP_OK;
  }
  if (get16(e + CAPACITY_AT) < len) {
    if (!ensureRoom(len)) return HEAP_NO_MEMORY;
    allocate(e, len);
  }
  std::memcpy(region_.get() + get32(e + STORAGE_AT), text.data(), len);
  put16(e + LENGTH_AT, len);
  return HEAP_OK;
}

HeapResult FarHeap::append(int16_t handle, std::string_view text) {
  if (!validHandle(handle)) return HEAP_BAD_HANDLE;
  if (text.empty()) return HEAP_OK;
  const uint32_t e = entryOffset(handle);
  const uint16_t old = get16(e + LENGTH_AT);
  const size_t total = old + text.size();
  if (total > MAX_TEXT_BYTES) return HEAP_NO_MEMORY;
  if (get16(e + CAPACITY_AT) < total) {
    // The whole new length must fit: the text moves to new storage.
    if (!ensureRoom(static_cast<uint32_t>(total))) return HEAP_NO_MEMORY;  // at most MAX_TEXT_BYTES here
    const uint32_t from = get32(e + STORAGE_AT);                           // read after any compaction
    allocate(e, static_cast<uint16_t>(total));
    // Allocation lies below every block, so the old bytes are still intact.
    if (old > 0) std::memmove(region_.get() + get32(e + STORAGE_AT), region_.get() + from, old);
  }
  std::memcpy(region_.get() + get32(e + STORAGE_AT) + old, text.data(), text.size());
  put16(e + LENGTH_AT, static_cast<uint16_t>(total));
  return HEAP_OK;
}

HeapResult FarHeap::fetch(int16_t handle, std::span<char> dest, uint16_t& length) const {
  if (!validHandle(handle)) return HEAP_BAD_HANDLE;
  const uint32_t e = entryOffset(handle);
  const uint16_t len = get16(e + LENGTH_AT);
  if (dest.size() < len) return HEAP_BAD_POSITION;
  if (len > 0) std::memcpy(dest.data(), region_.get() + get32(e + STORAGE_AT), len);
  length = len;
  return HEAP_OK;
}

HeapResult FarHeap::fetchPart(int16_t handle, std::span<char> dest, uint16_t start, uint16_t maxCount,
                              uint16_t& count) const {
  if (!validHandle(handle)) return HEAP_BAD_HANDLE;
  const uint32_t e = entryOffset(handle);
  const uint16_t len = get16(e + LENGTH_AT);
  if (start == 0 || start - 1 > len) return HEAP_BAD_POSITION;
  uint32_t n = std::min<uint32_t>(maxCount, len - start + 1u);
  n = std::min<uint32_t>(n, static_cast<uint32_t>(dest.size()));
  if (n > 0) std::memcpy(dest.data(), region_.get() + get32(e + STORAGE_AT) + start - 1, n);
  count = static_cast<uint16_t>(n);
  return HEAP_OK;
}

HeapResult FarHeap::overwrite(int16_t handle, std::string_view source, uint16_t position, uint16_t maxCount) {
  if (!validHandle(handle)) return HEAP_BAD_HANDLE;
  const uint32_t e = entryOffset(handle);
  const uint16_t len = get16(e + LENGTH_AT);
  if (position == 0 || position - 1 > len) return HEAP_BAD_POSITION;
  uint32_t n = std::min<uint32_t>(maxCount, len - position + 1u);
  n = std::min<uint32_t>(n, static_cast<uint32_t>(source.size()));
  if (n > 0) std::memcpy(region_.get() + get32(e + STORAGE_AT) + position - 1, source.data(), n);
  return HEAP_OK;
}

int16_t createHeap(FarHeap& heap, int16_t requested, int16_t reserveParagraphs, uint32_t systemFreeBytes) {
  const int32_t reserve = reserveParagraphs < 1 ? 1 : reserveParagraphs;
  const int64_t available = static_cast<int64_t>(systemFreeBytes / PARAGRAPH_BYTES) - reserve;
  int64_t obtained = 0;
  if (requested == -1) {
    obtained = std::min<int64_t>(available, MAX_HEAP_PARAGRAPHS);
  } else if (requested >= 0 && requested <= available) {
    obtained = requested;
  }
  if (obtained <= 0) return 0;
  heap.init(static_cast<uint32_t>(obtained));
  return static_cast<int16_t>(obtained);
}

}  // namespace brim
