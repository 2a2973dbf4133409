// A paste is text, not keys: it goes into the line store in runs between
// its line breaks, and the display catches up once it is all in.
#include "edit/paste.h"

#include <algorithm>
#include <string_view>

#include "core/control.h"
#include "core/editor.h"
#include "core/msg.h"
#include "edit/cursor_movement.h"
#include "platform/pasted_text.h"
#include "prompt/messages.h"
#include "prompt/prompt_line.h"
#include "text/line_ops.h"
#include "text/line_references.h"
#include "text/line_store.h"
#include "window/views.h"
#include "window/window_records.h"
#include "window/window_view.h"

namespace brim {
namespace {

constexpr char CR = '\r';
constexpr char LF = '\n';

WindowSlot current(const Editor& ed) { return ed.window.currentWindow; }

// Put run at the cursor, the text from the cursor on moving right behind
// it. Blanks behind the line's text do not count against its 255
// characters. False, with the message shown, when not all of run fits;
// what fits is in.
bool insertRun(Editor& ed, std::string_view run) {
  if (run.empty()) return true;
  const WindowState& ws = ed.window;
  const WindowSlot w = current(ed);
  const LineHandle line = ws.cursorLine[w];
  const int col = ws.cursorCol[w];
  if (col > MAX_LINE_LENGTH) {
    showMessage(ed, Msg::LineTooLong);
    return false;
  }
  const int kept = std::max(trimmedLength(ed, line), col - 1);
  const int n = std::min(static_cast<int>(run.size()), MAX_LINE_LENGTH - kept);
  if (n > 0) {
    if (!extendLine(ed, line, kept + n)) {
      showMessage(ed, Msg::LineCannotGrow);
      return false;
    }
    copySpan(ed, line, line, col, col + n, MAX_LINE_LENGTH, false);
    putLinePart(ed, run, line, 1, col, n);
    setCursorColumn(ed, ws.currentWindow, col + n);
  }
  if (n == static_cast<int>(run.size())) return true;
  showMessage(ed, Msg::LineCannotGrow);
  return false;
}

// A hard line end at the cursor; the cursor goes to column 1 of the new
// line with the text behind it.
bool breakLine(Editor& ed) {
  const WindowState& ws = ed.window;
  const WindowSlot w = current(ed);
  if (!splitLineAt(ed, ws.cursorLine[w], ws.cursorCol[w], false)) {
    showMessage(ed, Msg::LineCannotGrow);
    return false;
  }
  setCursorLineNumber(ed, ws.currentWindow, ws.cursorLineNo[w] + 1);
  return true;
}

}  // namespace

void pasteText(Editor& ed, const std::string& bytes) {
  int refused = 0;
  const WindowState& ws = ed.window;
  // A UTF-8 file kept as bytes takes the paste as the UTF-8 it came in, as
  // it takes typed characters, so that it stays UTF-8; other texts hold
  // code page bytes.
  const bool asBytes = ws.encoding[ws.currentWindow] == TEXT_UTF8_BYTES;
  const std::string text = asBytes ? bytes : pastedTextToCodePage(bytes, refused);
  if (!text.empty()) markModified(ed, ws.currentWindow);
  const std::string_view all(text);
  bool stopped = false;
  size_t at = 0;
  while (!stopped && at < all.size()) {
    const size_t end = std::min(all.find_first_of("\r\n", at), all.size());
    stopped = !insertRun(ed, all.substr(at, end - at));
    at = end;
    if (stopped || at == all.size()) break;
    at += (all[at] == CR && at + 1 < all.size() && all[at + 1] == LF) ? size_t{2} : size_t{1};
    stopped = !breakLine(ed);
  }
  setLeftColumn(ed, ws.currentWindow, 1);
  followCursorHorizontally(ed);
  resyncViews(ed);
  requestCursorPlacing(ed);
  if (refused > 0 && !stopped) beep(ed);
}

}  // namespace brim
