/*
 * Walks the line links, the window ring, the undo stack and the block marks of an editor and puts
 * the first broken rule into words. Helpers turn links into vectors, testing handles and slots as
 * they go, and the three checks compare those vectors with the counts and copies the editor keeps.
 * The checks only read the editor and share nothing between them but these helpers. Their order
 * counts: editorViolation looks at the windows first, because the store and block checks start
 * from the ring, and at the store before the block, whose walk follows the text's links.
 */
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
  return handleIndex(h) >= 0 && handleIndex(h) <= maxLineIndex(ed) && ed.text.lines.nextLine.holds(h);
}

// The description of a broken rule, from its parts.
template <typename... Parts>
std::string broken(const Parts&... parts) {
  // The fold streams the parts from left to right with nothing between them, so callers put spaces
  // into their own text. Handles and slots print as numbers through the operators in printing.h.
  std::ostringstream out;
  (out << ... << parts);
  return out.str();
}

// The first line of the text holding h, or NO_LINE when the backward links
// leave the pool or run in a circle.
LineHandle firstLineOf(const Editor& ed, LineHandle h) {
  // With four handles in the pool the loop runs up to five times. A text of all four lines needs
  // three moves back and a fourth turn to meet NO_LINE, so running out of turns means a circle.
  const int limit = maxLineIndex(ed) + 1;
  for (int steps = 0; steps <= limit; ++steps) {
    // The h passed in is read untested; only the lines reached from it are checked.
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
  // The variable before trails l by one line, so the test of the backward link also covers the
  // first line, which must link back to NO_LINE.
  for (LineHandle before = NO_LINE; l != NO_LINE; before = l, l = nextLine(ed, l)) {
    if (!inPool(ed, l)) return broken("line ", before, " links forward out of the pool to ", l);
    if (prevLine(ed, l) != before) return broken("line ", l, " links back wrongly");
    // Once out holds as many lines as the pool has handles, a further line must be a repeat.
    if (out.size() >= limit) return broken("the text of line ", h, " runs in a circle");
    out.push_back(l);
  }
  // Only now is out complete: after a fault it holds just the lines walked so far.
  return {};
}

// Every slot in the ring, from the first window; empty when the ring is
// broken (windowViolation says how).
std::vector<WindowSlot> ringOf(const Editor& ed) {
  const WindowState& w = ed.window;
  std::vector<WindowSlot> ring;
  WindowSlot x = w.firstWindow;
  const size_t limit = at(ed.shell.maxWindowIndex) + 1;
  // The slot is tested before it indexes ringNext. The size limit catches a ring that circles
  // without coming back: with three slots linked 0, 1, 1 the vector fills with 0, 1, 1 and the
  // next turn gives up. A single window linked to itself gives a ring of one.
  do {
    if (slotIndex(x) < 0 || slotIndex(x) > ed.shell.maxWindowIndex || ring.size() >= limit) return {};
    ring.push_back(x);
    x = w.ringNext[x];
  } while (x != w.firstWindow);
  return ring;
}

// Two lines belong to one text when their walks back end at the same first line. The result -1
// means that no window in the ring shows the text, which is how blockViolation reads it.
int16_t textIdOfLine(const Editor& ed, const std::vector<WindowSlot>& ring, LineHandle h) {
  const LineHandle first = firstLineOf(ed, h);
  for (WindowSlot x : ring) {
    if (firstLineOf(ed, ed.window.topLine[x]) == first) return ed.window.textId[x];
  }
  return -1;
}

}  // namespace

