#include "platform/terminal/cell_style.h"

namespace brim {

uint8_t pcToTerminalColour(uint8_t pcColour) {
  // Blue and red swap places; green and the bright bit stay.
  const auto c = static_cast<uint8_t>(pcColour & 0x0F);
  return static_cast<uint8_t>((c & 0x0A) | ((c & 0x01) << 2) | ((c & 0x04) >> 2));
}

CellStyle cellStyle(uint8_t attr, Palette palette) {
  const auto fg = static_cast<uint8_t>(attr & 0x0F);
  const auto bg = static_cast<uint8_t>((attr >> 4) & 0x07);
  const bool blink = (attr & 0x80) != 0;
  CellStyle s;
  switch (palette) {
    case Palette::Colours16:
      s.fg = pcToTerminalColour(fg);
      s.bg = static_cast<uint8_t>(pcToTerminalColour(bg) + (blink ? 8 : 0));
      break;
    case Palette::Colours8:
      s.fg = pcToTerminalColour(fg & 0x07);
      s.bg = pcToTerminalColour(bg);
      s.bold = (fg & 0x08) != 0;
      s.blink = blink;
      break;
    case Palette::Monochrome:
      // The monochrome adapter's rules: black on light grey is reverse
      // video, black on black hides the text, foreground 1 underlines, the
      // intensity bit brightens; other colour bits are ignored.
      s.bold = (fg & 0x08) != 0;
      s.blink = blink;
      if (bg == 7 && (fg & 0x07) == 0) {
        s.reverse = true;
      } else if (bg == 0 && (fg & 0x07) == 0) {
        s.hidden = true;
        s.bold = false;
        s.blink = false;
      } else {
        s.underline = (fg & 0x07) == 1;
      }
      break;
  }
  return s;
}

int cursorVisibility(uint8_t startLine) {
  if ((startLine & 0x20) != 0) return 0;
  return startLine == 0 ? 2 : 1;
}

}  // namespace brim
