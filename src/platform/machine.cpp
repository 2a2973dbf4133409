/*
 * Keeps the text screen as two parallel arrays, characters and attributes, indexed row by row from
 * cell 0. The mode and size calls go through shapeVideo, which sets the dimensions and blanks both
 * arrays. Pokes, fills and scrolls then change cells and add to cellWrites_, while clearing and
 * reshaping leave that count alone.
 */
#include "platform/machine.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace brim {

Machine::Machine(DosFiles dos) : dos_(std::move(dos)) {}

void Machine::clearScreen() {
  std::fill(chars_.begin(), chars_.end(), static_cast<uint8_t>(' '));
  std::fill(attrs_.begin(), attrs_.end(), static_cast<uint8_t>(0x07));
}

// The arrays never shrink below VIDEO_CELLS, even for a small screen. Old contents are lost, and
// the cursor is left for the caller to put right.
void Machine::shapeVideo(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  const size_t cells =
      std::max(static_cast<size_t>(VIDEO_CELLS), static_cast<size_t>(rows) * static_cast<size_t>(columns));
  chars_.assign(cells, ' ');
  attrs_.assign(cells, 0x07);
}

void Machine::setTextMode() {
  mode_ = monochrome() ? MODE_MONO_TEXT : MODE_COLOUR_TEXT;
  shapeVideo(normalRows(), VIDEO_PITCH);
  clearScreen();
  cursorRow_ = 0;
  cursorCol_ = 0;
  if (mode_ == MODE_MONO_TEXT) {
    cursorStart_ = 11;
    cursorEnd_ = 12;
  } else {
    cursorStart_ = 6;
    cursorEnd_ = 7;
  }
}

void Machine::setCursorShape(uint8_t startLine, uint8_t endLine) {
  cursorStart_ = startLine;
  cursorEnd_ = endLine;
}

void Machine::setCursorPosition(int row0, int col0) {
  // The row may lie below the rows shown, up to MAX_VIDEO_ROWS, but the column must be on the
  // screen.
  cursorRow_ = std::clamp(row0, 0, std::max(rows_, MAX_VIDEO_ROWS) - 1);
  cursorCol_ = std::clamp(col0, 0, columns_ - 1);
}

// Moves the region by one row, up for direction 0 and down for any other value, and blanks the row
// left free. Bounds count from 1 and include both ends.
void Machine::scrollRegion(int direction, int top, int bottom, int left, int right, uint8_t attr) {
  top = std::clamp(top, 1, rows_);
  bottom = std::clamp(bottom, 1, rows_);
  left = std::clamp(left, 1, columns_);
  right = std::clamp(right, 1, columns_);
  if (top > bottom || left > right) return;
  // Whole stretches of a row at a time: a window scrolls on every cursor
  // key at the edge of its view.
  const auto width = static_cast<size_t>(right - left + 1);
  auto copyRow = [&](int from, int to) {
    const auto src = static_cast<size_t>((from - 1) * columns_ + left - 1);
    const auto dst = static_cast<size_t>((to - 1) * columns_ + left - 1);
    std::copy_n(chars_.data() + src, width, chars_.data() + dst);
    std::copy_n(attrs_.data() + src, width, attrs_.data() + dst);
    cellWrites_ += width;
  };
  auto blankRow = [&](int row) { fillCells((row - 1) * columns_ + left - 1, right - left + 1, ' ', attr); };
  if (width == static_cast<size_t>(columns_) && top < bottom) {
    // Whole rows lie one after another: the region moves in one piece.
    const auto rowsMoved = static_cast<size_t>(bottom - top);
    const auto first = static_cast<size_t>((top - 1) * columns_);
    // With 80 columns, rows 2 to 4 moving up copy 160 cells from cell 160 to cell 80. The
    // stretches overlap, hence memmove.
    const size_t from = direction == 0 ? first + width : first;
    const size_t to = direction == 0 ? first : first + width;
    std::memmove(chars_.data() + to, chars_.data() + from, rowsMoved * width);
    std::memmove(attrs_.data() + to, attrs_.data() + from, rowsMoved * width);
    cellWrites_ += rowsMoved * width;
    blankRow(direction == 0 ? bottom : top);
  } else if (direction == 0) {
    // Going from the top down reads each row before it is overwritten; the downward scroll runs
    // from the bottom for the same reason.
    for (int r = top; r < bottom; ++r) copyRow(r + 1, r);
    blankRow(bottom);
  } else {
    for (int r = bottom; r > top; --r) copyRow(r - 1, r);
    blankRow(top);
  }
  // Told last, with the clamped bounds, when the cells already show the result.
  regionScrolled(direction, top, bottom, left, right, attr);
}

// Both directions reset the colour text mode, which clears the screen and
// the cursor shape; only the row count differs.
void Machine::setColourRows(int rows) {
  if (monochrome() || !egaPresent()) return;
  mode_ = MODE_COLOUR_TEXT;
  shapeVideo(rows, VIDEO_PITCH);
  clearScreen();
  // The cursor's position stays as it was, unlike in setTextMode.
  cursorStart_ = 6;
  cursorEnd_ = 7;
}

void Machine::setTextSize(int rows, int columns) {
  mode_ = monochrome() ? MODE_MONO_TEXT : MODE_COLOUR_TEXT;
  shapeVideo(std::clamp(rows, 1, SIZED_MAX_ROWS), std::clamp(columns, 1, SIZED_MAX_COLUMNS));
  // A cursor that still fits keeps its place; row 40 on a screen of 25 rows becomes 24.
  cursorRow_ = std::min(cursorRow_, rows_ - 1);
  cursorCol_ = std::min(cursorCol_, columns_ - 1);
}

void Machine::enterTallMode() { setColourRows(tallRows()); }

void Machine::leaveTallMode() { setColourRows(normalRows()); }

void Machine::pokeCell(int cell, uint8_t ch, uint8_t attr) {
  // Cells outside video memory are dropped and not counted.
  if (!inVideo(cell)) return;
  chars_[static_cast<size_t>(cell)] = ch;
  attrs_[static_cast<size_t>(cell)] = attr;
  ++cellWrites_;
}

void Machine::pokeCells(int cell, int count, const uint8_t* chars, const uint8_t* attrs) {
  if (count <= 0) return;
  // A run with an end outside goes cell by cell, so that pokeCell drops what does not fit and
  // writes the rest.
  if (!inVideo(cell) || !inVideo(cell + count - 1)) {
    for (int k = 0; k < count; ++k) pokeCell(cell + k, chars[k], attrs[k]);
    return;
  }
  std::memcpy(chars_.data() + cell, chars, static_cast<size_t>(count));
  std::memcpy(attrs_.data() + cell, attrs, static_cast<size_t>(count));
  cellWrites_ += static_cast<uint64_t>(count);
}

void Machine::fillCells(int cell, int count, uint8_t ch, uint8_t attr) {
  if (count <= 0) return;
  if (!inVideo(cell) || !inVideo(cell + count - 1)) {
    for (int k = 0; k < count; ++k) pokeCell(cell + k, ch, attr);
    return;
  }
  std::memset(chars_.data() + cell, ch, static_cast<size_t>(count));
  std::memset(attrs_.data() + cell, attr, static_cast<size_t>(count));
  cellWrites_ += static_cast<uint64_t>(count);
}

}  // namespace brim
