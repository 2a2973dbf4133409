// How the tests print the editor's handle and slot types: as their
// numbers, in failure messages and in the invariants' reports.
#pragma once

#include <ostream>

#include "core/types.h"

namespace brim {

inline std::ostream& operator<<(std::ostream& os, LineHandle h) { return os << handleIndex(h); }
inline std::ostream& operator<<(std::ostream& os, WindowSlot w) { return os << slotIndex(w); }

}  // namespace brim
