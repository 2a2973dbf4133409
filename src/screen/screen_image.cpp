/*
 * Keeps a copy of the characters and attributes on screen, so that unchanged rows need not be sent
 * to video memory again. Row tags go one step further: a drawer that finds its tag with
 * screenRowHolds can skip building the row at all. Otherwise it calls writeScreenLine and then
 * tagScreenRow, in that order, because the write clears the tag. createScreenImage must have sized
 * the buffers for the current display values before rows are written or scrolled.
 */
#include "screen/screen_image.h"

#include <algorithm>
#include <cstring>

#include "core/editor.h"
#include "platform/machine.h"
#include "screen/video_transfer.h"

namespace brim {

void createScreenImage(Editor& ed) {
  const DisplayValues& d = ed.screen.display;
  const auto cells = static_cast<size_t>(d.screenColumns) * static_cast<size_t>(d.screenRows);
  ScreenImage& img = ed.screen.image;
  // Only the shadow is blanked, not video memory. Until the screen really shows blanks in
  // normalAttr, a row of such blanks would count as unchanged.
  img.screenChars.assign(cells, ' ');
  img.screenAttrs.assign(cells, static_cast<char>(d.normalAttr));
  img.attrRow.assign(static_cast<size_t>(d.screenColumns), static_cast<char>(d.normalAttr));
  // Tags are indexed by the row number from 1, so there is one extra entry and index 0 stays
  // unused.
  img.rowTags.assign(static_cast<size_t>(d.screenRows) + 1, ScreenRowTag{});
}

namespace {

// Word by word: asked for every row on every pass, and std::array's own
// comparison goes through memcmp.
bool sameTag(const ScreenRowTag& a, const ScreenRowTag& b) {
  return ((a[0] ^ b[0]) | (a[1] ^ b[1]) | (a[2] ^ b[2]) | (a[3] ^ b[3])) == 0;
}

}  // namespace

bool screenRowHolds(const Editor& ed, int row, const ScreenRowTag& tag) {
  const std::vector<ScreenRowTag>& tags = ed.screen.image.rowTags;
  if (ed.screen.screenWriteMode != WRITE_CHANGED_ROWS) return false;
  // A cleared row holds the all-zero tag, so a caller's zero tag must be refused or it would match
  // a row about which nothing is known.
  if (row < 1 || static_cast<size_t>(row) >= tags.size() || sameTag(tag, ScreenRowTag{})) return false;
  return sameTag(tags[static_cast<size_t>(row)], tag);
}

void tagScreenRow(Editor& ed, int row, const ScreenRowTag& tag) {
  std::vector<ScreenRowTag>& tags = ed.screen.image.rowTags;
  if (row >= 1 && static_cast<size_t>(row) < tags.size()) tags[static_cast<size_t>(row)] = tag;
}

namespace {

void forgetRow(ScreenImage& img, int row) {
  if (row >= 1 && static_cast<size_t>(row) < img.rowTags.size()) img.rowTags[static_cast<size_t>(row)] = ScreenRowTag{};
}

}  // namespace

// This alone repaints nothing; the pattern takes effect at the next writeScreenLine with attribute
// 0.
void setAttrRow(Editor& ed, const std::string& attrs) { ed.screen.image.attrRow = attrs; }

void setScreenWriteMode(Editor& ed, int16_t mode) { ed.screen.screenWriteMode = mode; }

void scrollScreenRows(Editor& ed, int direction, int top, int bottom, uint8_t attr) {
  const DisplayValues& d = ed.screen.display;
  ed.machine.scrollRegion(direction, top, bottom, 1, d.screenColumns, attr);
  ScreenImage& img = ed.screen.image;
  const auto cols = static_cast<size_t>(d.screenColumns);
  if (top < 1 || bottom > d.screenRows || top > bottom || d.screenColumns > ed.machine.videoColumns() ||
      static_cast<size_t>(bottom) >= img.rowTags.size()) {
    // The shadow cannot follow; every row goes out again instead.
    for (int r = top; r <= bottom; ++r) forgetRow(img, r);
    // The mode stays this way until setScreenWriteMode is called again; nothing here switches it
    // back.
    setScreenWriteMode(ed, WRITE_ALL_ROWS);
    return;
  }
  // What a row was drawn from moves with it.
  auto tagAt = img.rowTags.begin();
  // For rows 2 to 5 scrolled up, tags 3..5 move to 2..4 and tag 5 is cleared. Scrolled down, tags
  // 2..4 move to 3..5, copied from the end so that none is overwritten before it has moved.
  if (direction == 0) {
    std::move(tagAt + top + 1, tagAt + bottom + 1, tagAt + top);
    img.rowTags[static_cast<size_t>(bottom)] = ScreenRowTag{};
  } else {
    std::move_backward(tagAt + top, tagAt + bottom, tagAt + bottom + 1);
    img.rowTags[static_cast<size_t>(top)] = ScreenRowTag{};
  }
  // With 80 columns and rows 2 to 5, first is 80 and span 240. The freed row then starts at 320
  // after a scroll up and at 80 after a scroll down. When top equals bottom, span is 0 and the row
  // is merely blanked.
  const size_t first = static_cast<size_t>(top - 1) * cols;
  const size_t span = static_cast<size_t>(bottom - top) * cols;  // the rows that move
  char* chars = img.screenChars.data();
  char* attrs = img.screenAttrs.data();
  size_t freed = first;
  if (direction == 0) {
    std::memmove(chars + first, chars + first + cols, span);
    std::memmove(attrs + first, attrs + first + cols, span);
    freed = first + span;
  } else {
    std::memmove(chars + first + cols, chars + first, span);
    std::memmove(attrs + first + cols, attrs + first, span);
  }
  std::memset(chars + freed, ' ', cols);
  std::memset(attrs + freed, static_cast<char>(attr), cols);
}

void writeScreenLine(Editor& ed, const std::string& text, int row, uint8_t attr) {
  const DisplayValues& d = ed.screen.display;
  ScreenImage& img = ed.screen.image;
  const auto cols = static_cast<size_t>(d.screenColumns);
  // A row off the screen or a text shorter than the screen width is ignored, and the row keeps its
  // tag. Characters beyond the width are not used.
  if (row < 1 || row > d.screenRows || cols == 0 || text.size() < cols) return;
  const size_t pos = static_cast<size_t>(row - 1) * cols;
  bool changed = false;
  // The tag goes even if the cells turn out equal, since this text may come from another source
  // than the tag describes.
  forgetRow(img, row);

  if (attr != 0) {
    // One colour throughout: the first cell has it and every cell equals
    // the one after it.
    char* cells = img.screenAttrs.data() + pos;
    if (static_cast<uint8_t>(cells[0]) != attr || std::memcmp(cells, cells + 1, cols - 1) != 0) {
      std::memset(cells, static_cast<char>(attr), cols);
      changed = true;
    }
  } else if (img.attrRow.size() < cols) {
    if (img.screenAttrs.compare(pos, cols, img.attrRow, 0, cols) != 0) {
      img.screenAttrs.replace(pos, cols, img.attrRow, 0, cols);
      changed = true;
    }
  } else if (std::memcmp(img.screenAttrs.data() + pos, img.attrRow.data(), cols) != 0) {
    std::memcpy(img.screenAttrs.data() + pos, img.attrRow.data(), cols);
    changed = true;
  }
  if (std::memcmp(img.screenChars.data() + pos, text.data(), cols) != 0) {
    std::memcpy(img.screenChars.data() + pos, text.data(), cols);
    changed = true;
  }
  // The shadow is already up to date at this point whatever the mode; a mode other than these two
  // sends nothing to the screen.
  if (ed.screen.screenWriteMode == WRITE_ALL_ROWS || (changed && ed.screen.screenWriteMode == WRITE_CHANGED_ROWS)) {
    // The two positions use different row lengths, the shadow's screenColumns and the machine's
    // videoColumns. For row 3 with 80 and 132 columns they are 160 and 264.
    fastWriteCells(ed.machine, static_cast<int>(cols), img.screenChars, img.screenAttrs, static_cast<int>(pos),
                   (row - 1) * ed.machine.videoColumns());
  }
}

}  // namespace brim
