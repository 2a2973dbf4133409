// Block copy, move and delete.
//
// The line operations carry every cursor and both block ends along with
// the characters they move, so these procedures mostly arrange splits,
// relinks and joins in an order that leaves each position where it belongs.
// Two rules hold throughout:
//  - a line is unlinked from its text before it is removed, so removing it
//    never shifts the cursor of a window that merely shows it above the
//    cursor;
//  - the limits (line length, handles, memory) are checked first, and the
//    splits and joins made with the memory check off are only those the
//    checks have already paid for.
#include "block/block_ops.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "block/block_marking.h"
#include "block/block_ops_shared.h"
#include "core/editor.h"
#include "core/fatal.h"
#include "core/msg.h"
#include "prompt/prompt_line.h"
#include "text/line_ops.h"
#include "text/line_store.h"
#include "window/block_highlight.h"
#include "window/display.h"
#include "window/window_view.h"

namespace brim {
namespace blockops {

bool isStream(const BlockMark& b) { return !b.blockLineMode && !b.blockColumnMode; }

void split(Editor& ed, LineHandle h, int col, bool soft) {
  if (!splitLineAt(ed, h, col, soft)) integrityFailure(ed, "a counted line handle was not free");
}

void join(Editor& ed, LineHandle h, int col) {
  if (joinNextLine(ed, h, col, JoinPolicy::refuseLong) != Msg::None) {
    integrityFailure(ed, "an unchecked join was refused");
  }
}

void unlink(Editor& ed, LineHandle h) {
  const LineHandle before = prevLine(ed, h);
  const LineHandle after = nextLine(ed, h);
  if (before != NO_LINE) setNextLine(ed, after, before);
  if (after != NO_LINE) setPrevLine(ed, before, after);
}

std::vector<LineHandle> blockLines(Editor& ed) {
  const BlockMark& b = ed.block;
  std::vector<LineHandle> lines;
  for (LineHandle h = b.blockBeginLine; h != NO_LINE; h = nextLine(ed, h)) {
    lines.push_back(h);
    if (h == b.blockEndLine) break;
  }
  return lines;
}

namespace {

bool onBlockLine(Editor& ed, LineHandle line) {
  const BlockMark& b = ed.block;
  if (b.blockBeginLine == NO_LINE || b.blockEndLine == NO_LINE) return false;
  for (LineHandle h = b.blockBeginLine; h != NO_LINE; h = nextLine(ed, h)) {
    if (h == line) return true;
    if (h == b.blockEndLine) break;
  }
  return false;
}

}  // namespace

// Marking and the line operations keep the end at or after the begin in
// one text; a change of mode can leave a one-line stream or a column block
// with no characters. A block found otherwise is taken for no block rather
// than walked off the end of its text or cut out backwards.
bool blockInForce(Editor& ed) {
  return !ed.block.blockHidden && !blockIsEmpty(ed) && onBlockLine(ed, ed.block.blockEndLine);
}

// Beyond cursorInBlock, a cursor in the column behind the longest line
// counts as inside wherever the block runs to the end of the line (every
// line of a line block, every stream line but the last): an insertion there
// would land inside the block's own lines.
bool cursorWithinBlock(Editor& ed, WindowSlot w) {
  if (cursorInBlock(ed, w)) return true;
  const BlockMark& b = ed.block;
  const LineHandle line = ed.window.cursorLine[w];
  if (ed.window.cursorCol[w] <= MAX_LINE_LENGTH || b.blockColumnMode) return false;
  if (!b.blockLineMode && line == b.blockEndLine) return false;
  return onBlockLine(ed, line);
}

void rehighlight(Editor& ed) {
  clearBlockHighlight(ed);
  markBlockStale(ed.block);
}

// No character stands behind column 256, so the block holds the same text
// with its ends brought back there, and no line is asked to grow past the
// limit.
void clampBlockColumns(BlockMark& b) {
  b.blockBeginCol = std::min<int16_t>(b.blockBeginCol, BEHIND_LONGEST);
  b.blockEndCol = std::min<int16_t>(b.blockEndCol, BEHIND_LONGEST);
}

LineHandle leaveEmptyLineForBlock(Editor& ed) {
  BlockMark& b = ed.block;
  const LineHandle old = b.blockBeginLine;
  if (!splitLineAt(ed, old, 1, false)) return NO_LINE;
  const LineHandle added = nextLine(ed, old);
  if (b.blockEndLine == old) b.blockEndLine = added;
  b.blockBeginLine = added;
  return old;
}

}  // namespace blockops

using namespace blockops;

void copyBlock(Editor& ed) {
  showStandby(ed, true);
  clampBlockColumns(ed.block);
  if (ed.block.blockColumnMode) {
    copyMoveColumns(ed, false);
  } else {
    copyBlockLines(ed);
  }
}

void moveBlock(Editor& ed) {
  showStandby(ed, true);
  clampBlockColumns(ed.block);
  if (ed.block.blockColumnMode) {
    copyMoveColumns(ed, true);
  } else {
    moveBlockLines(ed);
  }
}

}  // namespace brim
