// The one way the editor ends abnormally: when its own text store finds its
// bookkeeping broken, carrying on would corrupt text, so the program stops
// at once, but only after giving the terminal back.
#pragma once

#include "shell/editor.h"

namespace brim {

inline constexpr int EXIT_INTEGRITY_FAILURE = 3;

[[noreturn]] void integrityFailure(Editor& ed, const char* what);

}  // namespace brim
