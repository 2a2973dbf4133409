// The status line at the top of each window.
#pragma once

#include "core/types.h"

namespace brim {

struct Editor;

void drawStatusLine(Editor& ed, WindowSlot w);

}  // namespace brim
