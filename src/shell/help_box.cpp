// The cells under the box are saved before it is drawn and put back when
// it closes, so nothing else has to redraw. Keys come straight from the
// keyboard, as in the list box: the abort key means nothing here.
#include "shell/help_box.h"

#include <algorithm>
#include <string>

#include "core/control.h"
#include "core/editor.h"
#include "core/msg.h"
#include "platform/box_glyphs.h"
#include "platform/machine.h"
#include "platform/scan_codes.h"
#include "prompt/messages.h"
#include "screen/cursor.h"
#include "screen/key_queue.h"
#include "screen/video_transfer.h"

namespace brim {
namespace {

constexpr int BOX_TOP = 4;
constexpr int BOX_LEFT = 5;
constexpr int BOX_WIDTH = 72;
constexpr int INTERIOR_WIDTH = BOX_WIDTH - 2;
// Border, a blank row, the lines, a blank row, border.
constexpr int BOX_HEIGHT = HELP_LINES + 4;
constexpr int TEXT_COLUMN = BOX_LEFT + 2;
constexpr int TEXT_WIDTH = INTERIOR_WIDTH - 2;
constexpr int MARK_COLUMN = BOX_LEFT + BOX_WIDTH - 3;

constexpr uint8_t KEY_ESC = 0x1B;

int cellOf(int row, int col) { return (row - 1) * VIDEO_PITCH + (col - 1); }

void putCells(Editor& ed, int row, int col, const std::string& chars, uint8_t attr) {
  fastWriteCells(ed.machine, static_cast<int>(chars.size()), chars, std::string(chars.size(), static_cast<char>(attr)),
                 0, cellOf(row, col));
}

// A text cut or padded to width.
std::string fitted(std::string text, int width) {
  text.resize(static_cast<size_t>(width), ' ');
  return text;
}

// A border row: corners, line, and text set into it after two line
// characters.
std::string border(char left, char right, const std::string& text) {
  std::string row = left + std::string(INTERIOR_WIDTH, glyph::HORIZONTAL) + right;
  if (!text.empty()) {
    const std::string shown = " " + text.substr(0, static_cast<size_t>(INTERIOR_WIDTH - 6)) + " ";
    row.replace(2, shown.size(), shown);
  }
  return row;
}

// A message's text without the blanks that separate it from its number.
std::string helpText(Editor& ed, int number) {
  std::string text;
  lookupMessage(ed, number, text);
  text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
  return text;
}

void drawFamily(Editor& ed, int family) {
  const uint8_t attr = ed.picker.boxAttr;
  const std::string title = helpText(ed, helpMessageNumber(family, 0));
  const std::string footer = helpText(ed, messageNumber(Msg::HelpFooter)) + "  " + std::to_string(family) + "/" +
                             std::to_string(HELP_FAMILIES);

  putCells(ed, BOX_TOP, BOX_LEFT, border(glyph::TOP_LEFT, glyph::TOP_RIGHT, ""), attr);
  // The family's name stands out in the top border, as a highlight does.
  putCells(ed, BOX_TOP, BOX_LEFT + 2, " " + title.substr(0, static_cast<size_t>(INTERIOR_WIDTH - 6)) + " ",
           ed.picker.highlightAttr);
  const std::string blankRow = glyph::VERTICAL + std::string(INTERIOR_WIDTH, ' ') + glyph::VERTICAL;
  for (int r = BOX_TOP + 1; r < BOX_TOP + BOX_HEIGHT - 1; ++r) putCells(ed, r, BOX_LEFT, blankRow, attr);
  for (int line = 1; line <= HELP_LINES; ++line) {
    // Lines keep their own indentation: only the separating blank goes. A
    // family needs only the lines it has; the others stay blank.
    const int number = helpMessageNumber(family, line);
    std::string text;
    lookupMessage(ed, number, text);
    if (text == notFoundText(number)) text.clear();
    if (!text.empty() && text[0] == ' ') text.erase(0, 1);
    putCells(ed, BOX_TOP + 1 + line, TEXT_COLUMN, fitted(text, TEXT_WIDTH), attr);
  }
  putCells(ed, BOX_TOP + BOX_HEIGHT - 1, BOX_LEFT, border(glyph::BOTTOM_LEFT, glyph::BOTTOM_RIGHT, footer), attr);
  // The page marks, as in the list box: more screens before and after.
  putCells(ed, BOX_TOP + BOX_HEIGHT - 1, MARK_COLUMN,
           std::string(1, family > 1 ? glyph::UP_ARROW : glyph::HORIZONTAL) +
               (family < HELP_FAMILIES ? glyph::DOWN_ARROW : glyph::HORIZONTAL),
           ed.picker.markAttr);
}

}  // namespace

int helpMessageNumber(int family, int line) { return HELP_FIRST_MESSAGE + 10 * (family - 1) + line; }

void showHelp(Editor& ed) {
  const size_t cells = static_cast<size_t>(BOX_HEIGHT * BOX_WIDTH);
  std::string savedChars(cells, ' ');
  std::string savedAttrs(cells, '\0');
  for (int r = 0; r < BOX_HEIGHT; ++r) {
    fastReadCells(ed.machine, BOX_WIDTH, savedChars, savedAttrs, r * BOX_WIDTH, cellOf(BOX_TOP + r, BOX_LEFT));
  }
  placeCursor(ed, -1, -1, 0);
  int family = 1;
  drawFamily(ed, family);
  for (;;) {
    const std::string k = readKeyDirect(ed);
    if (k.empty()) {
      if (!waitForKey(ed)) break;  // no key can come any more: as Esc
      continue;
    }
    if (k.size() == 1 && static_cast<uint8_t>(k[0]) == KEY_ESC) break;
    if (k.size() != 2 || k[0] != '\0') continue;
    const auto scan = static_cast<uint8_t>(k[1]);
    if (scan == scan::F1) break;
    const int next = scan == scan::PGDN   ? std::min(family + 1, HELP_FAMILIES)
                     : scan == scan::PGUP ? std::max(family - 1, 1)
                                          : family;
    if (next != family) {
      family = next;
      drawFamily(ed, family);
    }
  }
  for (int r = 0; r < BOX_HEIGHT; ++r) {
    fastWriteCells(ed.machine, BOX_WIDTH, savedChars, savedAttrs, r * BOX_WIDTH, cellOf(BOX_TOP + r, BOX_LEFT));
  }
  requestCursorPlacing(ed);
}

}  // namespace brim
