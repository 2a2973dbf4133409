// An editor driven from the keyboard for the block commands: texts set up
// line by line in one or two windows, the block marked with Ctrl-K B and
// Ctrl-K K at given positions, and positions read back as (line, column)
// with lines counted from 1.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "core/editor.h"
#include "edit/editing_fixture.h"
#include "support/state_setup.h"
#include "text/line_store.h"

namespace brim::test {

enum class BlockKind { stream, line, column };

struct Pos {
  int line;
  int col;
  bool operator==(const Pos&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Pos& p) {
  return out << "(" << p.line << ", " << p.col << ")";
}

class BlockFixture : public EditingFixture {
 protected:
  void SetUp() override {
    EditingFixture::SetUp();
    h.dir.write("BRIMLOCK.MSG",
                "2026 M2026\r\n2035 M2035\r\n2061 M2061\r\n2041 M2041\r\n2042 M2042\r\n2055 M2055\r\n  61 M0061\r\n  "
                "75 M0075\r\n"
                "  76 M0076\r\n");
  }

  LineHandle firstOf(WindowSlot w) {
    LineHandle l = ws().topLine[slot(w)];
    while (prevLine(ed(), l) != NO_LINE) l = prevLine(ed(), l);
    return l;
  }
  // Line n (from 1) of w's text.
  LineHandle lineAt(WindowSlot w, int n) {
    LineHandle l = firstOf(w);
    for (int i = 1; i < n && l != NO_LINE; ++i) l = nextLine(ed(), l);
    return l;
  }
  // The number (from 1) of line h in its text.
  int numberOf(LineHandle line) {
    if (line == NO_LINE) return 0;
    int n = 1;
    while (prevLine(ed(), line) != NO_LINE) {
      line = prevLine(ed(), line);
      ++n;
    }
    return n;
  }

  // w becomes the current window with its cursor at p; its view starts a
  // few lines above.
  void cursorTo(WindowSlot w, Pos p) {
    const LineHandle line = lineAt(w, p.line);
    LineHandle top = line;
    int row = 1;
    while (row < 3 && prevLine(ed(), top) != NO_LINE) {
      top = prevLine(ed(), top);
      ++row;
    }
    placeCursor(w, top, line, row, p.col);
    makeCurrent(ed(), w);
  }
  Pos cursorOf(WindowSlot w) { return {numberOf(ws().cursorLine[slot(w)]), ws().cursorCol[slot(w)]}; }

  void setKind(BlockKind k) { setBlockKind(ed(), k == BlockKind::line, k == BlockKind::column); }
  // Mark a block from begin to end (the end column outside it) in w's
  // text with the keys, and check that it came into force.
  void markBlock(WindowSlot w, BlockKind k, Pos begin, Pos end) {
    setKind(k);
    cursorTo(w, begin);
    run("<Ctrl-K>b");
    cursorTo(w, end);
    run("<Ctrl-K>k");
    ASSERT_FALSE(ed().block.blockHidden) << "the block did not come into force";
  }
  Pos blockBegin() { return {numberOf(ed().block.blockBeginLine), ed().block.blockBeginCol}; }
  Pos blockEnd() { return {numberOf(ed().block.blockEndLine), ed().block.blockEndCol}; }

  // The block's invariants: a shown block has both ends, its end at or
  // after its begin in one text; once its highlight is current, exactly
  // its lines carry inBlock.
  ::testing::AssertionResult blockConsistent() {
    const BlockMark& b = ed().block;
    std::vector<LineHandle> inside;
    if (!b.blockHidden) {
      if (b.blockBeginLine == NO_LINE || b.blockEndLine == NO_LINE)
        return ::testing::AssertionFailure() << "a shown block lacks an end";
      LineHandle l = b.blockBeginLine;
      for (; l != NO_LINE; l = nextLine(ed(), l)) {
        inside.push_back(l);
        if (l == b.blockEndLine) break;
      }
      if (l == NO_LINE) return ::testing::AssertionFailure() << "the block's end does not follow its begin";
    }
    // A hidden block is not drawn, and the flags are brought up to date
    // only for a shown one.
    if (b.blockHidden || b.blockMarksStale) return ::testing::AssertionSuccess();
    const WindowState& w = ed().window;
    WindowSlot x = w.firstWindow;
    do {
      for (LineHandle l = firstOf(x); l != NO_LINE; l = nextLine(ed(), l)) {
        const bool flagged = (lineFlags(ed(), l) & LineFlag::inBlock) != 0;
        const bool member = std::find(inside.begin(), inside.end(), l) != inside.end();
        if (flagged && !member)
          return ::testing::AssertionFailure() << "line " << l << " outside the block carries inBlock";
        if (member && !flagged) return ::testing::AssertionFailure() << "block line " << l << " lacks inBlock";
      }
      x = w.ringNext[slot(x)];
    } while (x != w.firstWindow);
    return ::testing::AssertionSuccess();
  }
};

}  // namespace brim::test
