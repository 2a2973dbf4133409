// The vocabulary every folder shares: flags, line handles, the line length
// limit, window slots, the arrays indexed by them and the per-line flag bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace brim {

using Flag = int16_t;  // -1 true, 0 false, as everywhere in the editor
inline constexpr Flag TRUE_FLAG = -1;
inline constexpr Flag FALSE_FLAG = 0;

// A line is named by a handle into the line store; NO_LINE means none. A
// handle is its own type, so that it cannot be taken for a count, a column
// or a window slot; handleIndex and handleAt are the only ways between a
// handle and a number, for the few places that walk or hand out handles.
enum class LineHandle : int32_t {};
inline constexpr LineHandle NO_LINE{-1};
constexpr int32_t handleIndex(LineHandle h) { return static_cast<int32_t>(h); }
constexpr LineHandle handleAt(size_t position) { return static_cast<LineHandle>(position); }

inline constexpr int MAX_LINE_LENGTH = 255;

// A window record is named by its slot; NO_WINDOW means none. Like a
// handle, a slot is its own type; slotIndex and slotAt go between a slot
// and its number (slots 0 .. maxWindowIndex are windows, the nine above
// them spare texts), and ++ steps to the next slot.
enum class WindowSlot : int16_t {};
inline constexpr WindowSlot NO_WINDOW{-1};
constexpr int16_t slotIndex(WindowSlot w) { return static_cast<int16_t>(w); }
constexpr WindowSlot slotAt(int number) { return static_cast<WindowSlot>(number); }
constexpr WindowSlot& operator++(WindowSlot& w) { return w = slotAt(slotIndex(w) + 1); }

// A vector indexed by one kind of index only (a slot or a handle), so that
// the index needs no cast at each use and another kind of number cannot
// index it by accident. Sizes stay size_t.
template <class Index, class T>
class IndexedArray {
  static_assert(std::is_enum_v<Index>, "indexed by a handle or a slot");

 public:
  using iterator = typename std::vector<T>::iterator;
  using const_iterator = typename std::vector<T>::const_iterator;
  using reference = typename std::vector<T>::reference;
  using const_reference = typename std::vector<T>::const_reference;

  reference operator[](Index i) { return items_[position(i)]; }
  const_reference operator[](Index i) const { return items_[position(i)]; }

  // Whether i names an entry: false for a negative index (NO_WINDOW,
  // NO_LINE) and for one past the end.
  bool holds(Index i) const { return number(i) >= 0 && position(i) < items_.size(); }
  // Grows the array, with value, until i names an entry.
  void growToHold(Index i, const T& value) {
    if (position(i) >= items_.size()) items_.resize(position(i) + 1, value);
  }

  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  void assign(size_t n, const T& value) { items_.assign(n, value); }
  void reserve(size_t n) { items_.reserve(n); }
  void push_back(const T& value) { items_.push_back(value); }
  iterator begin() { return items_.begin(); }
  iterator end() { return items_.end(); }
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }

 private:
  static constexpr auto number(Index i) { return static_cast<std::underlying_type_t<Index>>(i); }
  static constexpr size_t position(Index i) { return static_cast<size_t>(number(i)); }

  std::vector<T> items_;
};

// The line store's arrays, one entry per handle.
template <class T>
using HandleArray = IndexedArray<LineHandle, T>;

// The window records' arrays, one entry per slot.
template <class T>
using SlotArray = IndexedArray<WindowSlot, T>;

// Bits of lineFlags.
struct LineFlag {
  static constexpr int16_t inBlock = 1;  // drawn in the block colour
  static constexpr int16_t softEnd = 2;  // the paragraph goes on in the next line
  // Written with CR LF after it; without the bit, with LF alone. Each line
  // keeps the end it had in its file, and a new line takes its parent's.
  static constexpr int16_t crlfEnd = 4;
};

}  // namespace brim
