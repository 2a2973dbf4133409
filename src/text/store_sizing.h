// Start-up of the text store.
#pragma once

#include "core/editor.h"

namespace brim {

// Size the line arrays from the machine's free memory, take the heap region
// (first call only) and give every handle back to the pool. Reads
// systemReserveKB and heldBackHandles (the handles kept for new windows),
// so call it after the options are parsed and heldBackHandles is set.
// Returns false when memory is too short for the text store; the caller
// then sets initFailed. A second call re-initialises: same pool size, same
// region, every line gone.
[[nodiscard]] bool sizeLineStore(Editor& ed);

}  // namespace brim
