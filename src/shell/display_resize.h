// The whole-terminal mode (/W) following the terminal's size: a new usable
// size lays the screen and the windows out again; one too small is not
// taken, and the prompt line says so until a usable size comes back.
#pragma once

#include "core/msg.h"

namespace brim {

struct Editor;

// Looks at the display's size when the whole-terminal mode is on; does
// nothing otherwise, or while the size stays as last seen.
void followDisplaySize(Editor& ed);

}  // namespace brim
