// The block highlight flags on the lines of the shown texts.
#pragma once

namespace brim {

struct Editor;

// True when the highlight is complete (or nothing needed doing).
bool applyBlockHighlight(Editor& ed);
void clearBlockHighlight(Editor& ed);

}  // namespace brim
