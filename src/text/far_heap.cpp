#include "text/far_heap.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace brim {

namespace {
constexpr uint32_t MAX_TEXT_BYTES = 0xFFFF;
constexpr uint32_t STORAGE_CLASSIC_AT = 2;
constexpr uint32_t CAPACITY_CLASSIC_AT = 6;
constexpr bool LITTLE_ENDIAN_HOST = std::endian::native == std::endian::little;

// The region's untouched pages read as zeros and take no memory, so a large
// region costs only what its text and table reach.
uint8_t* takeRegion(size_t bytes) { return static_cast<uint8_t*>(std::calloc(bytes, 1)); }
}  // namespace

uint16_t FarHeap::get16(uint32_t at) const {
  if constexpr (LITTLE_ENDIAN_HOST) {
    uint16_t v;
    std::memcpy(&v, region_.get() + at, sizeof v);
    return v;
  }
  return static_cast<uint16_t>(region_[at] | (region_[at + 1] << 8));
}

uint32_t FarHeap::get32(uint32_t at) const {
  if constexpr (LITTLE_ENDIAN_HOST) {
    uint32_t v;
    std::memcpy(&v, region_.get() + at, sizeof v);
    return v;
  }
  return static_cast<uint32_t>(get16(at)) | (static_cast<uint32_t>(get16(at + 2)) << 16);
}

void FarHeap::put16(uint32_t at, uint16_t v) {
  if constexpr (LITTLE_ENDIAN_HOST) {
    std::memcpy(region_.get() + at, &v, sizeof v);
    return;
  }
  region_[at] = static_cast<uint8_t>(v & 0xFF);
  region_[at + 1] = static_cast<uint8_t>(v >> 8);
}

void FarHeap::put32(uint32_t at, uint32_t v) {
  if constexpr (LITTLE_ENDIAN_HOST) {
    std::memcpy(region_.get() + at, &v, sizeof v);
    return;
  }
  put16(at, static_cast<uint16_t>(v & 0xFFFF));
  put16(at + 2, static_cast<uint16_t>(v >> 16));
}

FarHeap::FarHeap(const FarHeap& other) { *this = other; }

FarHeap& FarHeap::operator=(const FarHeap& other) {
  if (this == &other) return *this;
  region_.reset();
  regionBytes_ = 0;
  if (other.regionBytes_ > 0) {
    // Only the table and the blocks are copied, so the copy's untouched
    // pages stay untouched too.
    region_.reset(takeRegion(other.regionBytes_));
    if (region_ == nullptr) throw std::bad_alloc();
    std::memcpy(region_.get(), other.region_.get(), other.tableBytes_);
    std::memcpy(region_.get() + other.lowMark_, other.region_.get() + other.lowMark_,
                other.regionBytes_ - other.lowMark_);
    regionBytes_ = other.regionBytes_;
  }
  tableBytes_ = other.tableBytes_;
  lowMark_ = other.lowMark_;
  listHead_ = other.listHead_;
  listTail_ = other.listTail_;
  handleCount_ = other.handleCount_;
  garbage_ = other.garbage_;
  layout_ = other.layout_;
  maxHandles_ = other.maxHandles_;
  tableRoom_ = other.tableRoom_;
  return *this;
}

void FarHeap::empty() {
  handleCount_ = 0;
  tableBytes_ = 0;
  lowMark_ = regionBytes_;
  listHead_ = noEntry();
  listTail_ = noEntry();
  garbage_ = 0;
}

HeapResult FarHeap::init(uint32_t paragraphs, HeapLayout layout, uint32_t maxHandles) {
  region_.reset();  // the old region goes before the new one is taken
  regionBytes_ = 0;
  layout_ = layout;
  maxHandles_ = layout == HeapLayout::Wide ? maxHandles : MAX_HANDLES;
  tableRoom_ = 0;
  const uint32_t limit = layout == HeapLayout::Wide ? MAX_WIDE_PARAGRAPHS : static_cast<uint32_t>(MAX_HEAP_PARAGRAPHS);
  const size_t bytes = static_cast<size_t>(std::min(paragraphs, limit)) * PARAGRAPH_BYTES;
  HeapResult result = HEAP_OK;
  if (layout == HeapLayout::Wide) {
    const uint64_t room = static_cast<uint64_t>(WIDE_ENTRY_BYTES) * maxHandles;
    if (room > bytes) {
      result = HEAP_NO_MEMORY;
    } else {
      tableRoom_ = static_cast<uint32_t>(room);
    }
  }
  if (bytes > 0 && result == HEAP_OK) {
    region_.reset(takeRegion(bytes));
    if (region_ == nullptr) {
      // A classic region is a few hundred kilobytes: not getting it is the
      // same failure as any allocation. A wide one may simply ask too much.
      if (layout == HeapLayout::Classic) throw std::bad_alloc();
      result = HEAP_NO_MEMORY;
    } else {
      regionBytes_ = static_cast<uint32_t>(bytes);
    }
  }
  if (result != HEAP_OK) tableRoom_ = 0;
  // Nothing of an earlier region may survive into the new one.
  empty();
  return result;
}

