#include <gtest/gtest.h>

#include "file/file_commands.h"
#include "support/harness.h"
#include "support/state_setup.h"
#include "text/line_store.h"
#include "window/window_fixture.h"
#include "window/window_records.h"

namespace brim {
namespace {

using test::HeadlessEditor;
using test::layOutWindows;
using test::shareText;

TEST(WindowSlots, StartUpFreeListFirstWindowAndSpareTexts) {
  HeadlessEditor h;
  h.start();
  const Editor& ed = *h.ed;
  const WindowState& ws = ed.window;
  ASSERT_EQ(ed.shell.maxWindowIndex, 7);
  ASSERT_EQ(ws.topRow.size(), 17u);

  // The first window took the head of the list, the highest window slot.
  EXPECT_EQ(ws.currentWindow, slotAt(7));
  EXPECT_EQ(ws.firstWindow, slotAt(7));
  EXPECT_EQ(ws.ringNext[slotAt(7)], slotAt(7));
  EXPECT_EQ(ws.ringPrev[slotAt(7)], slotAt(7));
  EXPECT_EQ(ws.topRow[slotAt(7)], 2);
  EXPECT_EQ(ws.bottomRow[slotAt(7)], 25);
  EXPECT_EQ(ws.cursorRow[slotAt(7)], 1);
  EXPECT_EQ(ws.cursorCol[slotAt(7)], 1);
  EXPECT_EQ(ws.cursorLineNo[slotAt(7)], 0);
  EXPECT_EQ(ws.leftColumn[slotAt(7)], 1);
  EXPECT_EQ(ws.insertMode[slotAt(7)], TRUE_FLAG);
  EXPECT_EQ(ws.wrapMode[slotAt(7)], TRUE_FLAG);
  EXPECT_EQ(ws.indentMode[slotAt(7)], TRUE_FLAG);
  EXPECT_EQ(ws.rightMargin[slotAt(7)], 79);
  EXPECT_EQ(ws.fileName[slotAt(7)], "");
  EXPECT_EQ(ws.textId[slotAt(7)], 0);
  const LineHandle first = ws.topLine[slotAt(7)];
  EXPECT_EQ(ws.cursorLine[slotAt(7)], first);
  EXPECT_EQ(nextLine(ed, first), NO_LINE);
  EXPECT_EQ(prevLine(ed, first), NO_LINE);
  EXPECT_EQ(getLine(*h.ed, first), " ");

  // The rest of the list runs down to slot 0.
  std::vector<WindowSlot> freeList;
  for (WindowSlot w = ws.freeWindowList; w != NO_WINDOW; w = ws.ringNext[w]) freeList.push_back(w);
  EXPECT_EQ(freeList,
            (std::vector<WindowSlot>{slotAt(6), slotAt(5), slotAt(4), slotAt(3), slotAt(2), slotAt(1), slotAt(0)}));

  // Spare slots link to themselves and each hold a text of its own.
  for (WindowSlot w = slotAt(8); slotIndex(w) <= 16; ++w) {
    EXPECT_EQ(ws.ringNext[w], w);
    EXPECT_EQ(ws.ringPrev[w], w);
    EXPECT_EQ(ws.textId[w], slotIndex(w) - 7);
    EXPECT_NE(ws.topLine[w], NO_LINE);
    EXPECT_NE(ws.topLine[w], first);
  }
  EXPECT_EQ(ws.nextTextId, 10);
  // 8 + 7 + 9 handles were held back; ten texts took one each.
  EXPECT_EQ(reservedLines(ed), 24 - 10);
}

TEST(WindowSlots, AllocationTakesTheListHeadAndAnEmptyListGivesNoWindow) {
  HeadlessEditor h;
  h.start();
  Editor& ed = *h.ed;
  const WindowSlot w = allocWindow(ed, 10, 6, "C:\\A.TXT", 3, 7);
  EXPECT_EQ(w, slotAt(6));
  EXPECT_EQ(ed.window.freeWindowList, slotAt(5));
  EXPECT_EQ(ed.window.topRow[slotAt(6)], 10);
  EXPECT_EQ(ed.window.bottomRow[slotAt(6)], 15);
  EXPECT_EQ(ed.window.cursorRow[slotAt(6)], 3);
  EXPECT_EQ(ed.window.cursorCol[slotAt(6)], 7);
  EXPECT_EQ(ed.window.fileName[slotAt(6)], "C:\\A.TXT");
  EXPECT_EQ(ed.window.textId[slotAt(6)], 10);

  for (int expected = 5; expected >= 0; --expected) EXPECT_EQ(allocWindow(ed, 2, 3, "", 1, 1), slotAt(expected));
  EXPECT_EQ(allocWindow(ed, 2, 3, "", 1, 1), NO_WINDOW);
}

TEST(WindowSlots, TextSerialsRestartAfter32766AtTheFirstOneNotInUse) {
  HeadlessEditor h;
  h.start();
  h.ed->window.nextTextId = 32765;
  EXPECT_EQ(newTextId(*h.ed), 32765);
  EXPECT_EQ(newTextId(*h.ed), 32766);
  // 0 is the first window's text, 1 .. 9 the spare texts.
  EXPECT_EQ(newTextId(*h.ed), 10);
  EXPECT_EQ(newTextId(*h.ed), 11);
}

// Once the serials wrap, a new window's text must not share the first
// window's serial: it would count as linked to it, and closing it would
// rename the first window's text.
TEST(WindowSlots, ANewTextAfterTheSerialsWrapIsNoStranger) {
  HeadlessEditor h;
  h.start();
  Editor& ed = *h.ed;
  setWindowFileName(ed, "A.TXT");
  const WindowSlot first = ed.window.currentWindow;
  const std::string name = ed.window.fileName[first];
  ASSERT_NE(name, "");
  // As many texts as make the count come round to the first window's.
  while (ed.window.nextTextId != ed.window.textId[first]) static_cast<void>(newTextId(ed));
  h.keys("<Ctrl-O>o<Enter>");
  h.runUntilIdle();
  const WindowSlot added = ed.window.currentWindow;
  ASSERT_NE(added, first);
  EXPECT_NE(ed.window.textId[added], ed.window.textId[first]);
  EXPECT_FALSE(isLinked(ed, first));
  // Esc at the new window's file question names it NONAME, and only it.
  h.keys("<Esc>");
  readFile(ed);
  EXPECT_EQ(ed.window.fileName[added], "NONAME");
  EXPECT_EQ(ed.window.fileName[first], name);
  // Closed, it takes no other window's text with it.
  h.keys("<Ctrl-K>q");
  h.runUntilIdle();
  EXPECT_EQ(ed.window.currentWindow, first);
  EXPECT_EQ(ed.window.ringNext[first], first);

  // A closed window's serial is free again, and no slot off the ring holds it.
  for (WindowSlot w = ed.window.freeWindowList; w != NO_WINDOW; w = ed.window.ringNext[w]) {
    EXPECT_EQ(ed.window.textId[w], -1) << w;
  }
}

TEST(WindowRing, NumbersAndLookUpWithOneAndThreeWindows) {
  HeadlessEditor h;
  h.start();
  Editor& ed = *h.ed;
  const WindowSlot only = ed.window.firstWindow;
  EXPECT_EQ(findWindowByNumber(ed, 1), only);
  EXPECT_EQ(findWindowByNumber(ed, 2), NO_WINDOW);
  EXPECT_EQ(findWindowByNumber(ed, 0), NO_WINDOW);
  EXPECT_EQ(windowNumber(ed, only), 1);

  const auto w = layOutWindows(ed, {8, 8, 8});
  const struct {
    int number;
    WindowSlot slot;
  } cases[] = {{-1, NO_WINDOW}, {0, NO_WINDOW}, {1, w[0]}, {2, w[1]}, {3, w[2]}, {4, NO_WINDOW}, {17, NO_WINDOW}};
  for (const auto& c : cases) EXPECT_EQ(findWindowByNumber(ed, c.number), c.slot) << c.number;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(windowNumber(ed, w[static_cast<size_t>(i)]), i + 1);
}

TEST(WindowRing, ModifiedFlagIsSharedByLinkedWindowsOnly) {
  HeadlessEditor h;
  h.start();
  Editor& ed = *h.ed;
  const auto w = layOutWindows(ed, {8, 8, 8});
  shareText(ed, w[0], w[2]);
  EXPECT_TRUE(isLinked(ed, w[0]));
  EXPECT_TRUE(isLinked(ed, w[2]));
  EXPECT_FALSE(isLinked(ed, w[1]));

  markModified(ed, w[2]);
  EXPECT_EQ(ed.window.modified[w[0]], TRUE_FLAG);
  EXPECT_EQ(ed.window.modified[w[2]], TRUE_FLAG);
  EXPECT_EQ(ed.window.modified[w[1]], FALSE_FLAG);

  markModified(ed, w[1]);
  clearModified(ed, w[0]);
  EXPECT_EQ(ed.window.modified[w[0]], FALSE_FLAG);
  EXPECT_EQ(ed.window.modified[w[2]], FALSE_FLAG);
  EXPECT_EQ(ed.window.modified[w[1]], TRUE_FLAG);
}

TEST(WindowRing, FileNameIsResolvedAndGivenToLinkedWindows) {
  HeadlessEditor h;
  h.start();
  Editor& ed = *h.ed;
  const auto w = layOutWindows(ed, {8, 8, 8});
  shareText(ed, w[0], w[1]);

  setWindowFileName(ed, "NONAME");
  EXPECT_EQ(ed.window.fileName[w[0]], "NONAME");
  EXPECT_EQ(ed.window.fileName[w[1]], "NONAME");
  EXPECT_EQ(ed.window.fileName[w[2]], "");

  test::makeCurrent(ed, w[1]);
  setWindowFileName(ed, "NOTES.TXT");
  EXPECT_EQ(ed.window.fileName[w[0]], "C:\\NOTES.TXT");
  EXPECT_EQ(ed.window.fileName[w[1]], "C:\\NOTES.TXT");
  EXPECT_EQ(ed.window.fileName[w[2]], "");

  // Only the exact word is kept as it stands.
  test::makeCurrent(ed, w[2]);
  setWindowFileName(ed, "noname");
  EXPECT_EQ(ed.window.fileName[w[2]], "C:\\noname");
}

TEST(WindowRing, SelectingAWindowAsksForTheCursorAndNoWindowChangesNothing) {
  HeadlessEditor h;
  h.start();
  Editor& ed = *h.ed;
  const auto w = layOutWindows(ed, {12, 12});
  ed.control.cursorNeedsPlacing = FALSE_FLAG;
  selectWindow(ed, w[1]);
  EXPECT_EQ(ed.window.currentWindow, w[1]);
  EXPECT_EQ(ed.control.cursorNeedsPlacing, TRUE_FLAG);

  // The message waits for Esc; answer it once the editor waits.
  std::string promptWhileWaiting;
  h.machine->onStarved = [&](HeadlessMachine& m) {
    if (!promptWhileWaiting.empty()) return;
    promptWhileWaiting = m.rowText(1);
    m.pushKey({0x1B, 0x01});
  };
  selectWindow(ed, NO_WINDOW);
  EXPECT_EQ(ed.window.currentWindow, w[1]);
  EXPECT_NE(promptWhileWaiting.find("2060"), std::string::npos) << promptWhileWaiting;
}

}  // namespace
}  // namespace brim
