// How a video cell and the cursor look on a terminal: the rules that turn a
// PC text attribute into terminal colours or, on a terminal without colours,
// into the renditions of a monochrome adapter. Pure functions, so the rules
// can be checked without a terminal.
#pragma once

#include <cstdint>

namespace brim {

// What the terminal can show.
enum class Palette : uint8_t {
  Monochrome,  // no colours: normal, bold, underline, reverse, blink
  Colours8,    // eight colours; bright foregrounds through bold
  Colours16,   // sixteen colours; bright backgrounds too
};

// Terminal rendition of one attribute byte. Colours are terminal colour
// numbers (ANSI order: 1 red, 2 green, 4 blue; +8 bright); on a monochrome
// palette they are unused and stay 7 on 0.
struct CellStyle {
  uint8_t fg = 7;
  uint8_t bg = 0;
  bool bold = false;
  bool blink = false;
  bool underline = false;
  bool reverse = false;
  bool hidden = false;  // the character is not shown (a blank is drawn)
  friend bool operator==(const CellStyle&, const CellStyle&) = default;
};

// PC colour index (IRGB: 1 blue, 2 green, 4 red, 8 bright) to the terminal's
// colour number of the same colour.
uint8_t pcToTerminalColour(uint8_t pcColour);

// The rendition of attribute attr: bits 0-3 foreground, 4-6 background,
// 7 blink. Blink is shown as a bright background on sixteen colours (where
// blinking text is rarely supported well) and as blink elsewhere.
CellStyle cellStyle(uint8_t attr, Palette palette);

// curs_set level for the cursor shape: 0 hidden (bit 5 of the start line),
// 2 a block (start line 0: the overwrite cursor), 1 the normal underline.
int cursorVisibility(uint8_t startLine);

}  // namespace brim
