// The far-memory block manager: numbered, variable-length byte strings in
// one compacting region.
//
// Layout of the region, from the bottom up: the handle table (one entry
// per handle), free space, and block storage carved downward from the top.
// Outgrown storage is never reused; it stays behind as garbage until a
// compaction slides every live block to the top, keeping list order. The
// line store depends on the exact sizes: a fixed number of table bytes per
// handle plus exactly the text length per block.
//
// Two entry layouts (little-endian), at table offset entryBytes * handle.
// The classic one, 12 bytes, for a table of at most 5,461 handles:
//   +0  length    u16  bytes of text held
//   +2  storage   u32  region offset of the block; 0 = never had storage
//                      (no block can start at 0: the table lies below it)
//   +6  capacity  u16  bytes of storage owned, length <= capacity
//   +8  prevEntry u16  table offset of the previous entry in the block list
//   +10 nextEntry u16  table offset of the next entry in the block list
// The block list runs in allocation order, which is also descending address
// order: the head is the highest block.
//
// The wide one, 8 bytes, for large texts, in a region of up to 4 GiB:
//   +0  length    u16
//   +2  capacity  u16
//   +4  storage   u32
// It keeps no block list: a million lines would pay eight bytes each for
// links that only compaction reads, so a wide compaction sorts the blocks
// by address instead. A wide heap sets aside the room for its whole table
// when it is made, so adding handles up to that count never fails for want
// of space; pages of the table and of the text become resident only as they
// are used.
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
inline constexpr uint32_t WIDE_ENTRY_BYTES = 8;
inline constexpr uint32_t PARAGRAPH_BYTES = 16;
// The region's size in paragraphs is a signed 16-bit count.
inline constexpr int16_t MAX_HEAP_PARAGRAPHS = 32767;
// A wide region is addressed by 32-bit offsets.
inline constexpr uint32_t MAX_WIDE_PARAGRAPHS = 0x0FFFFFFF;
// The end of the block list, as each layout writes it.
inline constexpr uint16_t NO_ENTRY = 0xFFFF;
inline constexpr uint32_t NO_WIDE_ENTRY = 0xFFFFFFFF;

enum class HeapLayout : uint8_t { Classic, Wide };

class FarHeap {
 public:
  FarHeap() = default;
  FarHeap(const FarHeap& other);
  FarHeap& operator=(const FarHeap& other);
  FarHeap(FarHeap&&) noexcept = default;
  FarHeap& operator=(FarHeap&&) noexcept = default;
  ~FarHeap() = default;

  // Take a region of the given size (at most MAX_HEAP_PARAGRAPHS for the
  // classic layout). The heap is empty afterwards, but reset must still
  // follow before it is used. A wide heap sets aside table room for
  // maxHandles handles; a region too small for that table is refused with
  // HEAP_NO_MEMORY, and so is one the host cannot give.
  HeapResult init(uint32_t paragraphs, HeapLayout layout = HeapLayout::Classic, uint32_t maxHandles = 0);
  // Drop every handle and all text.
  HeapResult reset();
  // Slide every live block to the top of the region, in list order; every
  // capacity shrinks to its length.
  HeapResult compact();
  // Append count zeroed entries; on success count becomes the new handle
  // count.
  HeapResult addHandles(uint32_t& count);
  // The handle's text becomes a copy of text. An empty text keeps the
  // storage, so a later store up to that capacity needs no room.
  HeapResult store(int32_t handle, std::string_view text);
  // Add text at the end. Growing needs room for the whole new length.
  HeapResult append(int32_t handle, std::string_view text);
  // Copy the whole text into the start of dest and give its length. A dest
  // shorter than the text is refused with HEAP_BAD_POSITION.
  HeapResult fetch(int32_t handle, std::span<char> dest, uint16_t& length) const;
  // Copy up to maxCount bytes from start (1-based) into the start of dest,
  // never more than dest holds; count receives the number copied.
  HeapResult fetchPart(int32_t handle, std::span<char> dest, uint16_t start, uint16_t maxCount, uint16_t& count) const;
  // Replace bytes from position (1-based) on with bytes of source, in
  // place; the length never changes.
  HeapResult overwrite(int32_t handle, std::string_view source, uint16_t position, uint16_t maxCount);

