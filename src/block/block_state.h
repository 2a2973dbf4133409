// The one marked block of the editor. Line -1 means the end is not set.
// blockEndCol is exclusive. Neither mode flag set means a stream block.
//
// The setters below are the whole of what the layers under block/ (text,
// window, file, edit) may do to the block when their own work moves or
// removes lines. They touch nothing but this struct, which is why they can
// live beside it where every folder may include them.
#pragma once

#include <cstdint>

#include "core/types.h"

namespace brim {

struct BlockMark {
  LineHandle blockBeginLine = NO_LINE;
  int16_t blockBeginCol = -1;
  LineHandle blockEndLine = NO_LINE;
  int16_t blockEndCol = -1;
  Flag blockHidden = TRUE_FLAG;
  Flag blockLineMode = FALSE_FLAG;
  Flag blockColumnMode = FALSE_FLAG;
  int16_t blockTextId = -1;
  // The inBlock flags of the block's lines still have to be set.
  Flag blockMarksStale = FALSE_FLAG;
};

// The lines' inBlock flags no longer follow the block; the idle pass sets
// them again.
inline void markBlockStale(BlockMark& b) { b.blockMarksStale = TRUE_FLAG; }

// There is no block any more: neither end is set and nothing is shown. The
// mode and the text it was marked in stay for the next block.
inline void dropBlock(BlockMark& b) {
  b.blockBeginLine = NO_LINE;
  b.blockBeginCol = -1;
  b.blockEndLine = NO_LINE;
  b.blockEndCol = -1;
  b.blockHidden = TRUE_FLAG;
}

// Both ends at new places; the lines' flags have to follow them.
inline void setBlockEnds(BlockMark& b, LineHandle beginLine, int16_t beginCol, LineHandle endLine, int16_t endCol) {
  b.blockBeginLine = beginLine;
  b.blockBeginCol = beginCol;
  b.blockEndLine = endLine;
  b.blockEndCol = endCol;
  markBlockStale(b);
}

}  // namespace brim
