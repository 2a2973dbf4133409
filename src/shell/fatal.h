// When the editor's own text store finds its bookkeeping broken, carrying
// on would corrupt text, so the program stops at once: after writing the
// modified texts to recovery files (shell/emergency_save.h) and giving the
// terminal back.
#pragma once

#include "shell/editor.h"

namespace brim {

inline constexpr int EXIT_INTEGRITY_FAILURE = 3;

[[noreturn]] void integrityFailure(Editor& ed, const char* what);

}  // namespace brim
