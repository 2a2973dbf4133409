// Line numbers are not stored with the lines: a jump counts its way from
// the first line of the text, which also tells whether a text holds the
// line at all.
#include "edit/goto.h"

#include <vector>

#include "core/control.h"
#include "core/editor.h"
#include "core/msg.h"
#include "edit/cursor_movement.h"
#include "prompt/messages.h"
#include "prompt/number_reader.h"
#include "prompt/prompt_line.h"
#include "text/line_store.h"
#include "window/window_records.h"
#include "window/window_view.h"

namespace brim {
namespace {

LineHandle firstLineOf(const Editor& ed, LineHandle h) {
  while (prevLine(ed, h) != NO_LINE) h = prevLine(ed, h);
  return h;
}

// The 1-based number of h in the text that holds line any; 0 when that
// text does not hold h.
int lineNumberIn(const Editor& ed, LineHandle any, LineHandle h) {
  int count = 1;
  for (LineHandle l = firstLineOf(ed, any); l != NO_LINE; l = nextLine(ed, l), ++count) {
    if (l == h) return count;
  }
  return 0;
}

// To one end of the shown block, in whichever window holds it.
void gotoBlockMark(Editor& ed, LineHandle line, int16_t col) {
  if (ed.block.blockHidden) {
    showMessage(ed, Msg::NoBlock);
    return;
  }
  if (!moveCursorToLineInAnyWindow(ed, line)) {
    showMessage(ed, Msg::BlockNotInWindow);
    return;
  }
  setCursorColumn(ed, ed.window.currentWindow, col);
  bringCursorIntoView(ed);
}

}  // namespace

bool askNumber(Editor& ed, const std::string& question, int& number) {
  clearPrompt(ed);
  writePrompt(ed, question);
  std::string answer;
  editAnswer(ed, answer);
  if (abortRequested(ed)) return false;
  // A large text's line numbers outgrow 16 bits.
  number = largeStore(ed) ? readLineNumber(answer, 0) : readNumber(answer, 0);
  return true;
}

bool moveCursorToLineInAnyWindow(Editor& ed, LineHandle h) {
  const WindowState& ws = ed.window;
  // Linked windows share a text: it is searched once, for the first of them.
  std::vector<int16_t> searched;
  int number = 0;
  const WindowSlot w = findWindow(ed, [&](WindowSlot x) {
    const size_t i = static_cast<size_t>(x);
    bool seen = false;
    for (int16_t id : searched) seen = seen || id == ws.textId[i];
    if (seen) return false;
    searched.push_back(ws.textId[i]);
    number = lineNumberIn(ed, ws.topLine[i], h);
    return number > 0;
  });
  if (w == NO_WINDOW) return false;
  selectWindow(ed, w);
  setCursorLine(ed, w, h, number);
  return true;
}

void gotoLine(Editor& ed) {
  int n = 0;
  if (!askNumber(ed, "<Goto line><Line number>:", n) || n < 1) return;
  const WindowState& ws = ed.window;
  const WindowSlot w = ws.currentWindow;
  LineHandle line = firstLineOf(ed, ws.cursorLine[static_cast<size_t>(w)]);
  int number = 1;
  while (number < n && nextLine(ed, line) != NO_LINE) {
    line = nextLine(ed, line);
    ++number;
  }
  setCursorLine(ed, w, line, number);
  bringCursorIntoView(ed);
}

void gotoColumn(Editor& ed) {
  int n = 0;
  if (!askNumber(ed, "<Goto column><Column number>:", n) || n < 1 || n > MAX_LINE_LENGTH) return;
  setCursorColumn(ed, ed.window.currentWindow, n);
  bringCursorIntoView(ed);
}

void gotoBlockBegin(Editor& ed) { gotoBlockMark(ed, ed.block.blockBeginLine, ed.block.blockBeginCol); }

void gotoBlockEnd(Editor& ed) { gotoBlockMark(ed, ed.block.blockEndLine, ed.block.blockEndCol); }

}  // namespace brim
