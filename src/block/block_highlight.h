// The inBlock line flags through which text rows show the marked block.
// Block commands only mark them stale; the idle pass sets them afterwards,
// so a long block costs no wait when it is marked.
#pragma once

namespace brim {

struct Editor;

// Set the inBlock flag on every line of a shown block whose flags are
// stale. False when a key broke the walk off (it starts again next time);
// true when the highlight is complete or nothing needed doing.
bool applyBlockHighlight(Editor& ed);

}  // namespace brim
