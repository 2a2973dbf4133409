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
#include <string>
#include <vector>

#include "block/block_marking.h"
#include "edit/markers.h"
#include "prompt/messages.h"
#include "prompt/prompt_line.h"
#include "core/editor.h"
#include "core/fatal.h"
#include "text/line_ops.h"
#include "text/line_references.h"
#include "text/line_store.h"
#include "window/block_highlight.h"
#include "window/window_records.h"
#include "window/window_view.h"
#include "core/msg.h"

namespace brim {
namespace {

// The column behind the longest line: a cursor or a block end may stand
// there.
constexpr int BEHIND_LONGEST = MAX_LINE_LENGTH + 1;
constexpr int16_t NOT_IN_BLOCK = static_cast<int16_t>(~LineFlag::inBlock);

size_t at(WindowSlot w) { return static_cast<size_t>(w); }

bool isStream(const BlockMark& b) { return !b.blockLineMode && !b.blockColumnMode; }

// Splits and joins that must not be refused for memory: the room they use
// was counted beforehand, or they only give back what an earlier split took.
class MemoryCheckOff {
 public:
  explicit MemoryCheckOff(Editor& ed) : ed_(ed) { setMemoryCheckOn(ed_, false); }
  ~MemoryCheckOff() { setMemoryCheckOn(ed_, true); }
  MemoryCheckOff(const MemoryCheckOff&) = delete;
  MemoryCheckOff& operator=(const MemoryCheckOff&) = delete;