std::string storeViolation(const Editor& e, Moment moment) {
  // Texts, spare slots, undo records and freed handles all go into this one set, so a handle in
  // two places fails its second insert whichever places they are.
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
    if (!inPool(e, w.topLine[x]) || !inPool(e, w.cursorLine[x]))
      return broken("window ", x, ": top line ", w.topLine[x], " or cursor line ", w.cursorLine[x],
                    " outside the pool");
    // Windows on the same text share its number, so the text is walked once. A second walk would
    // report its lines as held twice.
    if (texts.insert(w.textId[x]).second) {
      if (std::string bad = walkText(w.topLine[x]); !bad.empty()) return bad;
    }
    if (w.cursorRow[x] < 1 || w.cursorRow[x] > textHeight(w, x))
      return broken("window ", x, ": cursor row ", w.cursorRow[x], " outside the window");
    if (moment == Moment::betweenCommands) {
      // Cursor row 1 is the top line itself, so row 3 is two steps down. If the text ends before
      // that row, c is NO_LINE and cannot equal the cursor line.
      LineHandle c = w.topLine[x];
      for (int r = 1; r < w.cursorRow[x] && c != NO_LINE; ++r) c = nextLine(e, c);
      if (c != w.cursorLine[x]) return broken("window ", x, ": cursor not at its row");
    } else if (firstLineOf(e, w.cursorLine[x]) != firstLineOf(e, w.topLine[x])) {
      return broken("window ", x, ": cursor line outside the window's text");
    }
    // The extra column lets the cursor stand just behind the last character of a full line.
    if (w.cursorCol[x] < 1 || w.cursorCol[x] > MAX_LINE_LENGTH + 1)
      return broken("window ", x, ": cursor column ", w.cursorCol[x]);
  }
  // Spare slots lie above the last window slot and outside the ring. Their lines must be counted
  // here, or the sum over the pool would come out short.
  for (WindowSlot s = slotAt(e.shell.maxWindowIndex + 1); w.topLine.holds(s); ++s) {
    if (std::string bad = walkText(w.topLine[s]); !bad.empty()) return bad;
  }

  const UndoStack& u = e.edit.undo;
  int onStack = 0;
  LineHandle last = NO_LINE;
  // No separate test for a circle is needed, since a record met again fails its insert into seen.
  // For an empty stack last stays NO_LINE, so the tail must be NO_LINE too and the count 0.
  for (LineHandle l = u.undoHead; l != NO_LINE; last = l, l = nextLine(e, l)) {
    if (!inPool(e, l)) return broken("undo record ", l, " outside the pool");
    if (prevLine(e, l) != last) return broken("undo record ", l, " links back wrongly");
    if (!seen.insert(l).second) return broken("undo record ", l, " is held twice");
    ++onStack;
  }
  if (last != u.undoTail) return "undo tail is not the oldest record";
  if (onStack != u.undoCount) return broken(onStack, " records, count ", u.undoCount);
  // A limit of 0 stands for no limit.
  if (u.undoLimit != 0 && u.undoCount > u.undoLimit) return "stack over its limit";

  // For example, a highest index of 99 makes a pool of 100, which 60 lines in texts, 10 on the
  // stack and 30 free fill exactly.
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
    // The set holds no handle twice, so a smaller size means a lost handle: 45 in texts, 3 on the
    // stack and 1 freed leave one of 50 unaccounted for.
    const size_t made = e.text.lines.nextLine.size();
    if (seen.size() != made) return broken(seen.size(), " handles accounted for, ", made, " made");
  }
  return {};
}

