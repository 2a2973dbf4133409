// Deleting the block: a column block's pieces are cut out of its lines; a
// line or stream block's whole lines are removed and, for a stream block,
// the pieces of its first and last line cut and what remains joined.
#include <cstdint>
#include <vector>

#include "block/block_ops.h"
#include "block/block_ops_shared.h"
#include "core/editor.h"
#include "core/msg.h"
#include "prompt/messages.h"
#include "prompt/prompt_line.h"
#include "text/line_ops.h"
#include "text/line_references.h"
#include "text/line_store.h"
#include "window/window_records.h"
#include "window/window_view.h"

namespace brim {
namespace {

using namespace blockops;

// Checks before a deletion; false (told of) when it cannot go.
bool deleteAllowed(Editor& ed) {
  const BlockMark& b = ed.block;
  if (!blockInForce(ed)) {
    showMessage(ed, Msg::NoBlock);
    return false;
  }
  if (isStream(b) && b.blockBeginLine != b.blockEndLine && b.blockBeginCol > 1 &&
      streamRemainderLength(ed) > MAX_LINE_LENGTH) {
    // What is left of the first and last line would not fit on one line.
    showMessage(ed, Msg::LineTooLong);
    return false;
  }
  return true;
}

// Cursors inside the block are put where the line operations below carry
// them to the block's place: on the first line at the begin column, on the
// other lines at column 1, from where the removals and the closing join
// bring them to the begin column too. Every window on the block's text is
// marked modified.
void bringCursorsToBlockPlace(Editor& ed) {
  const BlockMark& b = ed.block;
  const WindowState& ws = ed.window;
  const bool stream = isStream(b);
  const WindowSlot cw = ws.currentWindow;
  WindowSlot x = cw;
  do {
    if (ws.textId[x] == b.blockTextId) {
      markModified(ed, x);
      if (cursorWithinBlock(ed, x)) {
        int col = b.blockBeginCol;
        if (b.blockLineMode || (stream && ws.cursorLine[x] != b.blockBeginLine)) col = 1;
        setCursorColumn(ed, x, col);
      }
    }
    x = ws.ringNext[x];
  } while (x != cw);
}

void cutAllColumns(Editor& ed, int from, int to) {
  const std::vector<LineHandle> lines = blockLines(ed);
  for (LineHandle h : lines) {
    if (from < to) cutColumns(ed, h, from, to);
    andLineFlags(ed, NOT_IN_BLOCK, h);
  }
}

// A line or stream block's lines go from the first on; each end is let go
// of as its line is dealt with, which ends the walk.
void removeBlockLines(Editor& ed) {
  BlockMark& b = ed.block;
  LineHandle joinLine = NO_LINE;
  int joinCol = 0;
  LineHandle h = b.blockBeginLine;
  // The number of h: a removed line's number passes to the line after it
  // (or, at the text's end, the one before it keeps its own).
  CountedLine known = countedLineBefore(ed, h);
  int32_t number = known.number;
  while ((b.blockBeginLine != NO_LINE || b.blockEndLine != NO_LINE) && h != NO_LINE) {
    const LineHandle next = nextLine(ed, h);
    const bool holdsBegin = b.blockBeginLine == h;
    const bool holdsEnd = b.blockEndLine == h;
    if (!b.blockLineMode && holdsBegin && holdsEnd) {
      const int from = b.blockBeginCol;
      const int to = b.blockEndCol;
      cutColumns(ed, h, from, to);
      b.blockBeginLine = b.blockEndLine = NO_LINE;
    } else if (!b.blockLineMode && holdsBegin && b.blockBeginCol > 1) {
      joinLine = h;
      joinCol = b.blockBeginCol;
      cutColumns(ed, h, joinCol, BEHIND_LONGEST);
      b.blockBeginLine = NO_LINE;
      b.blockBeginCol = -1;
    } else if (!b.blockLineMode && holdsEnd) {
      cutColumns(ed, h, 1, b.blockEndCol);
      b.blockEndLine = NO_LINE;
      b.blockEndCol = -1;
    } else {
      // A whole line: every line of a line block, the middle lines of a
      // stream block, and its first line when it starts in column 1.
      const LineHandle before = prevLine(ed, h);
      unlink(ed, h);
      removeLine(ed, h);
      if (next != NO_LINE) {
        keepCountsAfter(ed, known, next, number);
      } else {
        keepCountsAfter(ed, known, before, number - 1);
      }
      known.stamp = lineLinkStamp(ed);
      h = next;
      continue;
    }
    ++number;  // h stays
    h = next;
  }
  if (joinLine != NO_LINE) {
    MemoryCheckOff off(ed);
    join(ed, joinLine, joinCol);
  }
  resyncViews(ed);
}

}  // namespace

void deleteBlock(Editor& ed) {
  showStandby(ed, true);
  BlockMark& b = ed.block;
  clampBlockColumns(b);
  if (!deleteAllowed(ed)) return;
  if (b.blockLineMode && nextLine(ed, b.blockEndLine) == NO_LINE && leaveEmptyLineForBlock(ed) == NO_LINE) {
    // An empty line takes the place of a block that ends its text, also
    // when the block is all of its text; without a handle for it nothing
    // is deleted.
    showMessage(ed, Msg::LineCannotGrow);
    return;
  }
  bringCursorsToBlockPlace(ed);
  if (b.blockColumnMode) {
    cutAllColumns(ed, b.blockBeginCol, b.blockEndCol);
  } else {
    removeBlockLines(ed);
  }
  dropBlock(b);
  rehighlight(ed);
}

}  // namespace brim