 private:
  Editor& ed_;
};

// A split whose line handle was counted free beforehand.
void split(Editor& ed, LineHandle h, int col, bool soft) {
  if (!splitLineAt(ed, h, col, soft)) integrityFailure(ed, "a counted line handle was not free");
}

// A join whose lengths and line room were checked beforehand: it cannot be
// refused.
void join(Editor& ed, LineHandle h, int col) {
  if (joinNextLine(ed, h, col, JoinPolicy::refuseLong) != Msg::None) {
    integrityFailure(ed, "an unchecked join was refused");
  }
}

// Take line h out of its text; its own links stay for removeLine to read.
void unlink(Editor& ed, LineHandle h) {
  const LineHandle before = prevLine(ed, h);
  const LineHandle after = nextLine(ed, h);
  if (before != NO_LINE) setNextLine(ed, after, before);
  if (after != NO_LINE) setPrevLine(ed, before, after);
}

// The block's lines, first to last.
std::vector<LineHandle> blockLines(Editor& ed) {
  const BlockMark& b = ed.block;
  std::vector<LineHandle> lines;
  for (LineHandle h = b.blockBeginLine; h != NO_LINE; h = nextLine(ed, h)) {
    lines.push_back(h);
    if (h == b.blockEndLine) break;
  }
  return lines;
}

bool onBlockLine(Editor& ed, LineHandle line) {
  const BlockMark& b = ed.block;
  if (b.blockBeginLine == NO_LINE || b.blockEndLine == NO_LINE) return false;
  for (LineHandle h = b.blockBeginLine; h != NO_LINE; h = nextLine(ed, h)) {
    if (h == line) return true;
    if (h == b.blockEndLine) break;
  }
  return false;
}

// The block is shown, its end lies at or after its begin in one text, and
// it holds characters. Marking and the line operations keep the first two
// so; a change of mode can leave a one-line stream or a column block with
// no characters. A block found otherwise is taken for no block rather than
// walked off the end of its text or cut out backwards.
bool blockInForce(Editor& ed) {
  return !ed.block.blockHidden && !blockIsEmpty(ed) && onBlockLine(ed, ed.block.blockEndLine);
}

// Whether window w's cursor stands in the block. Beyond cursorInBlock, a
// cursor in the column behind the longest line counts as inside wherever
// the block runs to the end of the line (every line of a line block, every
// stream line but the last): an insertion there would land inside the
// block's own lines.
bool cursorWithinBlock(Editor& ed, WindowSlot w) {
  if (cursorInBlock(ed, w)) return true;
  const BlockMark& b = ed.block;
  const LineHandle line = ed.window.cursorLine[at(w)];
  if (ed.window.cursorCol[at(w)] <= MAX_LINE_LENGTH || b.blockColumnMode) return false;
  if (!b.blockLineMode && line == b.blockEndLine) return false;
  return onBlockLine(ed, line);
}

// ---- Line lengths a stream operation will produce
//
// The joins that close a stream copy or move would cut a line at 255
// characters. Rather than lose text, the operation is refused beforehand:
// the lines it would produce are put together here from the few lines
// involved and measured without their trailing blanks.

// s cut or padded with blanks to n characters.
std::string fitTo(std::string s, int n) {
  s.resize(static_cast<size_t>(std::max(n, 0)), ' ');
  return s;
}

// s from column col on.
std::string tailFrom(const std::string& s, int col) {
  const size_t start = static_cast<size_t>(std::max(col, 1) - 1);
  return start < s.size() ? s.substr(start) : std::string();
}

int trimmedSize(const std::string& s) {
  const size_t last = s.find_last_not_of(' ');
  return last == std::string::npos ? 0 : static_cast<int>(last) + 1;
}

struct StreamParts {
  bool oneLine = false;
  std::string first;  // multi-line: the begin line from the begin column on
  std::string last;   // multi-line: the end line up to the end column
  std::string piece;  // one line: the characters between the two ends
};

StreamParts streamParts(Editor& ed) {
  const BlockMark& b = ed.block;
  StreamParts p;
  const std::string begin = getLine(ed, b.blockBeginLine);
  p.oneLine = b.blockBeginLine == b.blockEndLine;
  if (p.oneLine) {
    p.piece = tailFrom(fitTo(begin, b.blockEndCol - 1), b.blockBeginCol);
  } else {
    p.first = tailFrom(begin, b.blockBeginCol);
    p.last = fitTo(getLine(ed, b.blockEndLine), b.blockEndCol - 1);
  }
  return p;
}

// Whether inserting the block's text into line text at column col keeps
// every resulting line within the limit. A moved one-line piece is also
// placed with its own trailing blanks before the rest of the line joins it.
bool insertionFits(const StreamParts& p, const std::string& text, int col, bool move) {
  const std::string before = fitTo(text, col - 1);
  const std::string after = tailFrom(text, col);
  if (p.oneLine) {
    if (move && col - 1 + static_cast<int>(p.piece.size()) > MAX_LINE_LENGTH) return false;
    return trimmedSize(before + p.piece + after) <= MAX_LINE_LENGTH;
  }
  return trimmedSize(before + p.first) <= MAX_LINE_LENGTH && trimmedSize(p.last + after) <= MAX_LINE_LENGTH;
}

// The begin line's part before the block followed by the end line's part
// behind it: what is left where a stream block is taken out.
std::string streamRemainder(Editor& ed) {
  const BlockMark& b = ed.block;
  return fitTo(getLine(ed, b.blockBeginLine), b.blockBeginCol - 1) +
         tailFrom(getLine(ed, b.blockEndLine), b.blockEndCol);
}

bool streamCopyFits(Editor& ed, LineHandle line, int col) {
  return insertionFits(streamParts(ed), getLine(ed, line), col, false);
}

// A move takes the block out first; a destination on the block's own first
// or last line then lies in what remains of the two.
bool streamMoveFits(Editor& ed, LineHandle line, int col) {
  const BlockMark& b = ed.block;
  const StreamParts parts = streamParts(ed);
  const std::string rest = streamRemainder(ed);
  if (line == b.blockBeginLine && col < b.blockBeginCol) return insertionFits(parts, rest, col, true);
  if (line == b.blockEndLine && col >= b.blockEndCol)
    return insertionFits(parts, rest, b.blockBeginCol + col - b.blockEndCol, true);
  return trimmedSize(rest) <= MAX_LINE_LENGTH && insertionFits(parts, getLine(ed, line), col, true);
}

// Once the block has changed, only its lines may carry the highlight; the
// idle work sets it again.
void rehighlight(Editor& ed) {
  clearBlockHighlight(ed);
  ed.block.blockMarksStale = TRUE_FLAG;
}

// Block ends that copySpan leaves behind (those in the column behind the
// longest line) follow a line moved to a new handle.
void carryEnds(Editor& ed, LineHandle from, LineHandle to) {
  BlockMark& b = ed.block;
  if (b.blockBeginLine == from) b.blockBeginLine = to;
  if (b.blockEndLine == from) b.blockEndLine = to;
}

// Put window w's cursor elsewhere in its text: a line above the view
// becomes its top line, since resyncViews only looks below the top.
void sendCursor(Editor& ed, WindowSlot w, LineHandle line, int col) {
  setCursor(ed, w, line, col);
  LineHandle h = ed.window.topLine[at(w)];
  while (h != NO_LINE && h != line) h = nextLine(ed, h);
  if (h == NO_LINE) startViewAt(ed, w, line);
}

// ---- Line and stream blocks

// Split a stream block out of its first and last line so that it consists
// of whole lines, beginning at column 1 of the line after `beginLine`
// (returned). The memory check must be off and two handles free.
LineHandle splitOutStream(Editor& ed, bool lengthenEnd) {
  BlockMark& b = ed.block;
  split(ed, b.blockEndLine, b.blockEndCol, true);
  // The last line then holds exactly the block's columns, blanks included
  // where the block ended behind the line's text.
  if (lengthenEnd && !extendLine(ed, b.blockEndLine, b.blockEndCol - 1))
    integrityFailure(ed, "an unchecked line could not grow");
  const LineHandle beginLine = b.blockBeginLine;
  split(ed, beginLine, b.blockBeginCol, true);
  // A split leaves an end exactly at its column behind; the block now
  // starts on the split-off line.
  b.blockBeginLine = nextLine(ed, beginLine);
  b.blockBeginCol = 1;
  return beginLine;
}

// Undo splitOutStream: the end split first, since on a one-line block the
// begin split's line holds it.
void closeStreamSplits(Editor& ed, LineHandle beginLine, int beginCol) {
  join(ed, ed.block.blockEndLine, ed.block.blockEndCol);
  join(ed, beginLine, beginCol);
}

void freeChain(Editor& ed, LineHandle first) {
  while (first != NO_LINE) {
    const LineHandle next = nextLine(ed, first);
    freeLine(ed, first);
    first = next;
  }
}

void copyBlockLines(Editor& ed) {
  BlockMark& b = ed.block;
  const WindowState& ws = ed.window;
  const WindowSlot cw = ws.currentWindow;
  if (!blockInForce(ed)) {
    showMessage(ed, Msg::NoBlock);
    return;
  }
  // A line block may be copied onto its own last line: the copy follows it.
  const bool ontoLastLine = b.blockLineMode && ws.cursorLine[at(cw)] == b.blockEndLine;
  if (!ontoLastLine && cursorWithinBlock(ed, cw)) return;
  const bool stream = isStream(b);
  if (stream) {
    if (!streamCopyFits(ed, ws.cursorLine[at(cw)], ws.cursorCol[at(cw)])) {
      showMessage(ed, Msg::CopyTooLong);
      return;
    }
    if (freeLineCount(ed) < 2) {
      showMessage(ed, Msg::LineCannotGrow);
      return;
    }
  }
  b.blockMarksStale = TRUE_FLAG;
  // The source's splits are closed again before the cursor line is split,
  // so the window's view as it is now still holds then.
  const WindowView view = captureView(ed, cw);
  const int beginCol = b.blockBeginCol;
  const int endCol = b.blockEndCol;
  LineHandle beginLine = NO_LINE;
  if (stream) {
    MemoryCheckOff off(ed);
    beginLine = splitOutStream(ed, true);
  }

  // The copies, chained among themselves; no cursor or mark goes with them.
  LineHandle first = NO_LINE;
  LineHandle last = NO_LINE;
  for (LineHandle h : blockLines(ed)) {
    const LineHandle copy = allocLine(ed, lineLength(ed, h));
    if (copy == NO_LINE) {
      freeChain(ed, first);
      if (stream) {
        MemoryCheckOff off(ed);
        closeStreamSplits(ed, beginLine, beginCol);
      }
      resyncViews(ed);
      rehighlight(ed);
      showMessage(ed, Msg::LineCannotGrow);
      return;
    }
    putLine(ed, getLine(ed, h), copy);
    setLineFlags(ed, static_cast<int16_t>(lineFlags(ed, h) & NOT_IN_BLOCK), copy);
    setPrevLine(ed, last, copy);
    setNextLine(ed, NO_LINE, copy);
    if (last == NO_LINE) {
      first = copy;
    } else {
      setNextLine(ed, copy, last);
    }
    last = copy;
  }
  // How many characters the last copy stands for: a stream block's last
  // part may be a lone blank, which must not be taken for an empty line.
  int lastLength = 0;
  if (stream) {
    lastLength = b.blockBeginLine == b.blockEndLine ? endCol - beginCol : endCol - 1;
  } else {
    lastLength = getLine(ed, last) == " " ? 0 : lineLength(ed, last);
  }

  MemoryCheckOff off(ed);
  if (stream) closeStreamSplits(ed, beginLine, beginCol);
  // The cursor line is split where the copy goes; its second part carries
  // the cursor line's own line end, which the last copy takes over.
  const LineHandle cursorLine = view.line;
  const int cursorCol = view.col;
  const bool softEnd = (lineFlags(ed, cursorLine) & LineFlag::softEnd) != 0;
  if (!splitLineAt(ed, cursorLine, stream ? cursorCol : BEHIND_LONGEST, stream || softEnd)) {
    // Only a line block can get here: its copies took the last handles.
    freeChain(ed, first);
    rehighlight(ed);
    showMessage(ed, Msg::LineCannotGrow);
    return;
  }
  markModified(ed, cw);
  restoreView(ed, cw, view);

  const LineHandle rest = nextLine(ed, cursorLine);
  setPrevLine(ed, cursorLine, first);
  setNextLine(ed, first, cursorLine);
  setNextLine(ed, rest, last);
  setPrevLine(ed, last, rest);
  resyncViews(ed);
  join(ed, last, lastLength + 1);
  if (stream) join(ed, cursorLine, cursorCol);
  resyncViews(ed);
  rehighlight(ed);
}

void moveBlockLines(Editor& ed) {
  BlockMark& b = ed.block;
  const WindowState& ws = ed.window;
  const WindowSlot cw = ws.currentWindow;
  if (!blockInForce(ed)) {
    showMessage(ed, Msg::NoBlock);
    return;
  }
  if (cursorWithinBlock(ed, cw)) return;
  const bool stream = isStream(b);
  const bool endsText = nextLine(ed, b.blockEndLine) == NO_LINE;
  if (stream && !streamMoveFits(ed, ws.cursorLine[at(cw)], ws.cursorCol[at(cw)])) {
    showMessage(ed, Msg::CopyTooLong);
    return;
  }
  // Three splits for a stream block, one for a line block ending its text,
  // and one line in hand while each line moves.
  const int handles = stream ? 4 : (endsText ? 2 : 1);
  if (freeLineCount(ed) < handles) {
    showMessage(ed, Msg::LineCannotGrow);
    return;
  }

  // The windows over the block's text whose cursors are inside the block
  // stay behind where it was; the last one found is the source window.
  std::vector<WindowSlot> inside;
  WindowSlot source = NO_WINDOW;
  forEachWindowOn(ed, b.blockTextId, [&](WindowSlot x) {
    source = x;
    if (cursorWithinBlock(ed, x)) inside.push_back(x);
  });

  LineHandle landingLine = NO_LINE;
  int landingCol = 1;
  LineHandle destination = ws.cursorLine[at(cw)];
  int destinationCol = ws.cursorCol[at(cw)];
  if (!stream) {
    landingLine = nextLine(ed, b.blockEndLine);
    if (landingLine == NO_LINE) {
      // The block ends the text: an empty line stays in its place, also
      // when the block is all of its text.
      const LineHandle old = b.blockBeginLine;
      if (!splitLineAt(ed, old, 1, false)) {
        showMessage(ed, Msg::LineCannotGrow);
        return;
      }
      const LineHandle added = nextLine(ed, old);
      if (b.blockEndLine == old) b.blockEndLine = added;
      b.blockBeginLine = added;
      // The line's text went to the split-off line, and its markers with it.
      moveMarkers(ed, old, added);
      landingLine = old;
    }
    for (WindowSlot w : inside) sendCursor(ed, w, landingLine, 1);
  }

  MemoryCheckOff off(ed);
  if (stream) {
    landingCol = b.blockBeginCol;
    landingLine = splitOutStream(ed, false);
    // Set now, these cursors are carried by the splits and joins below to
    // wherever the gap ends up.
    for (WindowSlot w : inside) sendCursor(ed, w, landingLine, landingCol);
    const WindowView view = captureView(ed, cw);
    destination = view.line;
    destinationCol = view.col;
    split(ed, destination, destinationCol, true);
    // The cursor stays at the destination column, where the first moved
    // line will be joined on; with it there, no view scrolls toward the
    // split-off part while the lines move in between.
    restoreView(ed, cw, view);
    if (destination == landingLine) {
      landingLine = nextLine(ed, destination);
      landingCol = landingCol - destinationCol + 1;
    }
  }

  // Each line goes to a new handle after the previous one, taking its
  // characters, cursors, marks and flags with it; the old one is freed.
  LineHandle previous = destination;
  LineHandle old = b.blockBeginLine;
  for (;;) {
    const bool lastLine = old == b.blockEndLine;
    const int16_t flags = lineFlags(ed, old);
    const LineHandle moved = takeLineHandle(ed, lineLength(ed, old));
    copySpan(ed, old, moved, 1, 1, MAX_LINE_LENGTH, false);
    carryEnds(ed, old, moved);
    moveMarkers(ed, old, moved);
    setLineFlags(ed, flags, moved);
    linkAfter(ed, previous, moved);
    const LineHandle following = nextLine(ed, old);
    unlink(ed, old);
    removeLineUnkept(ed, old);
    previous = moved;
    if (lastLine || following == NO_LINE) break;
    old = following;
  }

  if (stream) {
    join(ed, destination, destinationCol);
    join(ed, landingLine, landingCol);
    join(ed, b.blockEndLine, b.blockEndCol);
  }
  resyncViews(ed);
  rehighlight(ed);
  markModified(ed, cw);
  if (source != NO_WINDOW) markModified(ed, source);
  b.blockTextId = ws.textId[at(cw)];
}

void cutAllColumns(Editor& ed, int from, int to) {
  const std::vector<LineHandle> lines = blockLines(ed);
  for (LineHandle h : lines) {
    if (from < to) cutColumns(ed, h, from, to);
    andLineFlags(ed, NOT_IN_BLOCK, h);
  }
}

// ---- Column blocks

// Characters of a line once trailing blanks are gone; an empty line (one
// blank) holds none.
int contentLength(Editor& ed, LineHandle h) { return trimmedLength(ed, h); }

void copyMoveColumns(Editor& ed, bool move) {
  BlockMark& b = ed.block;
  const WindowState& ws = ed.window;
  const WindowSlot cw = ws.currentWindow;
  if (!blockInForce(ed)) {
    showMessage(ed, Msg::NoBlock);
    return;
  }
  if (!move && cursorInBlock(ed, cw)) return;

  const int beginCol = b.blockBeginCol;
  const int endCol = b.blockEndCol;
  const int width = endCol - beginCol;
  const std::vector<LineHandle> source = blockLines(ed);
  std::vector<LineHandle> sorted = source;
  std::sort(sorted.begin(), sorted.end());
  auto isSource = [&](LineHandle h) { return std::binary_search(sorted.begin(), sorted.end(), h); };
  const LineHandle cursorLine = ws.cursorLine[at(cw)];
  const bool overlap = isSource(cursorLine);

  // What each source line keeps once a move takes its piece out.
  auto lengthAfterRemoval = [&](LineHandle h) {
    const int len = contentLength(ed, h);
    if (len < beginCol) return len;
    return len < endCol ? beginCol - 1 : len - width;
  };
  int32_t freed = 0;
  if (move) {
    for (LineHandle h : source) {
      trimTrailingBlanks(ed, h);
      freed += lineLength(ed, h) - std::max(lengthAfterRemoval(h), 1);
    }
  }

  // A move onto its own lines: a cursor inside the block's columns moves
  // the rectangle in the same columns, and one right of it aims at the
  // text that stood there, which moves left as the piece goes.
  int destCol = ws.cursorCol[at(cw)];
  if (move && overlap) {
    if (beginCol < destCol && destCol <= endCol) {
      destCol = beginCol;
    } else if (destCol > endCol) {
      destCol -= width;
    }
  }

  // Every destination line is measured before anything changes.
  std::vector<LineHandle> destination;
  int missing = 0;
  int32_t needed = 0;
  LineHandle d = cursorLine;
  for (size_t i = 0; i < source.size(); ++i) {
    if (d == NO_LINE) {
      ++missing;
      continue;
    }
    destination.push_back(d);
    d = nextLine(ed, d);
  }
  for (LineHandle h : destination) {
    trimTrailingBlanks(ed, h);
    const int len = move && isSource(h) ? lengthAfterRemoval(h) : contentLength(ed, h);
    const int target = std::max(len, destCol - 1) + width;
    if (target > MAX_LINE_LENGTH) {
      showMessage(ed, Msg::CopyTooLong);
      return;
    }
    needed += target - len;
  }
  if (missing > freeLineCount(ed) - reservedLines(ed)) {
    showMessage(ed, Msg::LineCannotGrow);
    return;
  }
  needed += static_cast<int32_t>(missing) * (destCol - 1 + width);
  if (needed > freed && !ensureHeapRoom(ed, needed - freed)) {
    showMessage(ed, Msg::LineCannotGrow);
    return;
  }
  // The lines the text lacks are had before any line changes.
  std::vector<LineHandle> added;
  for (int i = 0; i < missing; ++i) {
    const LineHandle h = allocLine(ed, 1);
    if (h == NO_LINE) {
      for (LineHandle a : added) freeLine(ed, a);
      showMessage(ed, Msg::LineCannotGrow);
      return;
    }
    added.push_back(h);
  }

  b.blockMarksStale = TRUE_FLAG;
  markModified(ed, cw);
  if (move) forEachWindowOn(ed, b.blockTextId, [&](WindowSlot x) { markModified(ed, x); });
  for (LineHandle h : added) {
    // A line added below the text ends as the text's last line does.
    setLineFlags(ed, static_cast<int16_t>(lineFlags(ed, destination.back()) & LineFlag::crlfEnd), h);
    linkAfter(ed, destination.back(), h);
    destination.push_back(h);
  }

  // A copy leaves the block where it was. Gaps opened on some of its lines
  // but not on others would carry one end and not the other.
  const BlockMark before = b;
  // Onto the block's own lines the pairs go from the bottom up, so that
  // each piece is taken before its line receives another one.
  const size_t n = source.size();
  for (size_t k = 0; k < n; ++k) {
    const size_t i = overlap ? n - 1 - k : k;
    const LineHandle from = source[i];
    const LineHandle to = destination[i];
    std::string piece(static_cast<size_t>(width), ' ');
    if (lineLength(ed, from) >= beginCol) getLinePart(ed, piece, from, beginCol, 1, width);
    if (move) {
      copySpan(ed, from, from, beginCol + width, beginCol, MAX_LINE_LENGTH, false);
      trimTrailingBlanks(ed, from);
    }
    const int target = std::max(contentLength(ed, to), destCol - 1) + width;
    if (!extendLine(ed, to, std::max(static_cast<int>(lineLength(ed, to)), target))) {
      // The room was made sure of above.
      integrityFailure(ed, "a line measured for a column copy could not grow");
    }
    // For a copy a mark exactly at the destination column stays put.
    copySpan(ed, to, to, destCol, destCol + width, MAX_LINE_LENGTH, !move);
    putLinePart(ed, piece, to, 1, destCol, width);
    trimTrailingBlanks(ed, to);
  }

  setCursorColumn(ed, cw, destCol);
  const bool skewed = b.blockHidden != before.blockHidden ||
                      b.blockBeginCol - before.blockBeginCol != b.blockEndCol - before.blockEndCol;
  if (!move && skewed) {
    // Only a shift of every block line alike keeps the block on its text;
    // otherwise it keeps its columns.
    b.blockBeginCol = before.blockBeginCol;
    b.blockEndCol = before.blockEndCol;
    b.blockBeginLine = before.blockBeginLine;
    b.blockEndLine = before.blockEndLine;
    b.blockHidden = before.blockHidden;
  }
  if (move) {
    // The block marks the rectangle at its new place.
    b.blockBeginLine = NO_LINE;
    b.blockEndLine = NO_LINE;
    markBlockBegin(ed);
    setCursor(ed, cw, destination.back(), destCol + width);
    markBlockEnd(ed);
    setCursor(ed, cw, cursorLine, destCol);
  }
  resyncViews(ed);
  rehighlight(ed);
}

// Ends carried along by joins can lie far behind the longest line. No
// character stands behind column 256, so the block holds the same text
// with its ends brought back there, and no line is asked to grow past the
// limit.
void clampBlockColumns(BlockMark& b) {
  b.blockBeginCol = std::min<int16_t>(b.blockBeginCol, BEHIND_LONGEST);
  b.blockEndCol = std::min<int16_t>(b.blockEndCol, BEHIND_LONGEST);
}

}  // namespace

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

void deleteBlock(Editor& ed) {
  showStandby(ed, true);
  BlockMark& b = ed.block;
  clampBlockColumns(b);
  const WindowState& ws = ed.window;
  if (!blockInForce(ed)) {
    showMessage(ed, Msg::NoBlock);
    return;
  }
  const bool stream = isStream(b);
  if (stream && b.blockBeginLine != b.blockEndLine && b.blockBeginCol > 1 &&
      trimmedSize(streamRemainder(ed)) > MAX_LINE_LENGTH) {
    // What is left of the first and last line would not fit on one line.
    showMessage(ed, Msg::LineTooLong);
    return;
  }
  if (b.blockLineMode && nextLine(ed, b.blockEndLine) == NO_LINE) {
    // An empty line takes the place of a block that ends its text, also
    // when the block is all of its text.
    const LineHandle old = b.blockBeginLine;
    if (!splitLineAt(ed, old, 1, false)) {
      showMessage(ed, Msg::LineCannotGrow);
      return;
    }
    const LineHandle added = nextLine(ed, old);
    if (b.blockEndLine == old) b.blockEndLine = added;
    b.blockBeginLine = added;
  }

  // Cursors inside the block are put where the line operations below carry
  // them to the block's place: on the first line at the begin column, on
  // the other lines at column 1, from where the removals and the closing
  // join bring them to the begin column too.
  forEachWindowOn(ed, b.blockTextId, [&](WindowSlot x) {
    markModified(ed, x);
    if (cursorWithinBlock(ed, x)) {
      int col = b.blockBeginCol;
      if (b.blockLineMode || (stream && ws.cursorLine[at(x)] != b.blockBeginLine)) col = 1;
      setCursorColumn(ed, x, col);
    }
  });

  if (b.blockColumnMode) {
    cutAllColumns(ed, b.blockBeginCol, b.blockEndCol);
  } else {
    LineHandle joinLine = NO_LINE;
    int joinCol = 0;
    LineHandle h = b.blockBeginLine;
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
        unlink(ed, h);
        removeLine(ed, h);
      }
      h = next;
    }
    if (joinLine != NO_LINE) {
      MemoryCheckOff off(ed);
      join(ed, joinLine, joinCol);
    }
    resyncViews(ed);
  }

  b.blockBeginLine = NO_LINE;
  b.blockEndLine = NO_LINE;
  b.blockBeginCol = -1;
  b.blockEndCol = -1;
  b.blockHidden = TRUE_FLAG;
  rehighlight(ed);
}

}  // namespace brim
