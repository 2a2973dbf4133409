// The undelete stack's bookkeeping. The stack itself is the editing
// commands' (EditState::undo), but lines enter it from the line operations,
// which keep everything that points into a text consistent.
#include "text/undelete_stack.h"

#include "core/editor.h"
#include "text/line_store.h"

namespace brim {

void dropOldestUndo(Editor& ed) {
  UndoStack& u = ed.edit.undo;
  const LineHandle old = u.undoTail;
  if (old == NO_LINE) {
    u.undoCount = 0;
    return;
  }
  const LineHandle newer = prevLine(ed, old);
  freeLine(ed, old);
  --u.undoCount;
  u.undoTail = newer;
  if (newer == NO_LINE) {
    u.undoHead = NO_LINE;
    u.undoCount = 0;
  } else {
    setNextLineOffText(ed, NO_LINE, newer);
  }
}

void pushUndo(Editor& ed, LineHandle h) {
  UndoStack& u = ed.edit.undo;
  while (u.undoLimit != 0 && u.undoCount >= u.undoLimit) dropOldestUndo(ed);
  if (u.undoLimit == 0) {
    freeLine(ed, h);
    return;
  }
  // h has left its text (its neighbours' links are the caller's), so its
  // links here order only the stack.
  setPrevLineOffText(ed, NO_LINE, h);
  setNextLineOffText(ed, u.undoHead, h);
  if (u.undoHead == NO_LINE) {
    u.undoTail = h;
  } else {
    setPrevLineOffText(ed, h, u.undoHead);
  }
  u.undoHead = h;
  ++u.undoCount;
}

LineHandle allocLineForUndo(Editor& ed, int n) {
  LineHandle h = allocLine(ed, n);
  while (h == NO_LINE && ed.edit.undo.undoCount > 0) {
    dropOldestUndo(ed);
    h = allocLine(ed, n);
  }
  return h;
}

}  // namespace brim
