// When the editor's own text store finds its bookkeeping broken, carrying
// on would corrupt text, so the program stops at once: after writing the
// modified texts to recovery files (through the rescue hooks the shell set)
// and giving the terminal back.
#pragma once

namespace brim {

struct Editor;

inline constexpr int EXIT_INTEGRITY_FAILURE = 3;

[[noreturn]] void integrityFailure(Editor& ed, const char* what);

}  // namespace brim
