// Clearing the block highlight flags on the lines of the shown texts
// (block/block_highlight.h sets them).
#pragma once

namespace brim {

struct Editor;

void clearBlockHighlight(Editor& ed);

}  // namespace brim
