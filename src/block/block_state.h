// The one marked block of the editor. Line -1 means the end is not set.
// blockEndCol is exclusive. Neither mode flag set means a stream block.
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

}  // namespace brim