std::string windowViolation(const Editor& e) {
  const WindowState& w = e.window;
  const int16_t maxWindow = e.shell.maxWindowIndex;
  // The sizes are compared before anything below indexes these arrays.
  const size_t slots = at(maxWindow) + 1 + SPARE_SLOTS;
  if (w.topRow.size() != slots || w.ringNext.size() != slots || w.textId.size() != slots)
    return broken("window arrays hold ", w.topRow.size(), " slots, not ", slots);

  const std::vector<WindowSlot> ring = ringOf(e);
  if (ring.empty()) return "the ring leaves the window slots or never returns to the first window";
  // Each window must start right below the one before it. On 25 rows, windows at 2 to 12 and 13 to
  // 25 move row from 2 to 13 to 26, and 26 - 1 matches the screen.
  int16_t row = 2;
  bool currentSeen = false;
  for (WindowSlot x : ring) {
    // ringOf follows the forward links only, so the backward ones are tested here.
    if (w.ringPrev[w.ringNext[x]] != x) return broken("window ", x, ": the next window does not link back");
    if (w.topRow[x] != row) return broken("window ", x, " starts at row ", w.topRow[x], ", not ", row);
    if (w.bottomRow[x] - w.topRow[x] < 2) return broken("window ", x, " is lower than three rows");
    row = static_cast<int16_t>(w.bottomRow[x] + 1);
    currentSeen = currentSeen || x == w.currentWindow;
  }
  if (row - 1 != e.screen.display.screenRows)
    return broken("the windows end at row ", row - 1, " of ", e.screen.display.screenRows);
  if (!currentSeen) return broken("current window ", w.currentWindow, " is not open");

  std::set<WindowSlot> placed(ring.begin(), ring.end());
  // The free list is chained through ringNext as well. A circle in it ends at the first slot
  // inserted a second time.
  for (WindowSlot x = w.freeWindowList; x != NO_WINDOW; x = w.ringNext[x]) {
    if (slotIndex(x) < 0 || slotIndex(x) > maxWindow) return broken("free list holds slot ", x);
    if (!placed.insert(x).second) return broken("slot ", x, " is free and open, or free twice");
  }
  if (placed.size() != at(maxWindow) + 1) return broken(placed.size(), " of ", maxWindow + 1, " slots accounted for");
  for (WindowSlot s = slotAt(maxWindow + 1); w.ringNext.holds(s); ++s) {
    if (w.ringNext[s] != s || w.ringPrev[s] != s) return broken("spare slot ", s, " links to another slot");
  }

  std::set<int16_t> texts;
  for (WindowSlot x : ring) {
    texts.insert(w.textId[x]);
    // Each pair is held to both directions of the rule: the same first line means the same text
    // number, and different first lines mean different numbers.
    for (WindowSlot y : ring) {
      const WindowSlot j = y;
      if (y == x) continue;
      const bool sameText = firstLineOf(e, w.topLine[x]) == firstLineOf(e, w.topLine[j]);
      if (sameText != (w.textId[x] == w.textId[j]))
        return broken("windows ", x, " and ", y,
                      sameText ? " share lines but not their text number" : " share a text number but not its lines");
      if (!sameText) continue;
      // Each window slot has its own copy of these values, so a command that changes one must
      // change it in every window of the text.
      if (w.fileName[x] != w.fileName[j]) return broken("linked windows ", x, " and ", y, " differ in file name");
      if (w.modified[x] != w.modified[j]) return broken("linked windows ", x, " and ", y, " differ in modified");
      if (w.encoding[x] != w.encoding[j]) return broken("linked windows ", x, " and ", y, " differ in encoding");
    }
  }
  // Texts in spare slots have taken a line from the reserve too. With 10 handles held back and 3
  // distinct texts, 7 reserved lines must remain.
  for (WindowSlot s = slotAt(maxWindow + 1); w.textId.holds(s); ++s) texts.insert(w.textId[s]);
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
    // A block within one line stops at once with a set of one. Reaching NO_LINE means that the end
    // lies before the begin or in another text.
    for (LineHandle h = b.blockBeginLine;; h = nextLine(e, h)) {
      if (h == NO_LINE || !inPool(e, h) || blockLines.size() > limit)
        return "the block end does not follow its begin in one text";
      blockLines.insert(h);
      if (h == b.blockEndLine) break;
    }
  }
  // While the marks are stale the flags may lag behind the block's ends, so they are not compared.
  if (!b.blockMarksStale) {
    // Only the lines the windows can show matter to the display.
    std::set<int16_t> texts;
    std::vector<LineHandle> lines;
    for (WindowSlot x : ring) {
      if (!texts.insert(e.window.textId[x]).second) continue;
      if (std::string bad = linesOfText(e, e.window.topLine[x], lines); !bad.empty()) return bad;
      for (LineHandle l : lines) {
        const bool flagged = (lineFlags(e, l) & LineFlag::inBlock) != 0;
        const bool inside = blockLines.count(l) != 0;
        if (inside && !flagged) return broken("line ", l, " of the block lacks its inBlock flag");
        // For a hidden block blockLines is empty, and flags left on lines are allowed.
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
    // A marker need not lie in a text: another handle of the pool passes, but not a record on the
    // stack. Messages number markers from 1, the array from 0.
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
