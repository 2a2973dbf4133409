// What the block's copy, move and delete share (block_ops.cpp), and the
// steps one of them lends another; used inside block/ only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/types.h"
#include "text/line_store.h"

namespace brim {

struct BlockMark;

namespace blockops {

// The column behind the longest line: a cursor or a block end may stand
// there.
inline constexpr int BEHIND_LONGEST = MAX_LINE_LENGTH + 1;
inline constexpr int16_t NOT_IN_BLOCK = static_cast<int16_t>(~LineFlag::inBlock);

// Splits and joins that must not be refused for memory: the room they use
// was counted beforehand, or they only give back what an earlier split took.
class MemoryCheckOff {
 public:
  explicit MemoryCheckOff(Editor& ed) : ed_(ed) { setMemoryCheckOn(ed_, false); }
  ~MemoryCheckOff() { setMemoryCheckOn(ed_, true); }
  MemoryCheckOff(const MemoryCheckOff&) = delete;
  MemoryCheckOff& operator=(const MemoryCheckOff&) = delete;

 private:
  Editor& ed_;
};

bool isStream(const BlockMark& b);
// A split whose line handle was counted free beforehand.
void split(Editor& ed, LineHandle h, int col, bool soft);
// A join whose lengths and line room were checked beforehand: it cannot be
// refused.
void join(Editor& ed, LineHandle h, int col);
// Take line h out of its text; its own links stay for removeLine to read.
void unlink(Editor& ed, LineHandle h);
// The block's lines, first to last.
std::vector<LineHandle> blockLines(Editor& ed);
// The block is shown, its end lies at or after its begin in one text, and
// it holds characters.
bool blockInForce(Editor& ed);
// Whether window w's cursor stands in the block, counting the column behind
// the longest line wherever the block runs to the end of the line.
bool cursorWithinBlock(Editor& ed, WindowSlot w);
// Once the block has changed, only its lines may carry the highlight; the
// idle work sets it again.
void rehighlight(Editor& ed);
// Put window w's cursor at a text position; the rows are settled by the
// next resyncViews.
// Ends carried along by joins can lie far behind the longest line; they
// are brought back to the column behind it.
void clampBlockColumns(BlockMark& b);
// For a line block that ends its text: its first line is split at column 1
// and the block goes on from the split-off line, so that an empty line is
// left in its place. Returns that line, or NO_LINE when no handle was free.
LineHandle leaveEmptyLineForBlock(Editor& ed);

// Line and stream blocks (block_lines.cpp).
void copyBlockLines(Editor& ed);
void moveBlockLines(Editor& ed);
// The length, without trailing blanks, of the begin line's part before a
// stream block followed by the end line's part behind it.
int streamRemainderLength(Editor& ed);

// Column blocks (block_columns.cpp).
void copyMoveColumns(Editor& ed, bool move);

}  // namespace blockops
}  // namespace brim