HeapResult FarHeap::reset() {
  empty();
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
  if (get32(entry + storageAt()) != 0) {
    if (!wide()) unlink(entry);
    garbage_ += get16(entry + capacityAt());
  }
  lowMark_ -= bytes;
  put32(entry + storageAt(), lowMark_);
  put16(entry + capacityAt(), bytes);
  if (wide()) return;
  put16(entry + PREV_AT, static_cast<uint16_t>(listTail_));
  put16(entry + NEXT_AT, NO_ENTRY);
  if (listTail_ == NO_ENTRY) {
    listHead_ = entry;
  } else {
    put16(listTail_ + NEXT_AT, static_cast<uint16_t>(entry));
  }
  listTail_ = entry;
}

HeapResult FarHeap::compact() {
  if (wide()) {
    compactWide();
  } else {
    compactClassic();
  }
  garbage_ = 0;
  return HEAP_OK;
}

void FarHeap::compactClassic() {
  // List order is descending address order, so every block moves up (or
  // stays) and a forward walk never overwrites a block not yet moved.
  uint32_t top = regionBytes();
  for (uint32_t e = listHead_; e != NO_ENTRY; e = get16(e + NEXT_AT)) {
    const uint16_t len = get16(e + LENGTH_AT);
    put16(e + CAPACITY_CLASSIC_AT, len);
    if (len == 0) continue;  // keeps its stale storage; nothing reads it
    const uint32_t from = get32(e + STORAGE_CLASSIC_AT);
    top -= len;
    if (from != top) std::memmove(region_.get() + top, region_.get() + from, len);
    put32(e + STORAGE_CLASSIC_AT, top);
  }
  lowMark_ = top;
}

void FarHeap::compactWide() {
  // The blocks in descending address order, as a classic heap's list holds
  // them, so that each moves up (or stays) over space already vacated.
  struct Block {
    uint32_t storage;
    uint32_t entry;
  };
  std::vector<Block> blocks;
  blocks.reserve(handleCount_);
  for (uint32_t e = 0; e < tableBytes_; e += WIDE_ENTRY_BYTES) {
    const uint16_t len = get16(e + LENGTH_AT);
    put16(e + capacityAt(), len);
    if (len == 0) continue;  // keeps its stale storage; nothing reads it
    blocks.push_back({get32(e + storageAt()), e});
  }
  std::sort(blocks.begin(), blocks.end(), [](const Block& a, const Block& b) { return a.storage > b.storage; });
  const uint32_t oldLow = lowMark_;
  uint32_t top = regionBytes();
  for (const Block& b : blocks) {
    const uint16_t len = get16(b.entry + LENGTH_AT);
    top -= len;
    if (b.storage != top) std::memmove(region_.get() + top, region_.get() + b.storage, len);
    put32(b.entry + storageAt(), top);
  }
  lowMark_ = top;
  giveBackPages(oldLow, lowMark_);
}

