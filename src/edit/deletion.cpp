// Deletions move text left within its line with copySpan, so every cursor
// and block end behind the deleted characters moves with them; the blanks
// left at a line's end are trimmed by the idle work. Joins and line
// removals go through the line operations, which keep the other windows'
// views and the undelete stack in order.
#include "edit/deletion.h"

#include <algorithm>

#include "core/editor.h"
#include "core/msg.h"
#include "edit/undo.h"
#include "prompt/messages.h"
#include "text/line_ops.h"
#include "text/line_references.h"
#include "text/line_store.h"
#include "text/undelete_stack.h"
#include "window/window_records.h"
#include "window/window_view.h"

namespace brim {
namespace {

constexpr uint8_t BLANK = 0x20;
// A column behind any line: copying from it brings only blanks.
constexpr int BEHIND_ANY_LINE = MAX_LINE_LENGTH + 1;

WindowSlot current(const Editor& ed) { return ed.window.currentWindow; }

bool isWordChar(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '\'';
}

// Lengthen h to reach column col, so that a deletion there has a character
// to work on.
bool reachColumn(Editor& ed, LineHandle h, int col) {
  if (lineLength(ed, h) >= col) return true;
  if (extendLine(ed, h, col)) return true;
  showMessage(ed, Msg::LineCannotGrow);
  return false;
}

// The next line continues at col, without its leading blanks, when col
// lies behind the text of h (or h is blank). False only when the join was
// refused.
bool joinAtLineEnd(Editor& ed, LineHandle h, int col) {
  const int text = trimmedLength(ed, h);
  const bool behind = std::max(text, 1) < col || text == 0;
  if (!behind || nextLine(ed, h) == NO_LINE) return true;
  const Msg refused = joinNextLineUnindented(ed, h, col, JoinPolicy::refuseLong);
  reportOutcome(ed, refused);
  return refused == Msg::None;
}

// A line for the undelete stack holding the text of h. With the store
// full, older records make way for it; with none to give, the user hears
// that this deletion cannot be undone.
void keepCopyForUndo(Editor& ed, LineHandle h) {
  if (ed.edit.undo.undoLimit <= 0) return;
  const LineHandle copy = allocLineForUndo(ed, lineLength(ed, h));
  if (copy == NO_LINE) {
    showMessage(ed, Msg::NotUndoable);
    return;
  }
  // A fresh handle's links are left over from its last use.
  setNextLineOffText(ed, NO_LINE, copy);
  setPrevLineOffText(ed, NO_LINE, copy);
  putLine(ed, getLine(ed, h), copy);
  setLineFlags(ed, static_cast<int16_t>(lineFlags(ed, h) & LineFlag::crlfEnd), copy);
  removeLine(ed, copy);
}

}  // namespace

void deleteChar(Editor& ed) {
  const WindowState& ws = ed.window;
  const WindowSlot w = current(ed);
  markModified(ed, ws.currentWindow);
  const LineHandle line = ws.cursorLine[w];
  const int col = ws.cursorCol[w];
  if (!reachColumn(ed, line, col)) return;
  const int text = trimmedLength(ed, line);
  copySpan(ed, line, line, col + 1, col, MAX_LINE_LENGTH, false);
  putLineChar(ed, BLANK, line, lineLength(ed, line));
  if ((text < col || text == 0) && nextLine(ed, line) != NO_LINE) {
    reportOutcome(ed, joinNextLine(ed, line, col, JoinPolicy::refuseLong));
  }
}

void deleteCharLeft(Editor& ed) {
  const WindowState& ws = ed.window;
  const WindowSlot w = current(ed);
  markModified(ed, ws.currentWindow);
  const LineHandle line = ws.cursorLine[w];
  const int col = ws.cursorCol[w];
  if (col > 1) {
    copySpan(ed, line, line, col, col - 1, MAX_LINE_LENGTH, false);
    setCursorColumn(ed, ws.currentWindow, col - 1);
    return;
  }
  const LineHandle above = prevLine(ed, line);
  if (above == NO_LINE) return;
  stepCursorUp(ed, ws.currentWindow, above);
  setCursorLineNumber(ed, ws.currentWindow, ws.cursorLineNo[w] - 1);
  const int joinAt = trimmedLength(ed, above) + 1;
  setCursorColumn(ed, ws.currentWindow, joinAt);
  reportOutcome(ed, joinNextLine(ed, above, joinAt, JoinPolicy::refuseLong));
}

void deleteWord(Editor& ed) {
  const WindowState& ws = ed.window;
  const WindowSlot w = current(ed);
  static_cast<void>(deleteWordAt(ed, ws.cursorLine[w], ws.cursorCol[w]));
}

bool deleteWordAt(Editor& ed, LineHandle h, int col) {
  markModified(ed, ed.window.currentWindow);
  if (lineLength(ed, h) < col) {
    if (!reachColumn(ed, h, col) || !joinAtLineEnd(ed, h, col)) return false;
  } else if (const uint8_t c = lineChar(ed, h, col); c != BLANK) {
    // One run of a single class: word characters, or other non-blanks.
    const bool word = isWordChar(c);
    const int len = lineLength(ed, h);
    int end = col;
    while (end <= len) {
      const uint8_t e = lineChar(ed, h, end);
      if (e == BLANK || isWordChar(e) != word) break;
      ++end;
    }
    copySpan(ed, h, h, end, col, MAX_LINE_LENGTH, false);
  } else if (!joinAtLineEnd(ed, h, col)) {
    return false;
  }
  // The blanks now at col go too, so the next word moves up to col.
  if (lineChar(ed, h, col) == BLANK) {
    const int next = firstNonBlank(ed, h, col);
    if (next > col) copySpan(ed, h, h, next, col, MAX_LINE_LENGTH, false);
  }
  trimTrailingBlanks(ed, h);
  return true;
}

void deleteToLineEnd(Editor& ed) {
  const WindowState& ws = ed.window;
  const WindowSlot w = current(ed);
  markModified(ed, ws.currentWindow);
  const LineHandle line = ws.cursorLine[w];
  const int col = ws.cursorCol[w];
  truncateLine(ed, line, col - 1);
  // Copying blanks from behind the line onto the cursor column brings every
  // cursor and block end at or behind it to that column.
  copySpan(ed, line, line, BEHIND_ANY_LINE, col, MAX_LINE_LENGTH, false);
}

void deleteLine(Editor& ed) {
  const WindowState& ws = ed.window;
  const WindowSlot w = current(ed);
  markModified(ed, ws.currentWindow);
  const LineHandle line = ws.cursorLine[w];
  const LineHandle below = nextLine(ed, line);
  const LineHandle above = prevLine(ed, line);
  const BlockMark& b = ed.block;  // changed only through its setters
  // The line that takes the deleted one's place takes its number too.
  const CountedLine known = countedLineBefore(ed, line);

  if (above == NO_LINE && below == NO_LINE) {
    // A text keeps its one line: it is emptied, and a copy of what it held
    // goes to the undelete stack.
    // It keeps its line end, which the lines typed after it will take.
    setLineFlags(ed, static_cast<int16_t>(lineFlags(ed, line) & LineFlag::crlfEnd), line);
    if (b.blockBeginLine == line && b.blockEndLine == line) dropBlock(ed.block);
    keepCopyForUndo(ed, line);
    fillLine(ed, BLANK, line);
    trimTrailingBlanks(ed, line);
  } else if (above == NO_LINE) {
    // The text's first line goes: its view starts at the line after it.
    replaceCursorLine(ed, ws.currentWindow, below, true);
    setPrevLine(ed, NO_LINE, below);
    removeLine(ed, line);
    keepCountsAfter(ed, known, below, known.number);
  } else if (below == NO_LINE) {
    // The last line is replaced by an empty one, so the text keeps its
    // number of lines and the cursor its row.
    const bool blockEndsHere = b.blockEndLine == line;
    const bool viewStartsHere = ws.topLine[w] == line;
    const auto lineEnd = static_cast<int16_t>(lineFlags(ed, line) & LineFlag::crlfEnd);
    // With the store at its limit, older undo records make way for the
    // empty line, so this one can still be kept.
    LineHandle empty = allocLineForUndo(ed, 1);
    if (empty != NO_LINE) {
      removeLine(ed, line);
    } else {
      // No record to give way: the line is not kept for undo, and its
      // handle serves as the empty line, so the handles held back for new
      // windows stay untouched.
      if (ed.edit.undo.undoLimit > 0) showMessage(ed, Msg::NotUndoable);
      removeLineUnkept(ed, line);
      setMemoryCheckOn(ed, false);
      empty = allocLine(ed, 1);
      setMemoryCheckOn(ed, true);
    }
    // The empty line ends as the line it replaces did.
    setLineFlags(ed, lineEnd, empty);
    setNextLine(ed, NO_LINE, above);
    linkAfter(ed, above, empty);
    replaceCursorLine(ed, ws.currentWindow, empty, viewStartsHere);
    keepCountsAfter(ed, known, empty, known.number);
    if (blockEndsHere && b.blockBeginLine != NO_LINE)
      setBlockEnds(ed.block, b.blockBeginLine, b.blockBeginCol, empty, 1);
  } else {
    replaceCursorLine(ed, ws.currentWindow, below);
    setNextLine(ed, below, above);
    setPrevLine(ed, above, below);
    removeLine(ed, line);
    keepCountsAfter(ed, known, below, known.number);
  }
  setCursorColumn(ed, ws.currentWindow, 1);
  resyncViews(ed);
}

}  // namespace brim
