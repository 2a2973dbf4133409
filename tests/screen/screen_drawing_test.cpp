/*
 * Draws on a headless 80-column screen and checks the characters, attribute bytes, cursor, tones
 * and number of cell writes that result. Calls on the editor depend on its screen state, such as
 * the write mode and the attribute row, so those tests run h.start() first; calls on the machine
 * go to the cells without it. Rows and columns are passed counting from 1, while the strings read
 * back are indexed from 0, so column 5 is index 4.
 */
#include <gtest/gtest.h>

#include "screen/cursor.h"
#include "screen/frame.h"
#include "screen/screen_image.h"
#include "screen/video_transfer.h"
#include "support/harness.h"

namespace brim {
namespace {

using test::HeadlessEditor;

// Takes at most 80 characters: the subtraction is unsigned, so 81 would wrap to a huge count and
// the string constructor would throw.
std::string padded(const std::string& s) { return s + std::string(80 - s.size(), ' '); }

TEST(ScreenImage, ChangedRowsOnlyInModeZeroEveryRowInModeTwo) {
  HeadlessEditor h;
  h.start();
  // Differences from this value leave out the cells written during start-up.
  const uint64_t before = h.machine->cellWrites();
  writeScreenLine(*h.ed, padded("hello"), 3, 0x1E);
  EXPECT_EQ(h.machine->cellWrites() - before, 80u);
  writeScreenLine(*h.ed, padded("hello"), 3, 0x1E);
  EXPECT_EQ(h.machine->cellWrites() - before, 80u);  // same row: untouched
  writeScreenLine(*h.ed, padded("hello"), 3, 0x1F);
  EXPECT_EQ(h.machine->cellWrites() - before, 160u);  // a new colour counts as a change

  // The row already holds this text and colour, so 80 further writes can come only from the mode.
  setScreenWriteMode(*h.ed, WRITE_ALL_ROWS);
  writeScreenLine(*h.ed, padded("hello"), 3, 0x1F);
  EXPECT_EQ(h.machine->cellWrites() - before, 240u);
  EXPECT_EQ(h.row(3), padded("hello"));
  EXPECT_EQ(h.attrs(3), std::vector<uint8_t>(80, 0x1F));
}

TEST(ScreenImage, AttributeZeroUsesTheAttributeRow) {
  HeadlessEditor h;
  h.start();
  writeScreenLine(*h.ed, padded("abc"), 2, 0);
  EXPECT_EQ(h.attrs(2), std::vector<uint8_t>(80, h.ed->screen.display.normalAttr));

  std::string pattern(80, static_cast<char>(0x0E));
  // Columns 11 to 15 get a second attribute. The text stays the same, so the row must count as
  // changed by its attributes alone.
  pattern.replace(10, 5, 5, static_cast<char>(0x1E));
  setAttrRow(*h.ed, pattern);
  writeScreenLine(*h.ed, padded("abc"), 2, 0);
  std::vector<uint8_t> expected(pattern.begin(), pattern.end());
  EXPECT_EQ(h.attrs(2), expected);
}

TEST(VideoTransfer, ReadBackWhatWasWritten) {
  HeadlessEditor h;
  h.start();
  std::string chars = "xyz", attrs = "\x01\x02\x03";
  // Two cells go out from index 1 of both strings, y with 02h and z with 03h, to cell 85.
  fastWriteCells(*h.machine, 2, chars, attrs, 1, 85);
  std::string c(4, '-'), a(4, '-');
  fastReadCells(*h.machine, 2, c, a, 2, 85);
  EXPECT_EQ(c, "--yz");
  EXPECT_EQ(a, std::string("--\x02\x03", 4));
}

TEST(DrawFrame, BannerFrameAndCentredTitle) {
  HeadlessEditor h;
  drawFrame(*h.machine, 5, 5, 10, 75, 15, 1, " Brimlock v1.0 ");
  const std::string top = h.row(5);
  EXPECT_EQ(static_cast<uint8_t>(top[4]), 0xC9);
  // The 15-character title gains a bracket and a blank on each side, 19 cells at indexes 31 to 49;
  // indexes 30 and 50 are edge again.
  EXPECT_EQ(static_cast<uint8_t>(top[74]), 0xBB);
  EXPECT_EQ(top.substr(31, 19), "[  Brimlock v1.0  ]");
  EXPECT_EQ(static_cast<uint8_t>(top[30]), 0xCD);
  EXPECT_EQ(static_cast<uint8_t>(top[50]), 0xCD);
  for (int r = 6; r <= 9; ++r) {
    EXPECT_EQ(static_cast<uint8_t>(h.row(r)[4]), 0xBA);
    EXPECT_EQ(static_cast<uint8_t>(h.row(r)[74]), 0xBA);
    EXPECT_EQ(h.row(r).substr(5, 69), std::string(69, ' '));  // inside left as it was
  }
  EXPECT_EQ(static_cast<uint8_t>(h.row(10)[4]), 0xC8);
  EXPECT_EQ(static_cast<uint8_t>(h.row(10)[74]), 0xBC);
  // Background 1 fills the high four bits and foreground 15 the low: 1 * 16 + 15 = 1Fh, for border
  // and title alike.
  EXPECT_EQ(h.attrs(5)[4], 0x1F);
  EXPECT_EQ(h.attrs(5)[40], 0x1F);
  EXPECT_EQ(h.attrs(10)[74], 0x1F);
}

TEST(DrawFrame, Cases) {
  struct Case {
    int top, left, bottom, right, fg, bg;
    std::string title;
    bool beeps;
    bool titled;
  };
  const Case cases[] = {
      {3, 10, 3, 30, 7, 0, "T", true, false},          // no rows between: beep only
      {3, 10, 8, 11, 7, 0, "T", true, false},          // columns too close: beep only
      {3, 10, 5, 20, 7, 0, "12345678", false, false},  // title longer than right-left-3
      {3, 10, 5, 20, 7, 0, "1234567", false, true},
      {5, 20, 3, 10, 7, 0, "", false, false},  // corners given in reverse order
  };
  for (const auto& c : cases) {
    HeadlessEditor h;
    drawFrame(*h.machine, c.top, c.left, c.bottom, c.right, c.fg, c.bg, c.title);
    // Reversed corners 5,20 and 3,10 have to give a frame starting at row 3, column 10.
    const int top = std::min(c.top, c.bottom), left = std::min(c.left, c.right);
    EXPECT_EQ(!h.machine->tones().empty(), c.beeps) << c.top << "," << c.left;
    if (!c.beeps) {
      EXPECT_EQ(static_cast<uint8_t>(h.row(top)[static_cast<size_t>(left - 1)]), 0xC9);
      EXPECT_EQ(static_cast<uint8_t>(h.row(top + 1)[static_cast<size_t>(left - 1)]),
                0xBA);  // the middle row has its sides
      EXPECT_EQ(h.row(top).find('[') != std::string::npos, c.titled) << c.title;
    } else {
      EXPECT_EQ(h.row(c.top), std::string(80, ' '));
    }
  }
}

TEST(DrawFrame, BlinkingForegroundAndClampedValues) {
  HeadlessEditor h;
  // Foreground 20 is 16 + 4, the blink bit with colour 4. Background 9 comes out as 9 - 8 = 1,
  // which makes 94h.
  drawFrame(*h.machine, 1, 1, 3, 5, 20, 9, "");
  EXPECT_EQ(h.attrs(1)[0], 0x80 | (1 << 4) | 4);
}

TEST(PlaceCursor, HideKeepsPositionAndMinusOneKeepsValues) {
  HeadlessEditor h;
  h.start();
  placeCursor(*h.ed, 5, 10, -1);
  EXPECT_EQ(h.machine->cursorRow(), 4);
  EXPECT_EQ(h.machine->cursorCol(), 9);
  EXPECT_TRUE(h.machine->cursorVisible());
  placeCursor(*h.ed, -1, -1, 0);
  EXPECT_FALSE(h.machine->cursorVisible());
  EXPECT_EQ(h.machine->cursorRow(), 4);
  EXPECT_EQ(h.machine->cursorCol(), 9);
  // Unlike -1, a 0 is a real position: it lands on machine row and column 0.
  placeCursor(*h.ed, 0, 0, 1);
  EXPECT_EQ(h.machine->cursorRow(), 0);
  EXPECT_EQ(h.machine->cursorCol(), 0);
  EXPECT_EQ(h.machine->cursorStartLine(), h.ed->screen.display.cursorStartLine);
}

}  // namespace
}  // namespace brim
