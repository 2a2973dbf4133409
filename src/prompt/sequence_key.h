// The second key of a Ctrl-K / Ctrl-O / Ctrl-Q style sequence.
#pragma once

#include <cstdint>

namespace brim {

struct Editor;

// Wait for the next key of a sequence, keeping the screen current, and fold
// letters to control codes; FFh for an abort or an extended key.
uint8_t readSequenceKey(Editor& ed);

}  // namespace brim
