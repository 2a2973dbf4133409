// The cells under the box are saved before it is drawn and put back when
// it closes, so nothing else has to redraw. Keys come straight from the
// keyboard, as in the list box: the abort key means nothing here. The box
// is laid out for the screen it opens on; a resize of the display is taken
// between commands only, after it closes.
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
constexpr int TEXT_COLUMN = BOX_LEFT + 2;
constexpr int TEXT_WIDTH = INTERIOR_WIDTH - 2;
constexpr int MARK_COLUMN = BOX_LEFT + BOX_WIDTH - 3;

constexpr uint8_t KEY_ESC = 0x1B;

// The rows the box takes. With room it is border, a blank row, a family's
// lines, a blank row, border. On a shorter screen (a /W terminal) the
// blank rows go first, then the family is shown a part at a time; below
// 6 rows the box moves up as the list box does, never over row 1.
struct HelpRows {
  int top = BOX_TOP;
  int margin = 1;  // blank rows above and below the lines
  int linesShown = HELP_LINES;
  int height() const { return linesShown + 2 * margin + 2; }
  int bottom() const { return top + height() - 1; }
};

HelpRows helpRowsFor(int screenRows) {
  HelpRows box;
  box.top = std::clamp(screenRows - 2, 2, BOX_TOP);
  const int interior = screenRows - box.top - 1;
  if (interior < HELP_LINES + 2) {
    box.margin = 0;
    box.linesShown = std::clamp(interior, 1, HELP_LINES);
  }
  return box;
}

// What the box shows: a family, from one of its lines on.
struct HelpPage {
  int family = 1;
  int firstLine = 1;
};

int cellOf(const Editor& ed, int row, int col) { return (row - 1) * ed.machine.videoColumns() + (col - 1); }

void putCells(Editor& ed, int row, int col, const std::string& chars, uint8_t attr) {
  fastWriteCells(ed.machine, static_cast<int>(chars.size()), chars, std::string(chars.size(), static_cast<char>(attr)),
                 0, cellOf(ed, row, col));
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

// A line as the box shows it: blank when the message file lacks it. Lines
// keep their own indentation: only the separating blank goes.
std::string helpLine(Editor& ed, int family, int line) {
  const int number = helpMessageNumber(family, line);
  std::string text;
  lookupMessage(ed, number, text);
  if (text == notFoundText(number)) text.clear();
  if (!text.empty() && text[0] == ' ') text.erase(0, 1);
  return text;
}

// A family needs only the lines it has: the last one it has ends it, and
// the pages stop there.
int familyLength(Editor& ed, int family) {
  for (int line = HELP_LINES; line > 1; --line) {
    if (!helpLine(ed, family, line).empty()) return line;
  }
  return 1;
}

bool lastPageOfFamily(Editor& ed, const HelpRows& box, const HelpPage& page) {
  return page.firstLine + box.linesShown > familyLength(ed, page.family);
}

// PgDn and PgUp turn by the lines shown, from one family into the next.
HelpPage turned(Editor& ed, const HelpRows& box, HelpPage page, bool forward) {
  if (forward) {
    if (!lastPageOfFamily(ed, box, page)) {
      page.firstLine += box.linesShown;
    } else if (page.family < HELP_FAMILIES) {
      page = {page.family + 1, 1};
    }
  } else if (page.firstLine > 1) {
    page.firstLine -= box.linesShown;
  } else if (page.family > 1) {
    page.family -= 1;
    page.firstLine = 1 + (familyLength(ed, page.family) - 1) / box.linesShown * box.linesShown;
  }
  return page;
}

void drawPage(Editor& ed, const HelpRows& box, const HelpPage& page) {
  const uint8_t attr = ed.picker.boxAttr;
  const int family = page.family;
  const std::string title = helpText(ed, helpMessageNumber(family, 0));
  const std::string footer = helpText(ed, messageNumber(Msg::HelpFooter)) + "  " + std::to_string(family) + "/" +
                             std::to_string(HELP_FAMILIES);

  putCells(ed, box.top, BOX_LEFT, border(glyph::TOP_LEFT, glyph::TOP_RIGHT, ""), attr);
  // The family's name stands out in the top border, as a highlight does.
  putCells(ed, box.top, BOX_LEFT + 2, " " + title.substr(0, static_cast<size_t>(INTERIOR_WIDTH - 6)) + " ",
           ed.picker.highlightAttr);
  const std::string blankRow = glyph::VERTICAL + std::string(INTERIOR_WIDTH, ' ') + glyph::VERTICAL;
  for (int r = box.top + 1; r < box.bottom(); ++r) putCells(ed, r, BOX_LEFT, blankRow, attr);
  for (int k = 0; k < box.linesShown; ++k) {
    const int line = page.firstLine + k;
    if (line > HELP_LINES) break;
    putCells(ed, box.top + 1 + box.margin + k, TEXT_COLUMN, fitted(helpLine(ed, family, line), TEXT_WIDTH), attr);
  }
  putCells(ed, box.bottom(), BOX_LEFT, border(glyph::BOTTOM_LEFT, glyph::BOTTOM_RIGHT, footer), attr);
  // The page marks, as in the list box: more to see before and after.
  const bool before = family > 1 || page.firstLine > 1;
  const bool after = family < HELP_FAMILIES || !lastPageOfFamily(ed, box, page);
  putCells(
      ed, box.bottom(), MARK_COLUMN,
      std::string(1, before ? glyph::UP_ARROW : glyph::HORIZONTAL) + (after ? glyph::DOWN_ARROW : glyph::HORIZONTAL),
      ed.picker.markAttr);
}

}  // namespace

int helpMessageNumber(int family, int line) { return HELP_FIRST_MESSAGE + 10 * (family - 1) + line; }

void showHelp(Editor& ed) {
  const HelpRows box = helpRowsFor(ed.screen.display.screenRows);
  const size_t cells = static_cast<size_t>(box.height() * BOX_WIDTH);
  std::string savedChars(cells, ' ');
  std::string savedAttrs(cells, '\0');
  for (int r = 0; r < box.height(); ++r) {
    fastReadCells(ed.machine, BOX_WIDTH, savedChars, savedAttrs, r * BOX_WIDTH, cellOf(ed, box.top + r, BOX_LEFT));
  }
  placeCursor(ed, -1, -1, 0);
  HelpPage page;
  drawPage(ed, box, page);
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
    if (scan != scan::PGDN && scan != scan::PGUP) continue;
    const HelpPage next = turned(ed, box, page, scan == scan::PGDN);
    if (next.family != page.family || next.firstLine != page.firstLine) {
      page = next;
      drawPage(ed, box, page);
    }
  }
  for (int r = 0; r < box.height(); ++r) {
    fastWriteCells(ed.machine, BOX_WIDTH, savedChars, savedAttrs, r * BOX_WIDTH, cellOf(ed, box.top + r, BOX_LEFT));
  }
  requestCursorPlacing(ed);
}

}  // namespace brim
