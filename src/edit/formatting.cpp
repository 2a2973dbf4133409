#include "edit/formatting.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "core/editor.h"
#include "core/msg.h"
#include "edit/deletion.h"
#include "prompt/messages.h"
#include "prompt/prompt_line.h"
#include "text/line_ops.h"
#include "text/line_references.h"
#include "text/line_store.h"
#include "window/display.h"
#include "window/window_records.h"
#include "window/window_view.h"

namespace brim {
namespace {

constexpr uint8_t BLANK = 0x20;

bool isSoftEnd(const Editor& ed, LineHandle h) { return (lineFlags(ed, h) & LineFlag::softEnd) != 0; }
bool blankAt(Editor& ed, LineHandle h, int col) { return lineChar(ed, h, col) == BLANK; }

// Put the text of h, which starts in column 1, at column start instead:
// the line grows by start - 1 and blanks fill the front. Cursors and
// block ends on the text move with it.
bool shiftTextRight(Editor& ed, LineHandle h, int start) {
  if (start <= 1) return true;
  if (!extendLine(ed, h, lineLength(ed, h) + start - 1)) return false;
  copySpan(ed, h, h, 1, start, MAX_LINE_LENGTH, false);
  putLinePart(ed, std::string(static_cast<size_t>(start - 1), ' '), h, 1, 1, start - 1);
  return true;
}

// Leading blanks go and every run of blanks inside the text shrinks to one.
// A blank line is left alone: deleteWordAt on its blank would join the next
// line into it whatever the line's end, and swallow the blank line that
// ends a paragraph.
void squeezeBlanks(Editor& ed, LineHandle h) {
  trimTrailingBlanks(ed, h);
  if (trimmedLength(ed, h) == 0) return;
  if (blankAt(ed, h, 1)) static_cast<void>(deleteWordAt(ed, h, 1));
  int col = 2;
  while (col <= trimmedLength(ed, h)) {
    if (blankAt(ed, h, col) && blankAt(ed, h, col - 1)) {
      static_cast<void>(deleteWordAt(ed, h, col));  // the rest of the run
    }
    ++col;
  }
}

enum class Step { fine, failed };

// Break h, whose text starts in column 1, at the last blank in columns
// 1 .. width; the blank begins the new, soft-joined line.
Step splitToWidth(Editor& ed, LineHandle h, int width) {
  int p = width;
  while (p >= 1 && !blankAt(ed, h, p)) --p;
  if (p < 1) {
    showMessage(ed, Msg::WordTooLong);
    return Step::failed;
  }
  if (!splitLineAt(ed, h, p, true)) {
    showMessage(ed, Msg::LineCannotGrow);
    return Step::failed;
  }
  return Step::fine;
}

// Words from the following lines of the paragraph move up behind the text
// of h, one blank apart, while they fit in width.
Step pullWordsUp(Editor& ed, LineHandle h, int width) {
  for (;;) {
    const LineHandle next = nextLine(ed, h);
    if (next == NO_LINE || !isSoftEnd(ed, h)) return Step::fine;
    const int used = trimmedLength(ed, h);
    // Where the pulled word begins: one blank behind the text, or column 1
    // of a line that has none.
    const int t = used == 0 ? 1 : used + 2;
    if (t > width) return Step::fine;
    const int room = width - t + 1;
    const int a = firstNonBlank(ed, next, 1);
    const int b = firstBlank(ed, next, a + 1);
    if (b - a > room) return Step::fine;
    if (a != 0 && firstNonBlank(ed, next, b) != 0 && !splitLineAt(ed, next, b, true)) {
      showMessage(ed, Msg::LineCannotGrow);
      return Step::failed;
    }
    // The word's leading blanks are left out of the join, and out of its
    // measure. The join's own refusal is shown; one that would pass the
    // line's limit is also a line that cannot take the word.
    if (const Msg refused = joinNextLineUnindented(ed, h, t, JoinPolicy::refuseLong); refused != Msg::None) {
      showMessage(ed, refused);
      if (refused != Msg::LineCannotGrow) showMessage(ed, Msg::LineCannotGrow);
      return Step::failed;
    }
  }
}

}  // namespace

void reformatParagraph(Editor& ed) {
  const WindowState& ws = ed.window;
  const WindowSlot w = ws.currentWindow;
  LineHandle line = ws.cursorLine[w];
  const int leftMargin = ws.leftMargin[w];
  const int rightMargin = ws.rightMargin[w];

  // A blank cursor line gives no indentation: its lines start in column 1.
  const int f = firstNonBlank(ed, line, 1);
  int firstStart = 0;
  int laterStart = 0;
  if (ws.indentMode[w]) {
    firstStart = laterStart = std::max(f, 1);
  } else {
    firstStart = std::max(leftMargin, std::min<int>(f, ws.cursorCol[w]));
    laterStart = leftMargin;
  }
  // Nothing could ever fit; refuse before any line changes.
  if (firstStart > rightMargin || laterStart > rightMargin) {
    showMessage(ed, Msg::WordTooLong);
    return;
  }

  showStandby(ed, true);
  updateDisplay(ed);
  markModified(ed, w);

  bool failed = false;
  for (int start = firstStart;; start = laterStart) {
    const int width = rightMargin + 1 - start;
    squeezeBlanks(ed, line);
    if (trimmedLength(ed, line) > width && splitToWidth(ed, line, width) == Step::failed) {
      failed = true;
      break;
    }
    if (trimmedLength(ed, line) < width && pullWordsUp(ed, line, width) == Step::failed) {
      failed = true;
      break;
    }
    trimTrailingBlanks(ed, line);
    if (trimmedLength(ed, line) > 0 && !shiftTextRight(ed, line, start)) {
      showMessage(ed, Msg::LineCannotGrow);
      failed = true;
      break;
    }
    const LineHandle next = nextLine(ed, line);
    if (next == NO_LINE) break;
    const bool soft = isSoftEnd(ed, line);
    line = next;
    setCursor(ed, w, line, ws.cursorCol[w]);
    // A message further on is read over a redrawn screen: the view keeps
    // up with the cursor.
    resyncViews(ed);
    if (!soft) break;
  }
  // The cursor stays with the line being worked on, wherever splits and
  // joins carried it.
  setCursor(ed, w, line, ws.cursorCol[w]);
  if (!failed) setCursorColumn(ed, w, nextLine(ed, line) == NO_LINE ? lineLength(ed, line) + 1 : 1);
  resyncViews(ed);
}

void centreLine(Editor& ed) {
  const WindowState& ws = ed.window;
  const WindowSlot w = ws.currentWindow;
  const LineHandle line = ws.cursorLine[w];
  trimTrailingBlanks(ed, line);
  const int f = firstNonBlank(ed, line, 1);
  if (f == 0) return;
  const int t = trimmedLength(ed, line);
  const int leftMargin = ws.leftMargin[w];
  int s = (ws.rightMargin[w] - leftMargin - (t - f)) / 2;
  if (s < 1) s = 0;
  const int newFirst = leftMargin + s;
  if (!extendLine(ed, line, t - f + newFirst)) {
    showMessage(ed, Msg::LineCannotGrow);
    return;
  }
  // The whole rest of the line moves, so a shift to the left leaves blanks
  // behind the text rather than a second copy of its tail.
  copySpan(ed, line, line, f, newFirst, MAX_LINE_LENGTH, false);
  if (newFirst > 1) {
    putLinePart(ed, std::string(static_cast<size_t>(newFirst - 1), ' '), line, 1, 1, newFirst - 1);
  }
  trimTrailingBlanks(ed, line);
  markModified(ed, w);
}

void toggleCase(Editor& ed) {
  const WindowState& ws = ed.window;
  const WindowSlot w = ws.currentWindow;
  markModified(ed, w);
  const LineHandle line = ws.cursorLine[w];
  const int col = ws.cursorCol[w];
  if (col > lineLength(ed, line)) return;
  uint8_t c = lineChar(ed, line, col);
  if (c >= 'A' && c <= 'Z') {
    c = static_cast<uint8_t>(c | 0x20);
  } else if (c >= 'a' && c <= 'z') {
    c = static_cast<uint8_t>(c & 0xDF);
  }
  putLineChar(ed, c, line, col);
}

}  // namespace brim
