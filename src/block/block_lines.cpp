// Copying and moving line and stream blocks: both go as runs of whole
// lines. A stream block is first split out of its first and last line, and
// the splits are joined again afterwards.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "block/block_ops_shared.h"
#include "core/editor.h"
#include "core/fatal.h"
#include "core/msg.h"
#include "edit/markers.h"
#include "prompt/messages.h"
#include "text/line_ops.h"
#include "text/line_references.h"
#include "text/line_store.h"
#include "window/window_records.h"
#include "window/window_view.h"

namespace brim {
namespace blockops {
namespace {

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

// ---- Cursors and views

// Block ends that copySpan leaves behind (those in the column behind the
// longest line) follow a line moved to a new handle.
void carryEnds(Editor& ed, LineHandle from, LineHandle to) {
  BlockMark& b = ed.block;
  if (b.blockBeginLine == from) b.blockBeginLine = to;
  if (b.blockEndLine == from) b.blockEndLine = to;
}

// placeCursor for a cursor sent elsewhere in its text: a line above the
// view becomes its top line, since resyncViews only looks below the top.
void sendCursor(Editor& ed, WindowSlot w, LineHandle line, int col) {
  setCursor(ed, w, line, col);
  LineHandle h = ed.window.topLine[w];
  while (h != NO_LINE && h != line) h = nextLine(ed, h);
  if (h == NO_LINE) startViewAt(ed, w, line);
}

// ---- Splitting a stream block out of its lines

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

// ---- Copy

void freeChain(Editor& ed, LineHandle first) {
  while (first != NO_LINE) {
    const LineHandle next = nextLine(ed, first);
    freeLine(ed, first);
    first = next;
  }
}

// Checks before a copy; false (told of when it is refused) when it cannot
// go.
bool copyLinesAllowed(Editor& ed, WindowSlot cw) {
  const BlockMark& b = ed.block;
  const WindowState& ws = ed.window;
  if (!blockInForce(ed)) {
    showMessage(ed, Msg::NoBlock);
    return false;
  }
  // A line block may be copied onto its own last line: the copy follows it.
  const bool ontoLastLine = b.blockLineMode && ws.cursorLine[cw] == b.blockEndLine;
  if (!ontoLastLine && cursorWithinBlock(ed, cw)) return false;
  if (isStream(b)) {
    if (!streamCopyFits(ed, ws.cursorLine[cw], ws.cursorCol[cw])) {
      showMessage(ed, Msg::CopyTooLong);
      return false;
    }
    if (freeLineCount(ed) < 2) {
      showMessage(ed, Msg::LineCannotGrow);
      return false;
    }
  }
  return true;
}

// Copies of the block's lines, chained among themselves; no cursor or mark
// goes with them. False when the handles ran out (the copies made so far
// are freed again).
bool copyChain(Editor& ed, LineHandle& first, LineHandle& last) {
  first = NO_LINE;
  last = NO_LINE;
  for (LineHandle h : blockLines(ed)) {
    const LineHandle copy = allocLine(ed, lineLength(ed, h));
    if (copy == NO_LINE) {
      freeChain(ed, first);
      return false;
    }
    putLine(ed, getLine(ed, h), copy);
    setLineFlags(ed, static_cast<int16_t>(lineFlags(ed, h) & NOT_IN_BLOCK), copy);
    // The chain is no text's until it is linked in.
    setPrevLineOffText(ed, last, copy);
    setNextLineOffText(ed, NO_LINE, copy);
    if (last == NO_LINE) {
      first = copy;
    } else {
      setNextLineOffText(ed, copy, last);
    }
    last = copy;
  }
  return true;
}

// ---- Move

// The windows over the block's text: those whose cursors are inside the
// block stay behind where it was; the last one found is the source window.
struct WindowsOverBlock {
  std::vector<WindowSlot> inside;
  WindowSlot source = NO_WINDOW;
};

WindowsOverBlock windowsOverBlock(Editor& ed, WindowSlot cw) {
  const WindowState& ws = ed.window;
  WindowsOverBlock found;
  WindowSlot x = cw;
  do {
    if (ws.textId[x] == ed.block.blockTextId) {
      found.source = x;
      if (cursorWithinBlock(ed, x)) found.inside.push_back(x);
    }
    x = ws.ringNext[x];
  } while (x != cw);
  return found;
}

// Checks before a move; false (told of when it is refused) when it cannot
// go.
bool moveLinesAllowed(Editor& ed, WindowSlot cw) {
  const BlockMark& b = ed.block;
  const WindowState& ws = ed.window;
  if (!blockInForce(ed)) {
    showMessage(ed, Msg::NoBlock);
    return false;
  }
  if (cursorWithinBlock(ed, cw)) return false;
  const bool stream = isStream(b);
  const bool endsText = nextLine(ed, b.blockEndLine) == NO_LINE;
  if (stream && !streamMoveFits(ed, ws.cursorLine[cw], ws.cursorCol[cw])) {
    showMessage(ed, Msg::CopyTooLong);
    return false;
  }
  // Three splits for a stream block, one for a line block ending its text,
  // and one line in hand while each line moves.
  const int handles = stream ? 4 : (endsText ? 2 : 1);
  if (freeLineCount(ed) < handles) {
    showMessage(ed, Msg::LineCannotGrow);
    return false;
  }
  return true;
}

// Where the moved lines go in and where the gap they leave closes.
struct MoveEnds {
  LineHandle destination = NO_LINE;
  int destinationCol = 1;
  LineHandle landingLine = NO_LINE;
  int landingCol = 1;
};

// A line block's gap closes on the line after it, or on the empty line
// left in its place when it ends its text. The cursors inside it go there.
// False when no handle was free for the empty line.
bool prepareLineGap(Editor& ed, const std::vector<WindowSlot>& inside, MoveEnds& ends) {
  ends.landingLine = nextLine(ed, ed.block.blockEndLine);
  if (ends.landingLine == NO_LINE) {
    const LineHandle old = leaveEmptyLineForBlock(ed);
    if (old == NO_LINE) {
      showMessage(ed, Msg::LineCannotGrow);
      return false;
    }
    // The line's text went to the split-off line, and its markers with it.
    moveMarkers(ed, old, nextLine(ed, old));
    ends.landingLine = old;
  }
  for (WindowSlot w : inside) sendCursor(ed, w, ends.landingLine, 1);
  return true;
}

// A stream block is split out of its lines and the destination line split
// at the cursor. The memory check must be off.
void prepareStreamGap(Editor& ed, WindowSlot cw, const std::vector<WindowSlot>& inside, MoveEnds& ends) {
  ends.landingCol = ed.block.blockBeginCol;
  ends.landingLine = splitOutStream(ed, false);
  // Set now, these cursors are carried by the splits and joins below to
  // wherever the gap ends up.
  for (WindowSlot w : inside) sendCursor(ed, w, ends.landingLine, ends.landingCol);
  const WindowView view = captureView(ed, cw);
  ends.destination = view.line;
  ends.destinationCol = view.col;
  split(ed, ends.destination, ends.destinationCol, true);
  // The cursor stays at the destination column, where the first moved
  // line will be joined on; with it there, no view scrolls toward the
  // split-off part while the lines move in between.
  restoreView(ed, cw, view);
  if (ends.destination == ends.landingLine) {
    ends.landingLine = nextLine(ed, ends.destination);
    ends.landingCol = ends.landingCol - ends.destinationCol + 1;
  }
}

// Each line goes to a new handle after the previous one, taking its
// characters, cursors, marks and flags with it; the old one is freed.
void moveLinesAfter(Editor& ed, LineHandle destination) {
  const BlockMark& b = ed.block;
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
}

}  // namespace

int streamRemainderLength(Editor& ed) { return trimmedSize(streamRemainder(ed)); }

void copyBlockLines(Editor& ed) {
  BlockMark& b = ed.block;
  const WindowSlot cw = ed.window.currentWindow;
  if (!copyLinesAllowed(ed, cw)) return;
  const bool stream = isStream(b);
  markBlockStale(b);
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

  LineHandle first = NO_LINE;
  LineHandle last = NO_LINE;
  if (!copyChain(ed, first, last)) {
    if (stream) {
      MemoryCheckOff off(ed);
      closeStreamSplits(ed, beginLine, beginCol);
    }
    resyncViews(ed);
    rehighlight(ed);
    showMessage(ed, Msg::LineCannotGrow);
    return;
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
  // The copies go in below the cursor line, which keeps its number.
  const CountedLine known = countedLineBefore(ed, cursorLine);
  setPrevLine(ed, cursorLine, first);
  setNextLine(ed, first, cursorLine);
  setNextLine(ed, rest, last);
  setPrevLine(ed, last, rest);
  keepCountsAfter(ed, known, cursorLine, known.number);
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
  if (!moveLinesAllowed(ed, cw)) return;
  const bool stream = isStream(b);
  const WindowsOverBlock over = windowsOverBlock(ed, cw);

  MoveEnds ends;
  ends.destination = ws.cursorLine[cw];
  ends.destinationCol = ws.cursorCol[cw];
  if (!stream && !prepareLineGap(ed, over.inside, ends)) return;

  MemoryCheckOff off(ed);
  if (stream) prepareStreamGap(ed, cw, over.inside, ends);
  moveLinesAfter(ed, ends.destination);
  if (stream) {
    join(ed, ends.destination, ends.destinationCol);
    join(ed, ends.landingLine, ends.landingCol);
    join(ed, b.blockEndLine, b.blockEndCol);
  }
  resyncViews(ed);
  rehighlight(ed);
  markModified(ed, cw);
  if (over.source != NO_WINDOW) markModified(ed, over.source);
  b.blockTextId = ws.textId[cw];
}

}  // namespace blockops
}  // namespace brim
