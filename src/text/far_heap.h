// The far-memory block manager: numbered, variable-length byte strings in
// one compacting region.
//
// Layout of the region, from the bottom up: the handle table (one 12-byte
// entry per handle), free space, and block storage carved downward from the
// top. Outgrown storage is never reused; it stays behind as garbage until a
// compaction slides every live block to the top, keeping list order. The
// line store depends on the exact sizes: 12 table bytes per handle plus
// exactly the text length per block.
//
// Entry layout (little-endian), at table offset 12 * handle:
//   +0  length    u16  bytes of text held
//   +2  storage   u32  region offset of the block; 0 = never had storage
//                      (no block can start at 0: the table lies below it)
//   +6  capacity  u16  bytes of storage owned, length <= capacity
//   +8  prevEntry u16  table offset of the previous entry in the block list
//   +10 nextEntry u16  table offset of the next entry in the block list
// The block list runs in allocation order, which is also descending address
// order: the head is the highest block.
//
// Addresses of the bytes inside the region are valid only until the next
// call that may allocate or compact; callers hold handles, never pointers.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string_view>

namespace brim {

enum HeapResult : int16_t {
  HEAP_OK = 0,
  HEAP_NO_MEMORY = 1,     // not enough free space even after compaction
  HEAP_BAD_HANDLE = 2,    // handle not below handleCount
  HEAP_TABLE_FULL = 3,    // addHandles would exceed MAX_HANDLES
  HEAP_BAD_POSITION = 4,  // position 0, or more than one behind the text
};

// The largest table whose 12-byte entries fit in 65,535 bytes.
inline constexpr uint16_t MAX_HANDLES = 5461;
inline constexpr uint32_t HEAP_ENTRY_BYTES = 12;
inline constexpr uint32_t PARAGRAPH_BYTES = 16;
// The region's size in paragraphs is a signed 16-bit count.
inline constexpr int16_t MAX_HEAP_PARAGRAPHS = 32767;
inline constexpr uint16_t NO_ENTRY = 0xFFFF;

class FarHeap {
 public:
  FarHeap() = default;
  FarHeap(const FarHeap& other);
  FarHeap& operator=(const FarHeap& other);
  FarHeap(FarHeap&&) noexcept = default;
  FarHeap& operator=(FarHeap&&) noexcept = default;
  ~FarHeap() = default;

  // Take a region of the given size. The heap is empty afterwards, but
  // reset must still follow before it is used.
  HeapResult init(uint32_t paragraphs);
  // Drop every handle and all text.
  HeapResult reset();
  // Slide every live block to the top of the region, in list order; every
  // capacity shrinks to its length.
  HeapResult compact();
  // Append count zeroed entries; on success count becomes the new handle
  // count.
  HeapResult addHandles(uint16_t& count);
  // The handle's text becomes a copy of text. An empty text keeps the
  // storage, so a later store up to that capacity needs no room.
  HeapResult store(int16_t handle, std::string_view text);
  // Add text at the end. Growing needs room for the whole new length.
  HeapResult append(int16_t handle, std::string_view text);
  // Copy the whole text into the start of dest and give its length. A dest
  // shorter than the text is refused with HEAP_BAD_POSITION.
  HeapResult fetch(int16_t handle, std::span<char> dest, uint16_t& length) const;
  // Copy up to maxCount bytes from start (1-based) into the start of dest,
  // never more than dest holds; count receives the number copied.
  HeapResult fetchPart(int16_t handle, std::span<char> dest, uint16_t start, uint16_t maxCount, uint16_t& count) const;
  // Replace bytes from position (1-based) on with bytes of source, in
  // place; the length never changes.
  HeapResult overwrite(int16_t handle, std::string_view source, uint16_t position, uint16_t maxCount);

  // The figure every operation reports: bytes between table and blocks.
  uint32_t freeBytes() const { return lowMark_ - tableBytes_; }

  // ---- Inspection (tests, benchmarks, the line store's own checks)
  uint32_t regionBytes() const { return regionBytes_; }
  uint16_t handleCount() const { return handleCount_; }
  uint16_t tableBytes() const { return tableBytes_; }
  uint32_t lowMark() const { return lowMark_; }
  uint16_t listHead() const { return listHead_; }
  uint16_t listTail() const { return listTail_; }
  // Fields of a valid handle's entry.
  uint16_t length(int16_t handle) const { return get16(entryOffset(handle) + 0); }
  uint32_t storage(int16_t handle) const { return get32(entryOffset(handle) + 2); }
  uint16_t capacity(int16_t handle) const { return get16(entryOffset(handle) + 6); }
  uint16_t prevEntry(int16_t handle) const { return get16(entryOffset(handle) + 8); }
  uint16_t nextEntry(int16_t handle) const { return get16(entryOffset(handle) + 10); }
  std::span<const uint8_t> region() const { return {region_.get(), regionBytes_}; }

 private:
  bool validHandle(int16_t handle) const { return handle >= 0 && handle < handleCount_; }
  static uint32_t entryOffset(int16_t handle) { return HEAP_ENTRY_BYTES * static_cast<uint16_t>(handle); }
  bool ensureRoom(uint32_t bytes);
  void allocate(uint32_t entry, uint16_t bytes);
  void unlink(uint32_t entry);

  uint16_t get16(uint32_t at) const;
  uint32_t get32(uint32_t at) const;
  void put16(uint32_t at, uint16_t v);
  void put32(uint32_t at, uint32_t v);

  struct FreeRegion {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  // From calloc, so the region reads as zeros but its pages become
  // resident only as text and handles reach them.
  std::unique_ptr<uint8_t[], FreeRegion> region_;
  uint32_t regionBytes_ = 0;
  uint16_t tableBytes_ = 0;
  uint32_t lowMark_ = 0;
  uint16_t listHead_ = NO_ENTRY;
  uint16_t listTail_ = NO_ENTRY;
  uint16_t handleCount_ = 0;
};

// Size and create the region: all whole paragraphs of systemFreeBytes but
// the reserve (a reserve below 1 counts as 1), or the requested count when
// that much is available (-1 asks for all), never more than
// MAX_HEAP_PARAGRAPHS. Returns the paragraphs obtained; 0 means no heap.
int16_t createHeap(FarHeap& heap, int16_t requested, int16_t reserveParagraphs, uint32_t systemFreeBytes);

}  // namespace brim
