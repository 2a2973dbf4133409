#include "edit/undo.h"

#include "core/editor.h"
#include "text/line_store.h"
#include "window/display.h"
#include "window/window_records.h"

namespace brim {
namespace {

size_t at(WindowSlot w) { return static_cast<size_t>(w); }

// Free the oldest record; its newer neighbour becomes the tail.
void dropOldest(Editor& ed) {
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
    setNextLine(ed, NO_LINE, newer);
  }
}

}  // namespace

void pushUndo(Editor& ed, LineHandle h) {
  UndoStack& u = ed.edit.undo;
  while (u.undoLimit != 0 && u.undoCount >= u.undoLimit) dropOldest(ed);
  if (u.undoLimit == 0) {
    freeLine(ed, h);
    return;
  }
  setPrevLine(ed, NO_LINE, h);
  setNextLine(ed, u.undoHead, h);
  if (u.undoHead == NO_LINE) {
    u.undoTail = h;
  } else {
    setPrevLine(ed, h, u.undoHead);
  }
  u.undoHead = h;
  ++u.undoCount;
}

LineHandle allocLineForUndo(Editor& ed, int n) {
  LineHandle h = allocLine(ed, n);
  while (h == NO_LINE && ed.edit.undo.undoCount > 0) {
    dropOldest(ed);
    h = allocLine(ed, n);
  }
  return h;
}

void undo(Editor& ed) {
  UndoStack& u = ed.edit.undo;
  if (u.undoCount == 0 || u.undoHead == NO_LINE) return;
  WindowState& ws = ed.window;
  const WindowSlot w = ws.currentWindow;
  markModified(ed, w);
  // The restored line may land inside the block; the highlight pass sorts
  // out which lines it covers.
  ed.block.blockMarksStale = TRUE_FLAG;

  const LineHandle line = u.undoHead;
  u.undoHead = nextLine(ed, line);
  if (u.undoHead == NO_LINE) {
    u.undoTail = NO_LINE;
  } else {
    setPrevLine(ed, NO_LINE, u.undoHead);
  }
  --u.undoCount;

  // Back as a plain line: outside the block, with a hard end, and the
  // CR LF or LF it had.
  setLineFlags(ed, static_cast<int16_t>(lineFlags(ed, line) & LineFlag::crlfEnd), line);

  const LineHandle below = ws.cursorLine[at(w)];
  const LineHandle above = prevLine(ed, below);
  setPrevLine(ed, above, line);
  setNextLine(ed, below, line);
  if (above != NO_LINE) setNextLine(ed, line, above);
  setPrevLine(ed, line, below);
  if (ws.topLine[at(w)] == below) ws.topLine[at(w)] = line;

  // The cursor keeps its row; the old cursor line moves down under it.
  ws.cursorLine[at(w)] = line;
  resyncViews(ed);
}

void setUndoLimit(Editor& ed, int16_t n) {
  UndoStack& u = ed.edit.undo;
  u.undoLimit = n < 0 ? int16_t{0} : n;
  while (u.undoCount > u.undoLimit) dropOldest(ed);
}

}  // namespace brim
