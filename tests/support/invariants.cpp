#include "support/invariants.h"

#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "text/line_store.h"
#include "window/window_records.h"

namespace brim::test {
namespace {

size_t at(int v) { return static_cast<size_t>(v); }

// A large store makes its handles as it needs them: one above those made
// so far is outside the pool as much as one above the limit.
bool inPool(const Editor& ed, LineHandle h) {
  return h >= 0 && h <= maxLineIndex(ed) && at(h) < ed.text.lines.nextLine.size();
}

// The description of a broken rule, from its parts.
template <typename... Parts>
std::string broken(const Parts&... parts) {
  std::ostringstream out;
  (out << ... << parts);
  return out.str();
}

// The first line of the text holding h, or NO_LINE when the backward links
// leave the pool or run in a circle.
LineHandle firstLineOf(const Editor& ed, LineHandle h) {
  const int limit = maxLineIndex(ed) + 1;
  for (int steps = 0; steps <= limit; ++steps) {
    const LineHandle before = prevLine(ed, h);
    if (before == NO_LINE) return h;
    if (!inPool(ed, before)) return NO_LINE;
    h = before;
  }
  return NO_LINE;
}

// The lines of the text holding h, first line first; a description of the
// fault instead when the links are broken.
std::string linesOfText(const Editor& ed, LineHandle h, std::vector<LineHandle>& out) {
  out.clear();
  if (!inPool(ed, h)) return broken("line ", h, " is outside the pool");
  LineHandle l = firstLineOf(ed, h);
  if (l == NO_LINE) return broken("the text of line ", h, " links back out of the pool or in a circle");
  const size_t limit = at(maxLineIndex(ed)) + 1;
  for (LineHandle before = NO_LINE; l != NO_LINE; before = l, l = nextLine(ed, l)) {
    if (!inPool(ed, l)) return broken("line ", before, " links forward out of the pool to ", l);
    if (prevLine(ed, l) != before) return broken("line ", l, " links back wrongly");
    if (out.size() >= limit) return broken("the text of line ", h, " runs in a circle");
    out.push_back(l);
  }
  return {};
}

// Every slot in the ring, from the first window; empty when the ring is
// broken (windowViolation says how).
std::vector<WindowSlot> ringOf(const Editor& ed) {
  const WindowState& w = ed.window;
  std::vector<WindowSlot> ring;
  WindowSlot x = w.firstWindow;
  const size_t limit = at(ed.shell.maxWindowIndex) + 1;
  do {
    if (x < 0 || x > ed.shell.maxWindowIndex || ring.size() >= limit) return {};
    ring.push_back(x);
    x = w.ringNext[at(x)];
  } while (x != w.firstWindow);
  return ring;
}

int16_t textIdOfLine(const Editor& ed, const std::vector<WindowSlot>& ring, LineHandle h) {
  const LineHandle first = firstLineOf(ed, h);
  for (WindowSlot x : ring) {
    if (firstLineOf(ed, ed.window.topLine[at(x)]) == first) return ed.window.textId[at(x)];
  }
  return -1;
}

}  // namespace

std::string storeViolation(const Editor& e, Moment moment) {
  std::set<LineHandle> seen;
  std::set<int16_t> texts;
  int inTexts = 0;
  std::vector<LineHandle> lines;
  auto walkText = [&](LineHandle any) -> std::string {
    if (std::string bad = linesOfText(e, any, lines); !bad.empty()) return bad;
    for (LineHandle l : lines) {
      if (lineLength(e, l) < 1 || lineLength(e, l) > MAX_LINE_LENGTH)
        return broken("line ", l, " has length ", lineLength(e, l));
      if (!seen.insert(l).second) return broken("line ", l, " is held twice");
      ++inTexts;
    }
    return {};
  };

  const WindowState& w = e.window;
  const std::vector<WindowSlot> ring = ringOf(e);
  if (ring.empty()) return "the window ring is broken";
  for (WindowSlot x : ring) {
    const size_t i = at(x);
    if (!inPool(e, w.topLine[i]) || !inPool(e, w.cursorLine[i]))
      return broken("window ", x, ": top line ", w.topLine[i], " or cursor line ", w.cursorLine[i],
                    " outside the pool");
    if (texts.insert(w.textId[i]).second) {
      if (std::string bad = walkText(w.topLine[i]); !bad.empty()) return bad;
    }
    if (w.cursorRow[i] < 1 || w.cursorRow[i] > textHeight(w, x))
      return broken("window ", x, ": cursor row ", w.cursorRow[i], " outside the window");
    if (moment == Moment::betweenCommands) {
      LineHandle c = w.topLine[i];
      for (int r = 1; r < w.cursorRow[i] && c != NO_LINE; ++r) c = nextLine(e, c);
      if (c != w.cursorLine[i]) return broken("window ", x, ": cursor not at its row");
    } else if (firstLineOf(e, w.cursorLine[i]) != firstLineOf(e, w.topLine[i])) {
      return broken("window ", x, ": cursor line outside the window's text");
    }
    if (w.cursorCol[i] < 1 || w.cursorCol[i] > MAX_LINE_LENGTH + 1)
      return broken("window ", x, ": cursor column ", w.cursorCol[i]);
  }
  for (size_t s = at(e.shell.maxWindowIndex) + 1; s < w.topLine.size(); ++s) {
    if (std::string bad = walkText(w.topLine[s]); !bad.empty()) return bad;
  }

  const UndoStack& u = e.edit.undo;
  int onStack = 0;
  LineHandle last = NO_LINE;
  for (LineHandle l = u.undoHead; l != NO_LINE; last = l, l = nextLine(e, l)) {
    if (!inPool(e, l)) return broken("undo record ", l, " outside the pool");
    if (prevLine(e, l) != last) return broken("undo record ", l, " links back wrongly");
    if (!seen.insert(l).second) return broken("undo record ", l, " is held twice");
    ++onStack;
  }
  if (last != u.undoTail) return "undo tail is not the oldest record";
  if (onStack != u.undoCount) return broken(onStack, " records, count ", u.undoCount);
  if (u.undoLimit != 0 && u.undoCount > u.undoLimit) return "stack over its limit";

  const int pool = maxLineIndex(e) + 1;
  if (inTexts + onStack + freeLineCount(e) != pool)
    return broken(inTexts, " in texts + ", onStack, " on the stack + ", freeLineCount(e), " free != ", pool);
  if (largeStore(e)) {
    // The handles made so far are each in a text, on the stack or on the
    // stack of freed handles, once.
    const std::vector<LineHandle>& freed = e.text.lines.freeLineStack;
    for (LineHandle l : freed) {
      if (!inPool(e, l)) return broken("freed handle ", l, " was never made");
      if (!seen.insert(l).second) return broken("freed handle ", l, " is also in use or freed twice");
    }
    const size_t made = e.text.lines.nextLine.size();
    if (seen.size() != made) return broken(seen.size(), " handles accounted for, ", made, " made");
  }
  return {};
}

std::string windowViolation(const Editor& e) {
  const WindowState& w = e.window;
  const int16_t maxWindow = e.shell.maxWindowIndex;
  const size_t slots = at(maxWindow) + 1 + SPARE_SLOTS;
  if (w.topRow.size() != slots || w.ringNext.size() != slots || w.textId.size() != slots)
    return broken("window arrays hold ", w.topRow.size(), " slots, not ", slots);

  const std::vector<WindowSlot> ring = ringOf(e);
  if (ring.empty()) return "the ring leaves the window slots or never returns to the first window";
  int16_t row = 2;
  bool currentSeen = false;
  for (WindowSlot x : ring) {
    const size_t i = at(x);
    if (w.ringPrev[at(w.ringNext[i])] != x) return broken("window ", x, ": the next window does not link back");
    if (w.topRow[i] != row) return broken("window ", x, " starts at row ", w.topRow[i], ", not ", row);
    if (w.bottomRow[i] - w.topRow[i] < 2) return broken("window ", x, " is lower than three rows");
    row = static_cast<int16_t>(w.bottomRow[i] + 1);
    currentSeen = currentSeen || x == w.currentWindow;
  }
  if (row - 1 != e.screen.display.screenRows)
    return broken("the windows end at row ", row - 1, " of ", e.screen.display.screenRows);
  if (!currentSeen) return broken("current window ", w.currentWindow, " is not open");

  std::set<WindowSlot> placed(ring.begin(), ring.end());
  for (WindowSlot x = w.freeWindowList; x != NO_WINDOW; x = w.ringNext[at(x)]) {
    if (x < 0 || x > maxWindow) return broken("free list holds slot ", x);
    if (!placed.insert(x).second) return broken("slot ", x, " is free and open, or free twice");
  }
  if (placed.size() != at(maxWindow) + 1) return broken(placed.size(), " of ", maxWindow + 1, " slots accounted for");
  for (size_t s = at(maxWindow) + 1; s < slots; ++s) {
    if (w.ringNext[s] != static_cast<WindowSlot>(s) || w.ringPrev[s] != static_cast<WindowSlot>(s))
      return broken("spare slot ", s, " links to another slot");
  }

  std::set<int16_t> texts;
  for (WindowSlot x : ring) {
    const size_t i = at(x);
    texts.insert(w.textId[i]);
    for (WindowSlot y : ring) {
      const size_t j = at(y);
      if (y == x) continue;
      const bool sameText = firstLineOf(e, w.topLine[i]) == firstLineOf(e, w.topLine[j]);
      if (sameText != (w.textId[i] == w.textId[j]))
        return broken("windows ", x, " and ", y,
                      sameText ? " share lines but not their text number" : " share a text number but not its lines");
      if (!sameText) continue;
      if (w.fileName[i] != w.fileName[j]) return broken("linked windows ", x, " and ", y, " differ in file name");
      if (w.modified[i] != w.modified[j]) return broken("linked windows ", x, " and ", y, " differ in modified");
      if (w.encoding[i] != w.encoding[j]) return broken("linked windows ", x, " and ", y, " differ in encoding");
    }
  }
  for (size_t s = at(maxWindow) + 1; s < slots; ++s) texts.insert(w.textId[s]);
  if (reservedLines(e) + static_cast<int>(texts.size()) != e.shell.heldBackHandles)
    return broken(reservedLines(e), " reserved lines + ", texts.size(), " texts != ", e.shell.heldBackHandles,
                  " held back");
  return {};
}

std::string blockViolation(const Editor& e) {
  const BlockMark& b = e.block;
  const std::vector<WindowSlot> ring = ringOf(e);
  if (ring.empty()) return "the window ring is broken";
  auto inRing = [&](LineHandle h) { return textIdOfLine(e, ring, h) != -1; };
  if (b.blockLineMode && b.blockColumnMode) return "the block is in line and column mode at once";
  // Removing the block unsets its lines only; a column without its line
  // means nothing.
  const std::pair<LineHandle, int16_t> ends[] = {{b.blockBeginLine, b.blockBeginCol}, {b.blockEndLine, b.blockEndCol}};
  for (const auto& [h, c] : ends) {
    if (h == NO_LINE) continue;
    if (!inPool(e, h) || lineLength(e, h) < 1) return broken("block end on line ", h, ", which is not in use");
    if (!inRing(h)) return broken("block end on line ", h, ", which no window shows");
    if (c < 1 || c > MAX_LINE_LENGTH + 1) return broken("block end on line ", h, " at column ", c);
  }

  std::set<LineHandle> blockLines;
  if (!b.blockHidden) {
    if (b.blockBeginLine == NO_LINE || b.blockEndLine == NO_LINE) return "a block in force lacks an end";
    const size_t limit = at(maxLineIndex(e)) + 1;
    for (LineHandle h = b.blockBeginLine;; h = nextLine(e, h)) {
      if (h == NO_LINE || !inPool(e, h) || blockLines.size() > limit)
        return "the block end does not follow its begin in one text";
      blockLines.insert(h);
      if (h == b.blockEndLine) break;
    }
  }
  if (!b.blockMarksStale) {
    // Only the lines the windows can show matter to the display.
    std::set<int16_t> texts;
    std::vector<LineHandle> lines;
    for (WindowSlot x : ring) {
      if (!texts.insert(e.window.textId[at(x)]).second) continue;
      if (std::string bad = linesOfText(e, e.window.topLine[at(x)], lines); !bad.empty()) return bad;
      for (LineHandle l : lines) {
        const bool flagged = (lineFlags(e, l) & LineFlag::inBlock) != 0;
        const bool inside = blockLines.count(l) != 0;
        if (inside && !flagged) return broken("line ", l, " of the block lacks its inBlock flag");
        if (!b.blockHidden && flagged && !inside) return broken("line ", l, " outside the block carries inBlock");
      }
    }
  }

  std::set<LineHandle> stacked;
  for (LineHandle l = e.edit.undo.undoHead; inPool(e, l) && stacked.size() <= at(maxLineIndex(e)); l = nextLine(e, l)) {
    stacked.insert(l);
  }
  for (size_t m = 0; m < e.edit.markers.size(); ++m) {
    const LineHandle h = e.edit.markers[m];
    if (h == NO_LINE) continue;
    if (!inPool(e, h)) return broken("marker ", m + 1, " holds handle ", h);
    if (stacked.count(h) != 0) return broken("marker ", m + 1, " on line ", h, ", which is on the undelete stack");
  }
  return {};
}

std::string editorViolation(const Editor& ed, Moment moment) {
  if (std::string bad = windowViolation(ed); !bad.empty()) return bad;
  if (std::string bad = storeViolation(ed, moment); !bad.empty()) return bad;
  return blockViolation(ed);
}

}  // namespace brim::test
