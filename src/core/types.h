// The vocabulary every folder shares: flags, line handles, the line length
// limit, window slots and the per-line flag bits.
#pragma once

#include <cstdint>

namespace brim {

using Flag = int16_t;  // -1 true, 0 false, as everywhere in the editor
inline constexpr Flag TRUE_FLAG = -1;
inline constexpr Flag FALSE_FLAG = 0;

// A line is named by a handle into the line store; NO_LINE means none.
using LineHandle = int32_t;
inline constexpr LineHandle NO_LINE = -1;

inline constexpr int MAX_LINE_LENGTH = 255;

// A window record is named by its slot; NO_WINDOW means none.
using WindowSlot = int16_t;
inline constexpr WindowSlot NO_WINDOW = -1;

// Bits of lineFlags.
struct LineFlag {
  static constexpr int16_t inBlock = 1;  // drawn in the block colour
  static constexpr int16_t softEnd = 2;  // the paragraph goes on in the next line
  // Written with CR LF after it; without the bit, with LF alone. Each line
  // keeps the end it had in its file, and a new line takes its parent's.
  static constexpr int16_t crlfEnd = 4;
};

}  // namespace brim
