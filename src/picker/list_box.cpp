// The list box: one batch of directory entries read at once, directories
// first, shown a page of 20 at a time in a box at the right edge of the
// screen (fewer on a screen of fewer than 25 rows). The cells under the
// box are saved before it is drawn and put back when it closes, so nothing
// else has to redraw. The box is laid out for the screen it opens on: a
// resize of the display is taken between commands only, after it closes.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/control.h"
#include "core/editor.h"
#include "core/file_errors.h"
#include "core/msg.h"
#include "picker/picker.h"
#include "platform/box_glyphs.h"
#include "platform/char_case.h"
#include "platform/dos_files.h"
#include "platform/machine.h"
#include "platform/scan_codes.h"
#include "screen/dos_services.h"
#include "screen/file_names.h"
#include "screen/key_queue.h"
#include "screen/video_transfer.h"

namespace brim {
namespace {

// Box geometry. The columns are those of an 80-column screen; a wider one
// keeps the box as far from its right edge. The rows are those of a
// 25-row screen, and a taller one keeps them.
constexpr int BOX_TOP = 4;
constexpr int BOX_LEFT = 60;
constexpr int BOX_WIDTH = 18;
constexpr int INTERIOR_WIDTH = BOX_WIDTH - 2;
constexpr int PAGE_ROWS = 20;
constexpr int ENTRY_COLUMN = 63;
constexpr int UP_MARK_COLUMN = 75;
constexpr int DOWN_MARK_COLUMN = 76;
constexpr int WAIT_COLUMN = 61;
constexpr const char* WAIT_TEXT = " Wait...";

// The names must fit a 32,767-byte buffer of 12-byte names; whole pages of
// 20 only.
constexpr size_t BATCH_LIMIT = 2720;
// Normal files and directories; hidden and system entries are left out.
constexpr uint8_t SEARCH_ATTRIBUTES = 0x90;

constexpr uint8_t KEY_ENTER = 0x0D;
constexpr uint8_t KEY_ESC = 0x1B;

struct PickerEntry {
  std::string name;  // padded to the entry width
  uint8_t attribute = 0;
};

struct Batch {
  std::vector<PickerEntry> entries;
  // 0, the DOS code that ended the search, or the negated message number of
  // a failure DOS reports as a critical error.
  int16_t result = 0;
  bool moreOnDisk = false;  // the batch filled up before the search ended
};

int cellOf(const Editor& ed, int row, int col) {
  const int shift = ed.screen.display.screenColumns - VIDEO_PITCH;
  return (row - 1) * ed.machine.videoColumns() + (col + shift - 1);
}

void putCells(Editor& ed, int row, int col, const std::string& chars, uint8_t attr) {
  const int n = static_cast<int>(chars.size());
  fastWriteCells(ed.machine, n, chars, std::string(chars.size(), static_cast<char>(attr)), 0, cellOf(ed, row, col));
}

bool isDirectory(const PickerEntry& e) { return (e.attribute & ATTR_DIRECTORY) != 0; }

// The small letter of a capital, for the letters char_case.h pairs up.
uint8_t lowerCaseChar(uint8_t c) {
  if (c >= 'A' && c <= 'Z') return static_cast<uint8_t>(c + 0x20);
  if (c >= 0x80) {
    for (int b = 0x80; b <= 0xFF; ++b) {
      if (b != c && upperCaseChar(static_cast<uint8_t>(b)) == c) return static_cast<uint8_t>(b);
    }
  }
  return c;
}

int16_t searchResult(Editor& ed, int16_t dosCode) {
  if (!isCriticalDosError(dosCode)) {
    setLastError(ed, Msg::None);
    return dosCode;
  }
  setFileError(ed, dosCode);
  return static_cast<int16_t>(-messageNumber(ed.control.lastError));
}

void takeFoundEntry(Editor& ed, Batch& batch) {
  std::string record;
  copyFindRecord(ed, record, FindRecord::SIZE);
  std::string name = record.substr(FindRecord::NAME_OFFSET);
  name = name.substr(0, name.find('\0'));
  if (name == ".") return;
  PickerEntry e;
  e.attribute = static_cast<uint8_t>(record[FindRecord::ATTR_OFFSET]);
  for (char& c : name) {
    const auto b = static_cast<uint8_t>(c);
    c = static_cast<char>(isDirectory(e) ? upperCaseChar(b) : lowerCaseChar(b));
  }
  name.resize(static_cast<size_t>(ed.picker.entryWidth), ' ');
  e.name = name;
  batch.entries.push_back(e);
}

// Directories to the front in the order they were found: each directory is
// exchanged with the first non-directory at or after a position that only
// ever moves forward. The files keep their order except for these
// exchanges.
void directoriesFirst(std::vector<PickerEntry>& entries) {
  const size_t n = entries.size();
  size_t pos = 0;
  for (size_t i = 0; i < n; ++i) {
    if (!isDirectory(entries[i])) continue;
    while (pos + 1 < n && isDirectory(entries[pos])) ++pos;
    if (pos < i) std::swap(entries[pos], entries[i]);
  }
}

void loadBatch(Editor& ed, const std::string& pattern, Batch& batch) {
  batch.entries.reserve(BATCH_LIMIT);
  int16_t code = findFirst(ed, pattern, SEARCH_ATTRIBUTES);
  while (code == 0 && batch.entries.size() < BATCH_LIMIT) {
    takeFoundEntry(ed, batch);
    code = findNext(ed);
  }
  // A search that still answers with an entry nobody took has more on disk.
  batch.moreOnDisk = code == 0;
  batch.result = searchResult(ed, code);
  directoriesFirst(batch.entries);
}

std::string errorText(int16_t result) {
  std::string text;
  switch (result) {
    case DOS_FILE_NOT_FOUND:
    case DOS_NO_MORE_FILES: text = "<No file>"; break;
    case DOS_PATH_NOT_FOUND: text = "<Bad path>"; break;
    case DOS_INVALID_DRIVE: text = "<No device>"; break;
    case -messageNumber(Msg::DiskNotReady): text = "<Chk drive>"; break;
    case -messageNumber(Msg::MediaError): text = "<Disk error>"; break;
    default: {
      const std::string digits = std::to_string(result);
      text = "<Error" + (result >= 0 ? " " + digits : digits) + ">";
      break;
    }
  }
  return text;
}

// The rows the box takes on the screen.
struct BoxRows {
  int top = BOX_TOP;
  int pageRows = PAGE_ROWS;
  int height() const { return pageRows + 2; }
  int firstEntryRow() const { return top + 1; }
  // The page marks share the last page row with its entry.
  int markRow() const { return top + pageRows; }
};

// On fewer than 25 rows the page shrinks until the bottom border is on
// the last row. Below 6 rows even one entry does not fit under row 4, so
// the box moves up, as far as row 2 of a 4-row screen: row 1 shows the
// question the box answers and is never covered.
BoxRows boxRowsFor(int screenRows) {
  BoxRows box;
  box.top = std::clamp(screenRows - 2, 2, BOX_TOP);
  box.pageRows = std::clamp(screenRows - box.top - 1, 1, PAGE_ROWS);
  return box;
}

struct ListView {
  BoxRows box;
  size_t pageStart = 0;
  size_t row = 0;  // highlighted row of the page, from 0
  size_t pageRows() const { return static_cast<size_t>(box.pageRows); }
};

size_t entriesOnPage(const Batch& b, const ListView& v) {
  return std::min<size_t>(v.pageRows(), b.entries.size() - v.pageStart);
}

bool upMarkShown(const ListView& v) { return v.pageStart > 0; }

bool downMarkShown(const Batch& b, const ListView& v) {
  return v.pageStart + v.pageRows() < b.entries.size() || b.moreOnDisk;
}

void drawEntry(Editor& ed, const Batch& b, const ListView& v, size_t row, uint8_t attr) {
  putCells(ed, v.box.firstEntryRow() + static_cast<int>(row), ENTRY_COLUMN, b.entries[v.pageStart + row].name, attr);
}

void drawMarks(Editor& ed, const Batch& b, const ListView& v) {
  const uint8_t attr = ed.picker.markAttr;
  const int row = v.box.markRow();
  putCells(ed, row, UP_MARK_COLUMN, std::string(1, upMarkShown(v) ? glyph::UP_ARROW : ' '), attr);
  putCells(ed, row, DOWN_MARK_COLUMN, std::string(1, downMarkShown(b, v) ? glyph::DOWN_ARROW : ' '), attr);
}

void drawPage(Editor& ed, const Batch& b, const ListView& v) {
  const PickerState& p = ed.picker;
  const std::string blanks(INTERIOR_WIDTH, ' ');
  for (int r = 0; r < v.box.pageRows; ++r) putCells(ed, v.box.firstEntryRow() + r, BOX_LEFT + 1, blanks, p.boxAttr);
  if (b.entries.empty()) {
    std::string text = errorText(b.result);
    text.resize(static_cast<size_t>(p.entryWidth), ' ');
    putCells(ed, v.box.firstEntryRow(), ENTRY_COLUMN, text, p.boxAttr);
    drawMarks(ed, b, v);
    return;
  }
  const size_t shown = entriesOnPage(b, v);
  for (size_t r = 0; r < shown; ++r) drawEntry(ed, b, v, r, p.boxAttr);
  drawMarks(ed, b, v);
  drawEntry(ed, b, v, v.row, p.highlightAttr);
}

void turnPage(Editor& ed, const Batch& b, ListView& v, bool forward) {
  // The mark of the direction of travel stands out while the page changes.
  if (forward) {
    putCells(ed, v.box.markRow(), DOWN_MARK_COLUMN, std::string(1, glyph::DOWN_ARROW), ed.picker.waitAttr);
    v.pageStart += v.pageRows();
  } else {
    putCells(ed, v.box.markRow(), UP_MARK_COLUMN, std::string(1, glyph::UP_ARROW), ed.picker.waitAttr);
    v.pageStart -= v.pageRows();
  }
  v.row = std::min(v.row, entriesOnPage(b, v) - 1);
  drawPage(ed, b, v);
}

void moveHighlight(Editor& ed, const Batch& b, ListView& v, size_t row) {
  if (row == v.row) return;
  drawEntry(ed, b, v, v.row, ed.picker.boxAttr);
  v.row = row;
  drawEntry(ed, b, v, v.row, ed.picker.highlightAttr);
}

// One extended key in a list that shows entries.
void listKey(Editor& ed, const Batch& b, ListView& v, uint8_t scan) {
  const size_t last = entriesOnPage(b, v) - 1;
  switch (scan) {
    case scan::UP:
      if (v.row > 0) moveHighlight(ed, b, v, v.row - 1);
      break;
    case scan::DOWN:
      if (v.row < last) moveHighlight(ed, b, v, v.row + 1);
      break;
    case scan::HOME: moveHighlight(ed, b, v, 0); break;
    case scan::END: moveHighlight(ed, b, v, last); break;
    case scan::LEFT:
    case scan::RIGHT:
      // A whole column to the side, wrapping within the page: with a single
      // column that is the entry already highlighted.
      break;
    case scan::PGDN:
      if (downMarkShown(b, v) && v.pageStart + v.pageRows() < b.entries.size()) turnPage(ed, b, v, true);
      break;
    case scan::PGUP:
      if (upMarkShown(v)) turnPage(ed, b, v, false);
      break;
    default: break;
  }
}

void drawBox(Editor& ed, const BoxRows& box) {
  const uint8_t attr = ed.picker.boxAttr;
  const std::string line(INTERIOR_WIDTH, glyph::HORIZONTAL);
  const std::string side = glyph::VERTICAL + std::string(INTERIOR_WIDTH, ' ') + glyph::VERTICAL;
  const int bottom = box.top + box.height() - 1;
  putCells(ed, box.top, BOX_LEFT, glyph::TOP_LEFT + line + glyph::TOP_RIGHT, attr);
  for (int r = box.top + 1; r < bottom; ++r) putCells(ed, r, BOX_LEFT, side, attr);
  putCells(ed, bottom, BOX_LEFT, glyph::BOTTOM_LEFT + line + glyph::BOTTOM_RIGHT, attr);
}

}  // namespace

void listDirectory(Editor& ed, const std::string& pattern, uint8_t& key, std::string& entry, int& attribute) {
  std::string search = pattern;
  trimBlanks(search);
  if (search.empty() || search.back() == ':' || search.back() == '\\' || search.back() == '/') search += "*.*";

  ListView view;
  view.box = boxRowsFor(ed.screen.display.screenRows);
  const BoxRows& box = view.box;
  const size_t cells = static_cast<size_t>(box.height() * BOX_WIDTH);
  std::string savedChars(cells, ' ');
  std::string savedAttrs(cells, '\0');
  for (int r = 0; r < box.height(); ++r) {
    fastReadCells(ed.machine, BOX_WIDTH, savedChars, savedAttrs, r * BOX_WIDTH, cellOf(ed, box.top + r, BOX_LEFT));
  }
  drawBox(ed, box);
  putCells(ed, box.firstEntryRow(), WAIT_COLUMN, WAIT_TEXT, ed.picker.waitAttr);

  Batch batch;
  loadBatch(ed, search, batch);
  drawPage(ed, batch, view);

  key = KEY_ESC;
  entry.clear();
  attribute = 0;
  for (;;) {
    // Straight from the keyboard: the abort key means nothing here.
    const std::string k = readKeyDirect(ed);
    if (k.empty()) {
      if (!waitForKey(ed)) break;  // no key can come any more: as Esc
      continue;
    }
    const auto first = static_cast<uint8_t>(k[0]);
    if (first == KEY_ESC) break;
    if (batch.entries.empty()) continue;  // an error text: nothing to pick
    if (first == KEY_ENTER) {
      const PickerEntry& picked = batch.entries[view.pageStart + view.row];
      key = KEY_ENTER;
      entry = picked.name;
      attribute = picked.attribute;
      break;
    }
    if (first == 0 && k.size() == 2) listKey(ed, batch, view, static_cast<uint8_t>(k[1]));
  }

  for (int r = 0; r < box.height(); ++r) {
    fastWriteCells(ed.machine, BOX_WIDTH, savedChars, savedAttrs, r * BOX_WIDTH, cellOf(ed, box.top + r, BOX_LEFT));
  }
}

}  // namespace brim
