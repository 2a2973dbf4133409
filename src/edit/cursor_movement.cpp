// Every command here moves the current window's cursor and, where the
// cursor would leave the window, its view; the text stays as it is (except
// that wordRight trims the line it starts on). Each keeps the window
// invariant: cursorLine lies cursorRow - 1 lines below topLine, and
// 1 <= cursorRow <= textHeight.
//
// Only cursorUp, cursorDown, scrollUp and scrollDown shift the screen rows
// themselves; the other commands leave the rows to the display's pass after
// the command.
#include "edit/cursor_movement.h"

#include <algorithm>
#include <cstddef>

#include "core/editor.h"
#include "text/line_ops.h"
#include "text/line_store.h"
#include "window/display.h"
#include "window/window_records.h"

namespace brim {
namespace {

constexpr uint8_t BLANK = 0x20;
constexpr int MAX_CURSOR_COL = MAX_LINE_LENGTH + 1;

// The current window's cursor and view fields, by reference.
struct View {
  explicit View(Editor& ed)
      : w(static_cast<size_t>(ed.window.currentWindow)),
        topLine(ed.window.topLine[w]),
        cursorLine(ed.window.cursorLine[w]),
        cursorRow(ed.window.cursorRow[w]),
        cursorCol(ed.window.cursorCol[w]),
        cursorLineNo(ed.window.cursorLineNo[w]),
        leftColumn(ed.window.leftColumn[w]),
        height(textHeight(ed.window, ed.window.currentWindow)) {}
  size_t w;
  LineHandle& topLine;
  LineHandle& cursorLine;
  int16_t& cursorRow;
  int16_t& cursorCol;
  int32_t& cursorLineNo;
  int16_t& leftColumn;
  int height;
};

bool isBlankAt(Editor& ed, LineHandle h, int col) { return lineChar(ed, h, col) == BLANK; }

// To the previous line as cursorLeft and wordLeft do: the view follows when
// the cursor was on the top row, and the display redraws the rows.
void stepToPreviousLine(Editor& ed, View& v) {
  v.cursorLine = prevLine(ed, v.cursorLine);
  --v.cursorLineNo;
  if (v.cursorRow == 1) {
    v.topLine = prevLine(ed, v.topLine);
  } else {
    --v.cursorRow;
  }
}

void toLineEnd(Editor& ed, View& v) { v.cursorCol = static_cast<int16_t>(trimmedLength(ed, v.cursorLine) + 1); }

void toWindowTop(Editor& ed, View& v) {
  while (v.cursorLine != v.topLine) {
    v.cursorLine = prevLine(ed, v.cursorLine);
    --v.cursorLineNo;
  }
  v.cursorRow = 1;
}

// Moves col left while the character there is (or is not) a blank; it may
// reach 0, which the caller's final step right corrects.
void skipLeft(Editor& ed, LineHandle h, int16_t& col, bool overBlanks) {
  while (col >= 1 && isBlankAt(ed, h, col) == overBlanks) --col;
}

}  // namespace

void cursorLeft(Editor& ed) {
  View v(ed);
  if (v.cursorCol > 1) {
    --v.cursorCol;
    if (v.leftColumn > v.cursorCol) v.leftColumn = v.cursorCol;
    return;
  }
  if (prevLine(ed, v.cursorLine) == NO_LINE) return;
  stepToPreviousLine(ed, v);
  toLineEnd(ed, v);
}

void cursorRight(Editor& ed) {
  View v(ed);
  if (v.cursorCol < MAX_CURSOR_COL) ++v.cursorCol;
}

void cursorUp(Editor& ed) {
  View v(ed);
  const LineHandle above = prevLine(ed, v.cursorLine);
  if (above == NO_LINE) return;
  v.cursorLine = above;
  --v.cursorLineNo;
  if (v.cursorRow == 1) {
    v.topLine = prevLine(ed, v.topLine);
    shiftRowsDown(ed);
  } else {
    --v.cursorRow;
  }
}

void cursorDown(Editor& ed) {
  View v(ed);
  const LineHandle below = nextLine(ed, v.cursorLine);
  if (below == NO_LINE) return;
  v.cursorLine = below;
  ++v.cursorLineNo;
  // The last two rows scroll instead, so a line of text stays visible below
  // the cursor.
  if (v.cursorRow >= v.height - 1) {
    v.topLine = nextLine(ed, v.topLine);
    shiftRowsUp(ed);
  } else {
    ++v.cursorRow;
  }
}

void pageUp(Editor& ed) {
  View v(ed);
  if (prevLine(ed, v.topLine) == NO_LINE) {
    v.cursorLine = v.topLine;
    v.cursorRow = 1;
    v.cursorLineNo = 1;
    return;
  }
  for (int i = 0; i < v.height - 1 && prevLine(ed, v.topLine) != NO_LINE; ++i) {
    v.topLine = prevLine(ed, v.topLine);
    v.cursorLine = prevLine(ed, v.cursorLine);
    --v.cursorLineNo;
  }
}

void pageDown(Editor& ed) {
  View v(ed);
  for (int i = 0; i < v.height - 1 && nextLine(ed, v.topLine) != NO_LINE; ++i) {
    v.topLine = nextLine(ed, v.topLine);
    const LineHandle below = nextLine(ed, v.cursorLine);
    if (below != NO_LINE) {
      v.cursorLine = below;
      ++v.cursorLineNo;
    } else {
      --v.cursorRow;  // already on the last line: it moves up with the view
    }
  }
}

void lineStart(Editor& ed) {
  View v(ed);
  v.cursorCol = 1;
}

void lineEnd(Editor& ed) {
  View v(ed);
  toLineEnd(ed, v);
}

void lineStartOrEnd(Editor& ed) {
  View v(ed);
  if (v.cursorCol == 1) {
    toLineEnd(ed, v);
  } else {
    v.cursorCol = 1;
  }
}

// Words are runs of anything but blanks.
void wordLeft(Editor& ed) {
  View v(ed);
  if (v.cursorCol == 1) {
    if (prevLine(ed, v.cursorLine) == NO_LINE) return;
    stepToPreviousLine(ed, v);
    toLineEnd(ed, v);
    return;
  }
  const LineHandle h = v.cursorLine;
  int16_t col = v.cursorCol;
  if (isBlankAt(ed, h, col)) {
    skipLeft(ed, h, col, true);
    skipLeft(ed, h, col, false);
  } else if (!isBlankAt(ed, h, col - 1)) {
    --col;  // inside a word: to its start
    skipLeft(ed, h, col, false);
  } else {
    --col;  // at the start of a word: to the start of the one before
    skipLeft(ed, h, col, true);
    skipLeft(ed, h, col, false);
  }
  v.cursorCol = static_cast<int16_t>(col + 1);
}

void wordRight(Editor& ed) {
  View v(ed);
  trimTrailingBlanks(ed, v.cursorLine);
  const int len = lineLength(ed, v.cursorLine);
  const bool blankUnder = v.cursorCol <= len && isBlankAt(ed, v.cursorLine, v.cursorCol);

  const LineHandle below = nextLine(ed, v.cursorLine);
  if (below == NO_LINE) {
    if (v.cursorCol == len && !blankUnder) v.cursorCol = static_cast<int16_t>(len + 1);
    if (v.cursorCol >= len) return;
  }
  if (v.cursorCol > len || (v.cursorCol == len && blankUnder)) {
    v.cursorLine = below;
    v.cursorCol = 1;
    ++v.cursorLineNo;
    if (v.cursorRow == v.height) {
      v.topLine = nextLine(ed, v.topLine);
    } else {
      ++v.cursorRow;
    }
    return;
  }
  while (v.cursorCol <= len && !isBlankAt(ed, v.cursorLine, v.cursorCol)) ++v.cursorCol;
  while (v.cursorCol < len && isBlankAt(ed, v.cursorLine, v.cursorCol)) ++v.cursorCol;
}

void scrollUp(Editor& ed) {
  View v(ed);
  const LineHandle above = prevLine(ed, v.topLine);
  if (above == NO_LINE) return;
  v.topLine = above;
  if (v.cursorRow >= v.height - 1) {
    v.cursorLine = prevLine(ed, v.cursorLine);
    --v.cursorLineNo;
  } else {
    ++v.cursorRow;
  }
  shiftRowsDown(ed);
}

void scrollDown(Editor& ed) {
  View v(ed);
  const LineHandle below = nextLine(ed, v.topLine);
  if (below == NO_LINE) return;
  v.topLine = below;
  if (v.cursorRow == 1) {
    v.cursorLine = below;
    ++v.cursorLineNo;
  } else {
    --v.cursorRow;
  }
  shiftRowsUp(ed);
}

void windowTop(Editor& ed) {
  View v(ed);
  toWindowTop(ed, v);
}

void windowBottom(Editor& ed) {
  View v(ed);
  toWindowTop(ed, v);
  while (v.cursorRow < v.height && nextLine(ed, v.cursorLine) != NO_LINE) {
    v.cursorLine = nextLine(ed, v.cursorLine);
    ++v.cursorRow;
    ++v.cursorLineNo;
  }
}

void textStart(Editor& ed) {
  View v(ed);
  while (prevLine(ed, v.topLine) != NO_LINE) v.topLine = prevLine(ed, v.topLine);
  v.cursorLine = v.topLine;
  v.cursorRow = 1;
  v.cursorCol = 1;
  v.leftColumn = 1;
  v.cursorLineNo = 1;
}

void textEnd(Editor& ed) {
  View v(ed);
  while (nextLine(ed, v.cursorLine) != NO_LINE) {
    v.cursorLine = nextLine(ed, v.cursorLine);
    ++v.cursorLineNo;
  }
  v.cursorCol = 1;
  v.leftColumn = 1;
  v.cursorRow = 1;
  v.topLine = v.cursorLine;
  // Fill the window above the last line when the text is long enough.
  while (v.cursorRow < v.height && prevLine(ed, v.topLine) != NO_LINE) {
    v.topLine = prevLine(ed, v.topLine);
    ++v.cursorRow;
  }
  toLineEnd(ed, v);
}

void bringCursorIntoView(Editor& ed) {
  View v(ed);
  bool shown = false;
  LineHandle h = v.topLine;
  for (int row = 1; row <= v.height && h != NO_LINE; ++row) {
    if (h == v.cursorLine) {
      v.cursorRow = static_cast<int16_t>(row);
      shown = true;
      break;
    }
    h = nextLine(ed, h);
  }
  if (!shown) {
    // Centre the cursor line, as far as the start of the text allows.
    v.topLine = v.cursorLine;
    v.cursorRow = 1;
    for (int i = 0; i < v.height / 2 && prevLine(ed, v.topLine) != NO_LINE; ++i) {
      v.topLine = prevLine(ed, v.topLine);
      ++v.cursorRow;
    }
  }

  const int last = ed.screen.display.lastColumn;
  if (v.cursorCol >= v.leftColumn + last || v.cursorCol < v.leftColumn) {
    const int left = v.cursorCol - last / 2;
    // A screen wider than the longest line never needs to scroll far.
    const int rightmost = std::max(1, MAX_LINE_LENGTH + 2 - last);
    v.leftColumn = static_cast<int16_t>(left < 1 ? 1 : std::min(left, rightmost));
  }
}

}  // namespace brim
