// Copying and moving column blocks: the rectangle goes line by line, each
// source line giving its piece to the destination line in the same place
// of the run. Every destination line is measured before the first changes.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "block/block_marking.h"
#include "block/block_ops_shared.h"
#include "core/editor.h"
#include "core/fatal.h"
#include "core/msg.h"
#include "prompt/messages.h"
#include "text/line_ops.h"
#include "text/line_references.h"
#include "text/line_store.h"
#include "window/window_records.h"
#include "window/window_view.h"

namespace brim {
namespace blockops {
namespace {

// Characters of a line once trailing blanks are gone; an empty line (one
// blank) holds none.
int contentLength(Editor& ed, LineHandle h) { return trimmedLength(ed, h); }

// A column copy or move as measured before any line changes.
struct ColumnPlan {
  bool move = false;
  int beginCol = 0;
  int endCol = 0;
  int width = 0;
  std::vector<LineHandle> source;  // the block's lines, first to last
  std::vector<LineHandle> sorted;  // the same, sorted for lookup
  LineHandle cursorLine = NO_LINE;
  bool overlap = false;  // the cursor line is one of the block's
  int destCol = 0;       // where each piece goes in
  std::vector<LineHandle> destination;
  int missing = 0;  // destination lines the text lacks below it
};

bool isSource(const ColumnPlan& p, LineHandle h) { return std::binary_search(p.sorted.begin(), p.sorted.end(), h); }

// What a source line keeps once a move takes its piece out.
int lengthAfterRemoval(Editor& ed, const ColumnPlan& p, LineHandle h) {
  const int len = contentLength(ed, h);
  if (len < p.beginCol) return len;
  return len < p.endCol ? p.beginCol - 1 : len - p.width;
}

ColumnPlan planColumns(Editor& ed, WindowSlot cw, bool move) {
  const BlockMark& b = ed.block;
  const WindowState& ws = ed.window;
  ColumnPlan p;
  p.move = move;
  p.beginCol = b.blockBeginCol;
  p.endCol = b.blockEndCol;
  p.width = p.endCol - p.beginCol;
  p.source = blockLines(ed);
  p.sorted = p.source;
  std::sort(p.sorted.begin(), p.sorted.end());
  p.cursorLine = ws.cursorLine[cw];
  p.overlap = isSource(p, p.cursorLine);
  // A move onto its own lines: a cursor inside the block's columns moves
  // the rectangle in the same columns, and one right of it aims at the
  // text that stood there, which moves left as the piece goes.
  p.destCol = ws.cursorCol[cw];
  if (move && p.overlap) {
    if (p.beginCol < p.destCol && p.destCol <= p.endCol) {
      p.destCol = p.beginCol;
    } else if (p.destCol > p.endCol) {
      p.destCol -= p.width;
    }
  }
  return p;
}

// The heap room a move gives back as its pieces leave their lines (whose
// trailing blanks go first).
int32_t roomFreedByMove(Editor& ed, const ColumnPlan& p) {
  int32_t freed = 0;
  if (!p.move) return freed;
  for (LineHandle h : p.source) {
    trimTrailingBlanks(ed, h);
    freed += lineLength(ed, h) - std::max(lengthAfterRemoval(ed, p, h), 1);
  }
  return freed;
}

// The destination lines from the cursor line down, each measured with the
// piece it receives, and the room for them and for the lines the text
// lacks. False (told of) when a line would grow too long or the room is
// not there.
bool measureDestination(Editor& ed, ColumnPlan& p, int32_t freed) {
  int32_t needed = 0;
  LineHandle d = p.cursorLine;
  for (size_t i = 0; i < p.source.size(); ++i) {
    if (d == NO_LINE) {
      ++p.missing;
      continue;
    }
    p.destination.push_back(d);
    d = nextLine(ed, d);
  }
  for (LineHandle h : p.destination) {
    trimTrailingBlanks(ed, h);
    const int len = p.move && isSource(p, h) ? lengthAfterRemoval(ed, p, h) : contentLength(ed, h);
    const int target = std::max(len, p.destCol - 1) + p.width;
    if (target > MAX_LINE_LENGTH) {
      showMessage(ed, Msg::CopyTooLong);
      return false;
    }
    needed += target - len;
  }
  if (p.missing > freeLineCount(ed) - reservedLines(ed)) {
    showMessage(ed, Msg::LineCannotGrow);
    return false;
  }
  needed += static_cast<int32_t>(p.missing) * (p.destCol - 1 + p.width);
  if (needed > freed && !ensureHeapRoom(ed, needed - freed)) {
    showMessage(ed, Msg::LineCannotGrow);
    return false;
  }
  return true;
}

// The lines the text lacks, had before any line changes. False (told of)
// when the handles ran out; those taken are given back.
bool takeMissingLines(Editor& ed, int missing, std::vector<LineHandle>& added) {
  for (int i = 0; i < missing; ++i) {
    const LineHandle h = allocLine(ed, 1);
    if (h == NO_LINE) {
      for (LineHandle a : added) freeLine(ed, a);
      showMessage(ed, Msg::LineCannotGrow);
      return false;
    }
    added.push_back(h);
  }
  return true;
}

// The texts that change: the cursor's, and for a move every window on the
// block's text.
void markColumnTextsModified(Editor& ed, WindowSlot cw, bool move) {
  const WindowState& ws = ed.window;
  markModified(ed, cw);
  if (!move) return;
  WindowSlot x = cw;
  do {
    if (ws.textId[x] == ed.block.blockTextId) markModified(ed, x);
    x = ws.ringNext[x];
  } while (x != cw);
}

// The lines taken for the text's end join it below its last line.
void appendMissingLines(Editor& ed, ColumnPlan& p, const std::vector<LineHandle>& added) {
  for (LineHandle h : added) {
    // A line added below the text ends as the text's last line does.
    setLineFlags(ed, static_cast<int16_t>(lineFlags(ed, p.destination.back()) & LineFlag::crlfEnd), h);
    linkAfter(ed, p.destination.back(), h);
    p.destination.push_back(h);
  }
}

// Each source line's piece into its destination line. Onto the block's own
// lines the pairs go from the bottom up, so that each piece is taken before
// its line receives another one.
void placePieces(Editor& ed, const ColumnPlan& p) {
  const size_t n = p.source.size();
  for (size_t k = 0; k < n; ++k) {
    const size_t i = p.overlap ? n - 1 - k : k;
    const LineHandle from = p.source[i];
    const LineHandle to = p.destination[i];
    std::string piece(static_cast<size_t>(p.width), ' ');
    if (lineLength(ed, from) >= p.beginCol) getLinePart(ed, piece, from, p.beginCol, 1, p.width);
    if (p.move) {
      copySpan(ed, from, from, p.beginCol + p.width, p.beginCol, MAX_LINE_LENGTH, false);
      trimTrailingBlanks(ed, from);
    }
    const int target = std::max(contentLength(ed, to), p.destCol - 1) + p.width;
    if (!extendLine(ed, to, std::max(static_cast<int>(lineLength(ed, to)), target))) {
      // The room was made sure of above.
      integrityFailure(ed, "a line measured for a column copy could not grow");
    }
    // For a copy a mark exactly at the destination column stays put.
    copySpan(ed, to, to, p.destCol, p.destCol + p.width, MAX_LINE_LENGTH, !p.move);
    putLinePart(ed, piece, to, 1, p.destCol, p.width);
    trimTrailingBlanks(ed, to);
  }
}

// Where the block stands afterwards: a copy leaves it where it was, a move
// marks the rectangle at its new place. The cursor stays at the
// destination column.
void settleColumnBlock(Editor& ed, WindowSlot cw, const ColumnPlan& p, const BlockMark& before) {
  BlockMark& b = ed.block;
  setCursorColumn(ed, cw, p.destCol);
  const bool skewed = b.blockHidden != before.blockHidden ||
                      b.blockBeginCol - before.blockBeginCol != b.blockEndCol - before.blockEndCol;
  if (!p.move && skewed) {
    // Only a shift of every block line alike keeps the block on its text;
    // otherwise it keeps its columns.
    setBlockEnds(b, before.blockBeginLine, before.blockBeginCol, before.blockEndLine, before.blockEndCol);
    b.blockHidden = before.blockHidden;
  }
  if (p.move) {
    dropBlock(b);
    markBlockBegin(ed);
    setCursor(ed, cw, p.destination.back(), p.destCol + p.width);
    markBlockEnd(ed);
    setCursor(ed, cw, p.cursorLine, p.destCol);
  }
}

}  // namespace

void copyMoveColumns(Editor& ed, bool move) {
  const WindowSlot cw = ed.window.currentWindow;
  if (!blockInForce(ed)) {
    showMessage(ed, Msg::NoBlock);
    return;
  }
  if (!move && cursorInBlock(ed, cw)) return;

  ColumnPlan plan = planColumns(ed, cw, move);
  const int32_t freed = roomFreedByMove(ed, plan);
  if (!measureDestination(ed, plan, freed)) return;
  std::vector<LineHandle> added;
  if (!takeMissingLines(ed, plan.missing, added)) return;

  markBlockStale(ed.block);
  markColumnTextsModified(ed, cw, move);
  appendMissingLines(ed, plan, added);
  // Gaps opened on some of the block's lines but not on others would carry
  // one end and not the other; settleColumnBlock compares with this.
  const BlockMark before = ed.block;
  placePieces(ed, plan);
  settleColumnBlock(ed, cw, plan, before);
  resyncViews(ed);
  rehighlight(ed);
}

}  // namespace blockops
}  // namespace brim
