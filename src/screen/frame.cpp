/*
 * Draws a titled box by poking cells straight into video memory, then puts the cursor back where
 * it was. The shadow screen is not told, so it still describes what the box covered, and a row
 * written later in changed-rows mode may be skipped as unchanged.
 */
#include "screen/frame.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/machine.h"

namespace brim {
namespace {

constexpr uint8_t TOP_LEFT = 0xC9, TOP_RIGHT = 0xBB, BOTTOM_LEFT = 0xC8, BOTTOM_RIGHT = 0xBC;
constexpr uint8_t HORIZONTAL = 0xCD, VERTICAL = 0xBA;
constexpr uint8_t PRINT_COLOUR = 0x07;  // what text printed at the cursor uses

}  // namespace

void drawFrame(Machine& m, int top, int left, int bottom, int right, int foreground, int background,
               const std::string& title) {
  const bool mono = m.videoMode() == MODE_MONO_TEXT;
  const int columns = m.videoColumns();
  const int savedRow = m.cursorRow();
  const int savedCol = m.cursorCol();

  left = std::clamp(left, 1, columns);
  right = std::clamp(right, 1, columns);
  top = std::clamp(top, 1, 25);
  bottom = std::clamp(bottom, 1, 25);
  foreground = std::max(foreground, 0) % 32;
  background = std::max(background, 0) % 8;

  // The corners may still be in either order here, hence the absolute values. At least two rows
  // and three columns are needed, measured after clamping, so a box lying wholly past the right
  // edge is refused too.
  if (std::abs(bottom - top) < 1 || std::abs(right - left) < 2) {
    m.tone(50, 2);
    return;
  }
  // Foreground 30 on background 1 gives 1Eh, and being above 15 it also sets bit 7, making 9Eh.
  uint8_t attr = static_cast<uint8_t>(background * 16 + foreground % 16);
  if (foreground > 15) attr |= 0x80;
  if (top > bottom) std::swap(top, bottom);
  if (left > right) std::swap(left, right);

  auto put = [&](int row, int col, uint8_t ch, uint8_t a) {
    // Rows were clamped above, but the title is placed by screen width and needs this column
    // check.
    if (col >= 1 && col <= columns) m.pokeCell((row - 1) * columns + (col - 1), ch, a);
  };
  put(top, left, TOP_LEFT, attr);
  put(top, right, TOP_RIGHT, attr);
  put(bottom, left, BOTTOM_LEFT, attr);
  put(bottom, right, BOTTOM_RIGHT, attr);
  for (int c = left + 1; c < right; ++c) {
    put(top, c, HORIZONTAL, attr);
    put(bottom, c, HORIZONTAL, attr);
  }
  for (int r = top + 1; r < bottom; ++r) {
    put(r, left, VERTICAL, attr);
    put(r, right, VERTICAL, attr);
  }

  const int titleLength = static_cast<int>(title.size());
  // An empty or overlong title is left out rather than cut; the box itself is already drawn.
  if (titleLength >= 1 && titleLength <= right - left - 3) {
    // On 80 columns a title of 5 characters makes 9 with its brackets, and 36.5 rounds to column
    // 36.
    const std::string shown = "[ " + title + " ]";
    // Centred on the screen width, halves rounded to even.
    const int start = static_cast<int>(std::nearbyint((columns + 2 - static_cast<int>(shown.size())) / 2.0));
    const uint8_t titleAttr = mono ? PRINT_COLOUR : attr;
    for (size_t i = 0; i < shown.size(); ++i) {
      put(top, start + static_cast<int>(i), static_cast<uint8_t>(shown[i]), titleAttr);
    }
  }
  m.setCursorPosition(savedRow, savedCol);
}

}  // namespace brim
