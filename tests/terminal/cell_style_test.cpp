#include "platform/terminal/cell_style.h"

#include <gtest/gtest.h>

namespace brim {
namespace {

TEST(CellStyle, PcColoursMapToTerminalColours) {
  // PC order: 0 black 1 blue 2 green 3 cyan 4 red 5 magenta 6 brown 7 grey.
  // Terminal order: 0 black 1 red 2 green 3 yellow 4 blue 5 magenta 6 cyan 7 white.
  const uint8_t expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (uint8_t pc = 0; pc < 16; ++pc) EXPECT_EQ(pcToTerminalColour(pc), expected[pc]) << int(pc);
}

struct Case {
  uint8_t attr;
  Palette palette;
  CellStyle style;
};

CellStyle colours(uint8_t fg, uint8_t bg, bool bold = false, bool blink = false) {
  CellStyle s;
  s.fg = fg;
  s.bg = bg;
  s.bold = bold;
  s.blink = blink;
  return s;
}

CellStyle mono(bool bold, bool underline, bool reverse, bool hidden = false, bool blink = false) {
  CellStyle s;
  s.bold = bold;
  s.underline = underline;
  s.reverse = reverse;
  s.hidden = hidden;
  s.blink = blink;
  return s;
}

TEST(CellStyle, AttributesTable) {
  const Case cases[] = {
      // Sixteen colours: bright foregrounds and backgrounds are real colours,
      // blink becomes a bright background.
      {0x07, Palette::Colours16, colours(7, 0)},
      {0x1F, Palette::Colours16, colours(15, 4)},   // bright white on blue
      {0x4E, Palette::Colours16, colours(11, 1)},   // yellow on red
      {0x30, Palette::Colours16, colours(0, 6)},    // black on cyan
      {0x9E, Palette::Colours16, colours(11, 12)},  // blink: bright blue background
      {0x06, Palette::Colours16, colours(3, 0)},    // brown
      // Eight colours: bright foreground through bold, blink as blink.
      {0x1F, Palette::Colours8, colours(7, 4, true)},
      {0x4E, Palette::Colours8, colours(3, 1, true)},
      {0x9E, Palette::Colours8, colours(3, 4, true, true)},
      {0x71, Palette::Colours8, colours(4, 7)},
      // Monochrome adapter.
      {0x07, Palette::Monochrome, mono(false, false, false)},
      {0x0F, Palette::Monochrome, mono(true, false, false)},
      {0x70, Palette::Monochrome, mono(false, false, true)},
      {0x78, Palette::Monochrome, mono(true, false, true)},
      {0x01, Palette::Monochrome, mono(false, true, false)},
      {0x09, Palette::Monochrome, mono(true, true, false)},
      {0x00, Palette::Monochrome, mono(false, false, false, true)},
      {0x88, Palette::Monochrome, mono(false, false, false, true)},
      {0x87, Palette::Monochrome, mono(false, false, false, false, true)},
      {0x1F, Palette::Monochrome, mono(true, false, false)},  // colour bits ignored
  };
  for (const Case& c : cases) {
    const CellStyle got = cellStyle(c.attr, c.palette);
    EXPECT_EQ(got, c.style) << "attr " << std::hex << int(c.attr) << " palette " << int(c.palette) << ": got fg "
                            << int(got.fg) << " bg " << int(got.bg) << " bold " << got.bold << " blink " << got.blink
                            << " ul " << got.underline << " rev " << got.reverse << " hidden " << got.hidden;
  }
}

TEST(CellStyle, CursorVisibility) {
  EXPECT_EQ(cursorVisibility(6), 1);     // insert mode underline
  EXPECT_EQ(cursorVisibility(11), 1);    // monochrome underline
  EXPECT_EQ(cursorVisibility(0), 2);     // overwrite block
  EXPECT_EQ(cursorVisibility(0x20), 0);  // hidden
  EXPECT_EQ(cursorVisibility(0x26), 0);
}

}  // namespace
}  // namespace brim
