// Typing works on the current window's cursor line through the line
// operations, so the cursors of other windows on the same text and the
// block ends move with the characters they stand behind.
#include "edit/typing.h"

#include <algorithm>
#include <string>

#include "core/control.h"
#include "core/editor.h"
#include "core/msg.h"
#include "edit/cursor_movement.h"
#include "edit/deletion.h"
#include "edit/typed_characters.h"
#include "prompt/messages.h"
#include "prompt/prompt_line.h"
#include "prompt/sequence_key.h"
#include "screen/cursor.h"
#include "text/line_ops.h"
#include "text/line_references.h"
#include "text/line_store.h"
#include "window/display.h"
#include "window/views.h"
#include "window/window_records.h"
#include "window/window_view.h"

namespace brim {
namespace {

constexpr uint8_t BLANK = 0x20;
constexpr int MAX_CURSOR_COL = MAX_LINE_LENGTH + 1;
constexpr const char* CONTROL_CHAR_QUESTION = "<Insert control character>";

WindowSlot current(const Editor& ed) { return ed.window.currentWindow; }

// Past the right margin: move the word holding the cursor to a new line.
// The typed character stands at cursorCol - 1.
void wrapWord(Editor& ed) {
  const WindowState& ws = ed.window;
  const WindowSlot w = current(ed);
  const LineHandle line = ws.cursorLine[w];
  const int left = ws.leftMargin[w];
  const int textEnd = std::max(trimmedLength(ed, line), left);

  // The blanks of the line's indentation are no break point: a word that
  // reaches back to them is one too long for the margins.
  const int lowest = std::max(left, firstNonBlank(ed, line, 1));
  int p = ws.cursorCol[w] - 1;
  while (p > lowest && lineChar(ed, line, p) != BLANK) --p;
  if (lineChar(ed, line, p) != BLANK) {
    deleteCharLeft(ed);
    showMessage(ed, Msg::WordTooLong);
    return;
  }
  // A blank typed with only blanks behind it splits nothing: the line stays
  // as it is, unindented.
  if (textEnd < p) return;
  if (!splitLineAt(ed, line, p + 1, true)) {
    deleteCharLeft(ed);
    showMessage(ed, Msg::LineCannotGrow);
    return;
  }
  // The split carried the cursor into the new line.
  indentNewLine(ed, ws.cursorLine[w]);
  setLeftColumn(ed, ws.currentWindow, 1);
  followCursorHorizontally(ed);
  resyncViews(ed);
}

}  // namespace

void typeCharacter(Editor& ed, uint8_t code) {
  const WindowState& ws = ed.window;
  const WindowSlot w = current(ed);
  if (ws.cursorCol[w] > MAX_LINE_LENGTH) {
    showMessage(ed, Msg::LineTooLong);
    return;
  }
  markModified(ed, ws.currentWindow);

  const int lastColumn = ed.screen.display.lastColumn;
  if (ws.cursorCol[w] < ws.leftColumn[w]) setLeftColumn(ed, ws.currentWindow, ws.cursorCol[w]);
  if (ws.cursorCol[w] > ws.leftColumn[w] + lastColumn - 2) followCursorHorizontally(ed);

  const LineHandle line = ws.cursorLine[w];
  const int col = ws.cursorCol[w];
  const int len = lineLength(ed, line);
  if (ws.insertMode[w]) {
    // A line that ends in a blank keeps its length: the shifted text pushes
    // that blank out.
    int need = col;
    if (len >= col && lineChar(ed, line, len) != BLANK) need = len + 1;
    if (need > len && !extendLine(ed, line, need)) {
      showMessage(ed, Msg::LineCannotGrow);
      return;
    }
    copySpan(ed, line, line, col, col + 1, MAX_LINE_LENGTH, false);
    setCursorColumn(ed, ws.currentWindow, col);
  } else if (len < col && !extendLine(ed, line, col)) {
    showMessage(ed, Msg::LineCannotGrow);
    return;
  }
  putLineChar(ed, code, line, col);
  setCursorColumn(ed, ws.currentWindow, col + 1);

  const ControlState& c = ed.control;
  if (ws.wrapMode[w] && c.marginReleaseLine == NO_LINE && ws.cursorCol[w] > ws.rightMargin[w] + 1) {
    wrapWord(ed);
    // The display puts the hardware cursor wherever the wrap left it.
    requestCursorPlacing(ed);
    return;
  }
  // The typed character shows at once; drawing its row through the shadow
  // screen keeps the shadow true to what the screen shows.
  const int row = ws.topRow[w] + ws.cursorRow[w];
  drawTextRow(ed, ws.currentWindow, line, row);
  const int screenCol = ws.cursorCol[w] - ws.leftColumn[w] + 1;
  if (screenCol >= 1 && screenCol <= ed.screen.display.screenColumns) {
    placeCursor(ed, row, screenCol, 1);
  } else {
    requestCursorPlacing(ed);
  }
}

void indentNewLine(Editor& ed, LineHandle h) {
  const WindowState& ws = ed.window;
  const WindowSlot w = current(ed);
  int k = ws.leftMargin[w];
  if (ws.indentMode[w]) {
    const LineHandle above = prevLine(ed, h);
    if (above == NO_LINE) return;
    k = firstNonBlank(ed, above, 1);
    if (k == 0) k = 1;
  }
  if (k <= 1) return;
  if (!extendLine(ed, h, lineLength(ed, h) + k - 1)) {
    showMessage(ed, Msg::LineCannotGrow);
    return;
  }
  copySpan(ed, h, h, 1, k, MAX_LINE_LENGTH, false);
  putLinePart(ed, std::string(static_cast<size_t>(k - 1), ' '), h, 1, 1, k - 1);
}

void insertTab(Editor& ed) {
  const WindowState& ws = ed.window;
  const WindowSlot w = current(ed);
  const int width = ed.edit.tabWidth;
  if (width < 1) return;
  const int col = ws.cursorCol[w];
  int stop = 1;
  while (stop <= col && stop <= MAX_LINE_LENGTH) stop += width;
  if (stop > MAX_LINE_LENGTH) stop = MAX_CURSOR_COL;

  const LineHandle line = ws.cursorLine[w];
  const int len = lineLength(ed, line);
  if (!ws.insertMode[w] || len < col) {
    setCursorColumn(ed, ws.currentWindow, stop);
    return;
  }
  const int gap = stop - col;
  if (!extendLine(ed, line, len + gap)) {
    showMessage(ed, Msg::LineCannotGrow);
    return;
  }
  markModified(ed, ws.currentWindow);
  copySpan(ed, line, line, col, stop, MAX_LINE_LENGTH, false);
  putLinePart(ed, std::string(static_cast<size_t>(gap), ' '), line, 1, col, gap);
  setCursorColumn(ed, ws.currentWindow, stop);
}

void insertControlChar(Editor& ed) {
  clearPrompt(ed);
  writePrompt(ed, CONTROL_CHAR_QUESTION);
  // Letters fold to their control codes; an extended key or the abort key
  // gives FFh, which types nothing.
  const uint8_t code = readSequenceKey(ed);
  clearPrompt(ed);
  // A letter above 7Fh goes in as the text keeps its letters.
  if (code != NO_KEY) typeKeyCharacter(ed, code);
}

void toggleInsert(Editor& ed) {
  setInsertMode(ed, ed.window.currentWindow, !ed.window.insertMode[current(ed)]);
  // The hardware cursor's shape shows the mode.
  requestCursorPlacing(ed);
}

void toggleIndent(Editor& ed) { setIndentMode(ed, ed.window.currentWindow, !ed.window.indentMode[current(ed)]); }

void toggleWrap(Editor& ed) { setWrapMode(ed, ed.window.currentWindow, !ed.window.wrapMode[current(ed)]); }

void toggleMarginRelease(Editor& ed) {
  if (ed.control.marginReleaseLine == NO_LINE) {
    setMarginRelease(ed, ed.window.currentWindow, ed.window.cursorLine[current(ed)]);
  } else {
    endMarginRelease(ed);
  }
}

}  // namespace brim
