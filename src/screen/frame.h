// The double-line box of the start-up banner.
#pragma once

#include <string>

namespace brim {

class Machine;

// Rows and columns from 1. Draws straight into video memory; a box too
// small to have an inside only beeps.
void drawFrame(Machine& m, int top, int left, int bottom, int right, int foreground, int background,
               const std::string& title);

}  // namespace brim
