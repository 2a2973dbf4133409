// Characters from the keyboard into the current window's text, each kept
// the way the text's encoding keeps characters: as its code page byte, or
// in a text of UTF-8 bytes as its UTF-8 bytes. A character the text cannot
// keep is refused with a beep.
#pragma once

#include <cstdint>

namespace brim {

struct Editor;

// A typed code page character, 20h..FEh.
void typeKeyCharacter(Editor& ed, uint8_t code);
// A typed character that has no code page byte from 80h to FEh (the key
// decoder passes it on whole).
void typeUnicodeCharacter(Editor& ed, char32_t cp);

}  // namespace brim
