#include "text/line_ops.h"

#include <algorithm>
#include <string>

#include "core/editor.h"
#include "core/msg.h"
#include "text/line_references.h"
#include "text/line_store.h"
#include "text/undelete_stack.h"

namespace brim {
namespace {

// A cursor may stand one column behind the longest line.
constexpr int MAX_CURSOR_COL = MAX_LINE_LENGTH + 1;
constexpr int16_t NOT_IN_BLOCK = static_cast<int16_t>(~LineFlag::inBlock);
constexpr int16_t HARD_END = static_cast<int16_t>(~LineFlag::softEnd);

int16_t cursorColumn(int col) { return static_cast<int16_t>(std::clamp(col, 1, MAX_CURSOR_COL)); }

void setSoftEnd(Editor& ed, LineHandle h, bool soft) {
  if (soft) {
    orLineFlags(ed, LineFlag::softEnd, h);
  } else {
    andLineFlags(ed, HARD_END, h);
  }
}

bool hasFlag(const Editor& ed, LineHandle h, int16_t bit) { return (lineFlags(ed, h) & bit) != 0; }

// Line h's line end (CR LF or LF) becomes that of line from.
void takeLineEnd(Editor& ed, LineHandle h, LineHandle from) {
  if (hasFlag(ed, from, LineFlag::crlfEnd)) {
    orLineFlags(ed, LineFlag::crlfEnd, h);
  } else {
    andLineFlags(ed, static_cast<int16_t>(~LineFlag::crlfEnd), h);
  }
}

// One block end under copySpan's rule; true when it went along with the
// copied characters.
bool carryBlockEnd(Editor& ed, LineHandle& line, int16_t& col, LineHandle src, LineHandle dst, int s, int d, int count,
                   bool keepMarkAtStart) {
  if (line == src && col < s + count && (s < col || (s == col && !keepMarkAtStart))) {
    line = dst;
    // A mark behind the text (a block marked past the line's end) keeps its
    // distance, but never beyond the last column a cursor can stand on.
    col = cursorColumn(col + d - s);
    // Clear first: on a move within one line the flag must survive.
    andLineFlags(ed, NOT_IN_BLOCK, src);
    orLineFlags(ed, LineFlag::inBlock, dst);
    return true;
  }
  if (line == dst && d < col && col < d + count) col = static_cast<int16_t>(d);
  return false;
}

// Everything that names h lets go of it: the block ends, the windows' top
// and cursor lines, the markers.
void moveReferencesOff(Editor& ed, LineHandle h) {
  const LineHandle next = nextLine(ed, h);
  const LineHandle prev = prevLine(ed, h);

  BlockMark& b = ed.block;
  if (b.blockBeginLine == h && b.blockEndLine == h) {
    dropBlock(b);
  } else if (b.blockBeginLine == h) {
    if (next == NO_LINE) {
      dropBlock(b);
    } else {
      b.blockBeginLine = next;
      b.blockBeginCol = 1;
      b.blockMarksStale = TRUE_FLAG;
    }
  } else if (b.blockEndLine == h) {
    if (next != NO_LINE) {
      b.blockEndLine = next;
      b.blockEndCol = 1;
      b.blockMarksStale = TRUE_FLAG;
    } else if (prev != NO_LINE) {
      b.blockEndLine = prev;
      b.blockEndCol = static_cast<int16_t>(lineLength(ed, prev) + 1);
      b.blockMarksStale = TRUE_FLAG;
    } else {
      dropBlock(b);
    }
  }

  WindowState& ws = ed.window;
  const WindowSlot first = ws.firstWindow;
  WindowSlot x = first;
  do {
    LineHandle& top = ws.topLine[x];
    LineHandle& cursor = ws.cursorLine[x];
    int16_t& row = ws.cursorRow[x];
    if (top == h) {
      if (prev == NO_LINE) {
        --row;
        top = next;
      } else {
        top = prev;
      }
      if (cursor == h) {
        cursor = next;
        row = 1;
      }
    } else if (cursor == h) {
      if (next != NO_LINE) {
        cursor = next;
      } else {
        cursor = prev;
        --row;
      }
    } else {
      // h still linked between the top and the cursor: once it goes, the
      // text moves up under a cursor that keeps its row.
      bool met = false;
      for (LineHandle c = top; c != NO_LINE && c != cursor; c = nextLine(ed, c)) {
        if (c == h) {
          met = true;
          break;
        }
      }
      if (met) {
        const LineHandle after = nextLine(ed, cursor);
        if (after != NO_LINE) {
          cursor = after;
        } else {
          --row;
        }
      }
    }
    x = ws.ringNext[x];
  } while (x != first);

  clearMarkersOn(ed, h);
}

// Longer walks are left to the recount, which gives way to keys.
constexpr int MAX_COUNT_WALK = 4096;

}  // namespace

CountedLine countedLineBefore(Editor& ed, LineHandle h) {
  const WindowState& ws = ed.window;
  CountedLine known;
  known.stamp = lineLinkStamp(ed);
  if (h == NO_LINE || ws.countedLine.empty()) return known;
  const WindowSlot cw = ws.currentWindow;
  WindowSlot x = cw;
  do {
    if (ws.countedStamp[x] == known.stamp && ws.countedLine[x] == h && ws.countedLineNo[x] > 0) {
      known.number = ws.countedLineNo[x];
      known.textId = ws.textId[x];
      return known;
    }
    x = ws.ringNext[x];
  } while (x != cw && x != NO_WINDOW);
  // Two walks back in turns, from h and from the current window's counted
  // line: whichever reaches the other's start tells h's number.
  const LineHandle counted = ws.countedLine[cw];
  if (ws.countedStamp[cw] != known.stamp || counted == NO_LINE || ws.countedLineNo[cw] <= 0) return known;
  LineHandle a = h;
  LineHandle b = counted;
  for (int steps = 0; steps <= MAX_COUNT_WALK && (a != NO_LINE || b != NO_LINE); ++steps) {
    if (a == counted) {
      known.number = ws.countedLineNo[cw] + steps;
      break;
    }
    if (b == h) {
      known.number = ws.countedLineNo[cw] - steps;
      break;
    }
    if (a != NO_LINE) a = prevLine(ed, a);
    if (b != NO_LINE) b = prevLine(ed, b);
  }
  if (known.number > 0) known.textId = ws.textId[cw];
  return known;
}

void keepCountsAfter(Editor& ed, const CountedLine& before, LineHandle line, int32_t number) {
  if (before.number <= 0 || line == NO_LINE || number <= 0) return;
  WindowState& ws = ed.window;
  const uint64_t now = lineLinkStamp(ed);
  const WindowSlot cw = ws.currentWindow;
  WindowSlot x = cw;
  do {
    if (ws.countedStamp[x] == before.stamp) {
      if (ws.textId[x] == before.textId) {
        ws.countedLine[x] = line;
        ws.countedLineNo[x] = number;
      }
      ws.countedStamp[x] = now;
    }
    x = ws.ringNext[x];
  } while (x != cw && x != NO_WINDOW);
}

void copySpan(Editor& ed, LineHandle src, LineHandle dst, int s, int d, int count, bool keepMarkAtStart) {
  count = std::clamp(count, 0, MAX_LINE_LENGTH);

  // The run is taken whole before anything is written.
  std::string run(static_cast<size_t>(count), ' ');
  {
    const std::string text = getLine(ed, src);
    const int len = static_cast<int>(text.size());
    // Run positions i whose column s + i lies in 1 .. len take the text's
    // characters; the rest stay blank.
    const int first = std::max(0, 1 - s);
    const int last = std::min(count, len - s + 1);  // exclusive
    if (first < last) {
      std::copy_n(text.begin() + (s + first - 1), last - first, run.begin() + first);
    }
  }
  const int firstCol = std::max(d, 1);
  const int lastCol = std::min(d + count - 1, static_cast<int>(lineLength(ed, dst)));
  if (firstCol <= lastCol) putLinePart(ed, run, dst, firstCol - d + 1, firstCol, lastCol - firstCol + 1);

  WindowState& ws = ed.window;
  bool changedLines = false;
  const WindowSlot start = ws.currentWindow;
  WindowSlot x = start;
  do {
    const int col = ws.cursorCol[x];
    if (ws.cursorLine[x] == src && s <= col && col < s + count) {
      ws.cursorCol[x] = cursorColumn(col + d - s);
      if (dst != src) {
        ws.cursorLine[x] = dst;
        changedLines = true;
      }
    } else if (ws.cursorLine[x] == dst && d <= col && col < d + count) {
      ws.cursorCol[x] = cursorColumn(d);
    }
    x = ws.ringNext[x];
  } while (x != start);
  if (changedLines) resyncViews(ed);

  BlockMark& b = ed.block;
  if (b.blockHidden) return;
  carryBlockEnd(ed, b.blockBeginLine, b.blockBeginCol, src, dst, s, d, count, keepMarkAtStart);
  carryBlockEnd(ed, b.blockEndLine, b.blockEndCol, src, dst, s, d, count, keepMarkAtStart);
  const bool sameLine = b.blockBeginLine == b.blockEndLine;
  if (b.blockEndCol <= b.blockBeginCol && (b.blockColumnMode || (!b.blockLineMode && sameLine))) {
    if (b.blockBeginLine != NO_LINE) andLineFlags(ed, NOT_IN_BLOCK, b.blockBeginLine);
    dropBlock(b);
  }
}

bool splitLineAt(Editor& ed, LineHandle h, int p, bool soft) {
  const int n = std::max(lineLength(ed, h) - p + 1, 0);
  const CountedLine known = countedLineBefore(ed, h);
  const LineHandle added = allocLine(ed, n);
  if (added == NO_LINE) return false;
  linkAfter(ed, h, added);
  keepCountsAfter(ed, known, h, known.number);  // h keeps its number
  if (hasFlag(ed, h, LineFlag::inBlock)) ed.block.blockMarksStale = TRUE_FLAG;
  setSoftEnd(ed, added, hasFlag(ed, h, LineFlag::softEnd));
  takeLineEnd(ed, added, h);
  setSoftEnd(ed, h, soft);
  // A line block may be marked with its begin behind its end on one line.
  // Split between them, the begin alone would go below the end; it stays.
  BlockMark& b = ed.block;
  const bool beginStays =
      !b.blockHidden && b.blockBeginLine == h && b.blockEndLine == h && b.blockEndCol <= p && b.blockBeginCol > p;
  const int16_t beginCol = b.blockBeginCol;
  copySpan(ed, h, added, p, 1, MAX_LINE_LENGTH, true);
  if (beginStays) {
    b.blockBeginLine = h;
    b.blockBeginCol = beginCol;
    andLineFlags(ed, NOT_IN_BLOCK, added);
    orLineFlags(ed, LineFlag::inBlock, h);
  }
  truncateLine(ed, h, p - 1);
  // Windows whose cursor lies below the split have one line more above it.
  resyncViews(ed);
  return true;
}

Msg joinNextLine(Editor& ed, LineHandle h, int c, JoinPolicy policy) {
  const LineHandle n = nextLine(ed, h);
  if (n == NO_LINE) return Msg::None;
  int joined = c + trimmedLength(ed, n) - 1;
  if (joined > MAX_LINE_LENGTH) {
    if (policy == JoinPolicy::refuseLong) return Msg::LineTooLong;
    joined = MAX_LINE_LENGTH;
  }
  if (!extendLine(ed, h, joined)) return Msg::LineCannotGrow;
  setSoftEnd(ed, h, hasFlag(ed, n, LineFlag::softEnd));
  takeLineEnd(ed, h, n);
  // A view starting at n starts at h from now on. Moving it before the
  // copy lets the copy's resynchronisation find the cursors it carries to
  // h inside their views instead of sending them back to n.
  WindowState& ws = ed.window;
  WindowSlot x = ws.firstWindow;
  do {
    if (ws.topLine[x] == n) ws.topLine[x] = h;
    x = ws.ringNext[x];
  } while (x != ws.firstWindow);
  copySpan(ed, n, h, 1, c, MAX_LINE_LENGTH, false);

  const CountedLine known = countedLineBefore(ed, h);
  const LineHandle after = nextLine(ed, n);
  setNextLine(ed, after, h);
  if (after != NO_LINE) setPrevLine(ed, h, after);
  removeLineUnkept(ed, n);
  keepCountsAfter(ed, known, h, known.number);  // h keeps its number
  // Windows whose cursor lay below the join have one line fewer above it.
  resyncViews(ed);
  return Msg::None;
}

Msg joinNextLineUnindented(Editor& ed, LineHandle h, int c, JoinPolicy policy) {
  const LineHandle n = nextLine(ed, h);
  if (n == NO_LINE) return Msg::None;
  const int first = firstNonBlank(ed, n, 1);
  if (first > 1) {
    // Both checks before the blanks go, so a refused join changes nothing.
    const int joined = c + trimmedLength(ed, n) - first;
    if (joined > MAX_LINE_LENGTH && policy == JoinPolicy::refuseLong) return Msg::LineTooLong;
    if (!extendLine(ed, h, std::min(joined, MAX_LINE_LENGTH))) return Msg::LineCannotGrow;
    // Cursors and block ends in the blanks go to the text's first column,
    // and from there to c with the join.
    copySpan(ed, n, n, first, 1, MAX_LINE_LENGTH, false);
  }
  return joinNextLine(ed, h, c, policy);
}

void linkAfter(Editor& ed, LineHandle h, LineHandle added) {
  const LineHandle after = nextLine(ed, h);
  setPrevLine(ed, h, added);
  setNextLine(ed, after, added);
  setNextLine(ed, added, h);
  if (after != NO_LINE) setPrevLine(ed, added, after);
}

void removeLine(Editor& ed, LineHandle h) {
  moveReferencesOff(ed, h);
  pushUndo(ed, h);
}

void removeLineUnkept(Editor& ed, LineHandle h) {
  moveReferencesOff(ed, h);
  freeLine(ed, h);
}

void truncateLine(Editor& ed, LineHandle h, int n) {
  if (n < 1) {
    putLine(ed, " ", h);
    return;
  }
  if (n >= lineLength(ed, h)) return;  // a shorter line stays whole
  const std::string text = getLine(ed, h);
  putLine(ed, std::string_view(text).substr(0, static_cast<size_t>(n)), h);
}

void cutColumns(Editor& ed, LineHandle h, int from, int to) {
  const int width = to - from;
  std::string removed;
  if (width > 0) {
    removed.assign(static_cast<size_t>(width), ' ');
    const int len = lineLength(ed, h);
    if (from <= len) {
      const std::string text = getLine(ed, h);
      for (int i = 0; i < width; ++i) {
        const int col = from + i;
        if (col >= 1 && col <= len) removed[static_cast<size_t>(i)] = text[static_cast<size_t>(col - 1)];
      }
    }
  }
  copySpan(ed, h, h, to, from, MAX_LINE_LENGTH, false);
  if (width <= 0 || ed.edit.undo.undoLimit <= 0) return;
  const LineHandle piece = allocLine(ed, width);
  if (piece == NO_LINE) return;  // only the undo record is lost
  // A fresh handle's links are left over from its last use.
  setNextLineOffText(ed, NO_LINE, piece);
  setPrevLineOffText(ed, NO_LINE, piece);
  putLinePart(ed, removed, piece, 1, 1, width);
  removeLine(ed, piece);
}

bool cursorInBlock(Editor& ed, WindowSlot w) {
  const BlockMark& b = ed.block;
  if (b.blockBeginLine == NO_LINE || b.blockEndLine == NO_LINE) return false;
  const LineHandle cursor = ed.window.cursorLine[w];
  const int col = ed.window.cursorCol[w];
  for (LineHandle t = b.blockBeginLine; t != NO_LINE; t = nextLine(ed, t)) {
    if (t == cursor) {
      int low = 1;
      int high = MAX_LINE_LENGTH;
      if (b.blockColumnMode) {
        low = b.blockBeginCol;
        high = b.blockEndCol - 1;
      } else if (!b.blockLineMode) {
        if (t == b.blockBeginLine) low = b.blockBeginCol;
        if (t == b.blockEndLine) high = b.blockEndCol - 1;
      }
      return low <= col && col <= high;
    }
    if (t == b.blockEndLine) break;
  }
  return false;
}

int trimmedLength(Editor& ed, LineHandle h) {
  const std::string text = getLine(ed, h);
  const size_t last = text.find_last_not_of(' ');
  return last == std::string::npos ? 0 : static_cast<int>(last) + 1;
}

int firstNonBlank(Editor& ed, LineHandle h, int start) {
  const std::string text = getLine(ed, h);
  const size_t found = text.find_first_not_of(' ', static_cast<size_t>(std::max(start, 1) - 1));
  return found == std::string::npos ? 0 : static_cast<int>(found) + 1;
}

int firstBlank(Editor& ed, LineHandle h, int start) {
  const int len = lineLength(ed, h);
  if (start > len || start < 1) return start;  // behind the line, or before it: blanks
  const std::string text = getLine(ed, h);
  const size_t found = text.find(' ', static_cast<size_t>(start - 1));
  return found == std::string::npos ? len + 1 : static_cast<int>(found) + 1;
}

}  // namespace brim
