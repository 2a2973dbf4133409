#include "edit/undo.h"

#include "core/editor.h"
#include "text/line_ops.h"
#include "text/line_references.h"
#include "text/line_store.h"
#include "text/undelete_stack.h"
#include "window/window_records.h"
#include "window/window_view.h"

namespace brim {

void undo(Editor& ed) {
  UndoStack& u = ed.edit.undo;
  if (u.undoCount == 0 || u.undoHead == NO_LINE) return;
  const WindowState& ws = ed.window;
  const WindowSlot w = ws.currentWindow;
  markModified(ed, w);
  // The restored line may land inside the block; the highlight pass sorts
  // out which lines it covers.
  markBlockStale(ed.block);

  const LineHandle line = u.undoHead;
  u.undoHead = nextLine(ed, line);
  if (u.undoHead == NO_LINE) {
    u.undoTail = NO_LINE;
  } else {
    setPrevLineOffText(ed, NO_LINE, u.undoHead);
  }
  --u.undoCount;

  // Back as a plain line: outside the block, with a hard end, and the
  // CR LF or LF it had.
  setLineFlags(ed, static_cast<int16_t>(lineFlags(ed, line) & LineFlag::crlfEnd), line);

  const LineHandle below = ws.cursorLine[w];
  const LineHandle above = prevLine(ed, below);
  // The restored line takes the cursor line's number.
  const CountedLine known = countedLineBefore(ed, below);
  setPrevLine(ed, above, line);
  setNextLine(ed, below, line);
  if (above != NO_LINE) setNextLine(ed, line, above);
  setPrevLine(ed, line, below);
  keepCountsAfter(ed, known, line, known.number);

  // The cursor keeps its row; the old cursor line moves down under it.
  replaceCursorLine(ed, w, line);
  resyncViews(ed);
}

void setUndoLimit(Editor& ed, int16_t n) {
  UndoStack& u = ed.edit.undo;
  u.undoLimit = n < 0 ? int16_t{0} : n;
  while (u.undoCount > u.undoLimit) dropOldestUndo(ed);
}

}  // namespace brim
