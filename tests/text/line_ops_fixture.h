// A started editor for the line operations and the undelete stack: texts
// built through the line store, a second window over the same or another
// text, messages read off the prompt line as they wait for Esc, and the
// checks that every line handle is accounted for and every text is linked
// consistently both ways.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/editor.h"
#include "screen/key_queue.h"
#include "support/harness.h"
#include "support/invariants.h"
#include "text/line_store.h"
#include "window/window_fixture.h"
#include "window/window_records.h"
#include "window/window_view.h"

namespace brim::test {

class LineOpsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Message texts that name their numbers, so a test sees which one came.
    h.dir.write("BRIMLOCK.MSG", "2035 M2035\r\n2041 M2041\r\n2042 M2042\r\n2061 M2061\r\n");
    h.start();
    ASSERT_EQ(h.ed->shell.initFailed, 0);
    w1 = h.ed->window.firstWindow;
    // Start-up queues the (empty) file name for the main loop; these tests
    // call the operations directly.
    flushKeyQueue(*h.ed);
    h.machine->onStarved = [this](HeadlessMachine& m) {
      messages.push_back(m.rowText(1));
      m.pushKey({0x1B, 0x01});
    };
  }

  Editor& ed() { return *h.ed; }
  WindowState& ws() { return h.ed->window; }

  // The numbers of the messages shown so far, in order.
  std::vector<int> shown() const {
    std::vector<int> numbers;
    for (const std::string& row : messages) {
      const size_t at = row.find('M');
      if (at != std::string::npos) numbers.push_back(std::stoi(row.substr(at + 1, 4)));
    }
    return numbers;
  }

  // A second window below the first; with share it shows w1's text (its
  // own first line goes back to the pool, as when windows are linked).
  WindowSlot openSecondWindow(bool share) {
    const std::vector<WindowSlot> slots = layOutWindows(ed(), {12, 12});
    const WindowSlot w2 = slots[1];
    if (share) {
      const LineHandle own = ws().topLine[slot(w2)];
      freeLine(ed(), own);
      returnReservedLine(ed());
      shareText(ed(), w1, w2);
    }
    return w2;
  }

  // Window w's text becomes these lines (its old lines beyond the first go
  // back to the pool); every window showing it, the block and the markers
  // start afresh. Returns the handles in order.
  std::vector<LineHandle> setTextOf(WindowSlot w, const std::vector<std::string>& lines) {
    LineHandle first = ws().topLine[slot(w)];
    while (prevLine(ed(), first) != NO_LINE) first = prevLine(ed(), first);
    for (LineHandle l = nextLine(ed(), first); l != NO_LINE;) {
      const LineHandle after = nextLine(ed(), l);
      freeLine(ed(), l);
      l = after;
    }
    setNextLine(ed(), NO_LINE, first);
    setLineFlags(ed(), 0, first);
    WindowSlot x = ws().firstWindow;
    do {
      if (ws().textId[slot(x)] == ws().textId[slot(w)]) placeCursor(x, first, first, 1, 1);
      x = ws().ringNext[slot(x)];
    } while (x != ws().firstWindow);
    ed().block = BlockMark{};
    ed().edit.markers.fill(NO_LINE);
    return setText(ed(), w, lines);
  }

  void placeCursor(WindowSlot w, LineHandle top, LineHandle line, int row, int col) {
    restoreView(ed(), w, WindowView{top, line, static_cast<int16_t>(row), static_cast<int16_t>(col)});
  }

  // The texts of the line h's text, first line first.
  std::vector<std::string> textOf(LineHandle line) {
    while (prevLine(ed(), line) != NO_LINE) line = prevLine(ed(), line);
    std::vector<std::string> out;
    for (; line != NO_LINE; line = nextLine(ed(), line)) out.push_back(getLine(ed(), line));
    return out;
  }

  // The undelete stack, newest first.
  std::vector<std::string> undoTexts() {
    std::vector<std::string> out;
    for (LineHandle u = ed().edit.undo.undoHead; u != NO_LINE; u = nextLine(ed(), u)) out.push_back(getLine(ed(), u));
    return out;
  }

  // Every handle is in exactly one place: a text shown by a window or held
  // by a spare slot, the undelete stack, or the free pool. Texts are linked
  // consistently both ways and hold lines of 1 to 255 characters; each
  // window's cursor lies at its row below its top line.
  ::testing::AssertionResult accounted() { return asAssertion(storeViolation(ed())); }
  // That, and the windows' layout, the block and the markers as well.
  ::testing::AssertionResult consistent() { return asAssertion(editorViolation(ed())); }
  static ::testing::AssertionResult asAssertion(const std::string& violation) {
    if (violation.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << violation;
  }

  HeadlessEditor h;
  WindowSlot w1 = NO_WINDOW;
  std::vector<std::string> messages;
};

}  // namespace brim::test