  // The figure every operation reports: bytes between table and blocks
  // (for a wide heap, between the table's set-aside room and the blocks).
  uint32_t freeBytes() const { return lowMark_ - tableRoom(); }
  // Bytes between the lowest block and the top that no entry owns: what a
  // compaction would win back.
  uint32_t garbageBytes() const { return garbage_; }
  HeapLayout layout() const { return layout_; }
  uint32_t entryBytes() const { return layout_ == HeapLayout::Wide ? WIDE_ENTRY_BYTES : HEAP_ENTRY_BYTES; }
  uint32_t maxHandles() const { return layout_ == HeapLayout::Wide ? maxHandles_ : MAX_HANDLES; }

  // ---- Inspection (tests, benchmarks, the line store's own checks)
  uint32_t regionBytes() const { return regionBytes_; }
  uint32_t handleCount() const { return handleCount_; }
  uint32_t tableBytes() const { return tableBytes_; }
  uint32_t lowMark() const { return lowMark_; }
  // Table offsets; the layout's end mark (NO_ENTRY or NO_WIDE_ENTRY) when
  // the list is empty, and always for a wide heap, which keeps no list.
  uint32_t listHead() const { return listHead_; }
  uint32_t listTail() const { return listTail_; }
  // Fields of a valid handle's entry.
  uint16_t length(int32_t handle) const { return get16(entryOffset(handle) + LENGTH_AT); }
  uint32_t storage(int32_t handle) const { return get32(entryOffset(handle) + storageAt()); }
  uint16_t capacity(int32_t handle) const { return get16(entryOffset(handle) + capacityAt()); }
  uint32_t prevEntry(int32_t handle) const { return wide() ? NO_WIDE_ENTRY : get16(entryOffset(handle) + PREV_AT); }
  uint32_t nextEntry(int32_t handle) const { return wide() ? NO_WIDE_ENTRY : get16(entryOffset(handle) + NEXT_AT); }
  std::span<const uint8_t> region() const { return {region_.get(), regionBytes_}; }

 private:
  static constexpr uint32_t LENGTH_AT = 0;
  static constexpr uint32_t PREV_AT = 8;  // classic only
  static constexpr uint32_t NEXT_AT = 10;
  bool wide() const { return layout_ == HeapLayout::Wide; }
  uint32_t storageAt() const { return wide() ? 4 : 2; }
  uint32_t capacityAt() const { return wide() ? 2 : 6; }
  uint32_t noEntry() const { return wide() ? NO_WIDE_ENTRY : NO_ENTRY; }
  uint32_t tableRoom() const { return wide() ? tableRoom_ : tableBytes_; }
  bool validHandle(int32_t handle) const { return handle >= 0 && static_cast<uint32_t>(handle) < handleCount_; }
  uint32_t entryOffset(int32_t handle) const { return entryBytes() * static_cast<uint32_t>(handle); }
  bool ensureRoom(uint32_t bytes);
  void allocate(uint32_t entry, uint16_t bytes);
  void unlink(uint32_t entry);
  void empty();
  void compactClassic();
  void compactWide();
  void giveBackPages(uint32_t from, uint32_t to);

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
  uint32_t tableBytes_ = 0;
  uint32_t lowMark_ = 0;
  uint32_t listHead_ = NO_ENTRY;
  uint32_t listTail_ = NO_ENTRY;
  uint32_t handleCount_ = 0;
  uint32_t garbage_ = 0;
  HeapLayout layout_ = HeapLayout::Classic;
  uint32_t maxHandles_ = MAX_HANDLES;  // wide: the handles the table room holds
  uint32_t tableRoom_ = 0;             // wide: the bytes set aside for the table
};

// Size and create the region: all whole paragraphs of systemFreeBytes but
// the reserve (a reserve below 1 counts as 1), or the requested count when
// that much is available (-1 asks for all), never more than
// MAX_HEAP_PARAGRAPHS. Returns the paragraphs obtained; 0 means no heap.
int16_t createHeap(FarHeap& heap, int16_t requested, int16_t reserveParagraphs, uint32_t systemFreeBytes);

// A wide region of the given size (whole paragraphs, at most
// MAX_WIDE_PARAGRAPHS) with table room for maxHandles. Returns the
// paragraphs obtained; 0 when the host would not give them.
uint32_t createWideHeap(FarHeap& heap, uint64_t bytes, uint32_t maxHandles);

}  // namespace brim