// The pages wholly inside [from, to) go back to the host; they read as
// zeros again, as calloc gave them.
void FarHeap::giveBackPages(uint32_t from, uint32_t to) {
  const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto base = reinterpret_cast<uintptr_t>(region_.get());
  const uintptr_t first = (base + from + page - 1) / page * page;
  const uintptr_t last = (base + to) / page * page;
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

HeapResult FarHeap::addHandles(uint32_t& count) {
  const uint64_t n = count;
  if (handleCount_ + n > maxHandles()) return HEAP_TABLE_FULL;
  const uint64_t bytes = entryBytes() * n;
  // A wide table grows into the room set aside for it.
  if (!wide() && !ensureRoom(static_cast<uint32_t>(bytes))) return HEAP_NO_MEMORY;
  std::fill_n(region_.get() + tableBytes_, bytes, uint8_t{0});
  handleCount_ = static_cast<uint32_t>(handleCount_ + n);
  tableBytes_ = static_cast<uint32_t>(tableBytes_ + bytes);
  count = handleCount_;
  return HEAP_OK;
}

HeapResult FarHeap::store(int32_t handle, std::string_view text) {
  if (!validHandle(handle)) return HEAP_BAD_HANDLE;
  const uint32_t e = entryOffset(handle);
  if (text.size() > MAX_TEXT_BYTES) return HEAP_NO_MEMORY;
  const auto len = static_cast<uint16_t>(text.size());
  if (len == 0) {
    put16(e + LENGTH_AT, 0);
    return HEAP_OK;
  }
  if (get16(e + capacityAt()) < len) {
    if (!ensureRoom(len)) return HEAP_NO_MEMORY;
    allocate(e, len);
  }
  std::memcpy(region_.get() + get32(e + storageAt()), text.data(), len);
  put16(e + LENGTH_AT, len);
  return HEAP_OK;
}

HeapResult FarHeap::append(int32_t handle, std::string_view text) {
  if (!validHandle(handle)) return HEAP_BAD_HANDLE;
  if (text.empty()) return HEAP_OK;
  const uint32_t e = entryOffset(handle);
  const uint16_t old = get16(e + LENGTH_AT);
  const size_t total = old + text.size();
  if (total > MAX_TEXT_BYTES) return HEAP_NO_MEMORY;
  if (get16(e + capacityAt()) < total) {
    // The whole new length must fit: the text moves to new storage.
    if (!ensureRoom(static_cast<uint32_t>(total))) return HEAP_NO_MEMORY;  // at most MAX_TEXT_BYTES here
    const uint32_t from = get32(e + storageAt());                          // read after any compaction
    allocate(e, static_cast<uint16_t>(total));
    // Allocation lies below every block, so the old bytes are still intact.
    if (old > 0) std::memmove(region_.get() + get32(e + storageAt()), region_.get() + from, old);
  }
  std::memcpy(region_.get() + get32(e + storageAt()) + old, text.data(), text.size());
  put16(e + LENGTH_AT, static_cast<uint16_t>(total));
  return HEAP_OK;
}

HeapResult FarHeap::fetch(int32_t handle, std::span<char> dest, uint16_t& length) const {
  if (!validHandle(handle)) return HEAP_BAD_HANDLE;
  const uint32_t e = entryOffset(handle);
  const uint16_t len = get16(e + LENGTH_AT);
  if (dest.size() < len) return HEAP_BAD_POSITION;
  if (len > 0) std::memcpy(dest.data(), region_.get() + get32(e + storageAt()), len);
  length = len;
  return HEAP_OK;
}

HeapResult FarHeap::fetchPart(int32_t handle, std::span<char> dest, uint16_t start, uint16_t maxCount,
                              uint16_t& count) const {
  if (!validHandle(handle)) return HEAP_BAD_HANDLE;
  const uint32_t e = entryOffset(handle);
  const uint16_t len = get16(e + LENGTH_AT);
  if (start == 0 || start - 1 > len) return HEAP_BAD_POSITION;
  uint32_t n = std::min<uint32_t>(maxCount, len - start + 1u);
  n = std::min<uint32_t>(n, static_cast<uint32_t>(dest.size()));
  if (n > 0) std::memcpy(dest.data(), region_.get() + get32(e + storageAt()) + start - 1, n);
  count = static_cast<uint16_t>(n);
  return HEAP_OK;
}

HeapResult FarHeap::overwrite(int32_t handle, std::string_view source, uint16_t position, uint16_t maxCount) {
  if (!validHandle(handle)) return HEAP_BAD_HANDLE;
  const uint32_t e = entryOffset(handle);
  const uint16_t len = get16(e + LENGTH_AT);
  if (position == 0 || position - 1 > len) return HEAP_BAD_POSITION;
  uint32_t n = std::min<uint32_t>(maxCount, len - position + 1u);
  n = std::min<uint32_t>(n, static_cast<uint32_t>(source.size()));
  if (n > 0) std::memcpy(region_.get() + get32(e + storageAt()) + position - 1, source.data(), n);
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

uint32_t createWideHeap(FarHeap& heap, uint64_t bytes, uint32_t maxHandles) {
  const auto paragraphs = static_cast<uint32_t>(std::min<uint64_t>(bytes / PARAGRAPH_BYTES, MAX_WIDE_PARAGRAPHS));
  if (paragraphs == 0 || heap.init(paragraphs, HeapLayout::Wide, maxHandles) != HEAP_OK) return 0;
  return paragraphs;
}

}  // namespace brim
