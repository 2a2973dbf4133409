/*
 * Checks how start-up settles the display, the window count and the hooks on different machines,
 * then runs the whole program to its exit. The Initialise tests choose the machine's settings
 * before the editor is built and read its state after start(). The Program tests call runProgram
 * on a bare machine and look at the screen from onStarved, which runs when the keys give out.
 */
#include <gtest/gtest.h>

#include "shell/entry.h"
#include "shell/main_loop.h"
#include "support/harness.h"

namespace brim {
namespace {

using test::HeadlessEditor;

// In these cases the tall mode needs /E, colour and EGA together, and /C cancels it; otherwise 25
// rows stay. The highest window index works out as (rows - 1) / 3 - 1, so 43 rows give 42 / 3 - 1
// = 13.
TEST(Initialise, DisplayValuesByAdapterAndTallMode) {
  const struct {
    const char* tail;
    bool mono;
    bool ega;
    int tallRows;
    int rows;
    int maxWindowIndex;
    uint8_t normalAttr;
    uint8_t cursorStart;
    bool tall;
  } cases[] = {
      {"", false, true, 50, 25, 7, 0x0E, 6, false},    {"/E", false, true, 50, 50, 15, 0x0E, 5, true},
      {"/E", false, true, 43, 43, 13, 0x0E, 5, true},  {"/E /C", false, true, 50, 25, 7, 0x0E, 6, false},
      {"/E", true, false, 50, 25, 7, 0x07, 11, false},  // monochrome: never tall
      {"/E", false, false, 50, 25, 7, 0x0E, 6, false},  // no EGA/VGA
  };
  for (const auto& c : cases) {
    HeadlessSettings s;
    s.monochrome = c.mono;
    s.ega = c.ega;
    s.tallRows = c.tallRows;
    HeadlessEditor h(s);
    h.start(c.tail);
    const DisplayValues& d = h.ed->screen.display;
    EXPECT_EQ(d.screenRows, c.rows) << c.tail;
    EXPECT_EQ(h.ed->shell.maxWindowIndex, c.maxWindowIndex) << c.tail;
    EXPECT_EQ(d.normalAttr, c.normalAttr) << c.tail;
    EXPECT_EQ(d.cursorStartLine, c.cursorStart) << c.tail;
    EXPECT_EQ(h.ed->shell.tallScreen != 0, c.tall) << c.tail;
    EXPECT_EQ(h.ed->screen.image.screenChars.size(), static_cast<size_t>(80 * c.rows));
    EXPECT_EQ(d.videoSegment, c.mono ? 0xB000 : 0xB800);
    // Only colour without EGA waits for the retrace, and true is -1 here.
    EXPECT_EQ(d.waitRetrace, (!c.mono && !c.ega) ? -1 : 0);
  }
}

// Row 1 aside, nine rows hold three windows of three rows, so the highest index is 2.
TEST(Initialise, SmallTerminalGivesFewerRows) {
  HeadlessSettings s;
  s.normalRows = 10;
  HeadlessEditor h(s);
  h.start();
  EXPECT_EQ(h.ed->screen.display.screenRows, 10);
  EXPECT_EQ(h.ed->shell.maxWindowIndex, 2);
}

// The lower layers reach the shell only through these; one left empty would
// silently skip a redraw, a message or the rescue. Even an initialisation
// that fails for memory sets them, since the way out may still need them.
TEST(Initialise, SetsEveryHookUpIntoTheShell) {
  for (const bool enoughMemory : {true, false}) {
    SCOPED_TRACE(enoughMemory);
    HeadlessSettings s;
    if (!enoughMemory) s.stringBytes = 15999;
    HeadlessEditor h(s);
    // Looked at before start(), so the pointers found afterwards must come from initialisation.
    EXPECT_EQ(h.ed->hooks.idleWork, nullptr) << "an editor not yet initialised has none";
    h.start();
    EXPECT_EQ(h.ed->shell.initFailed != 0, !enoughMemory);
    const brim::EditorHooks& hooks = h.ed->hooks;
    EXPECT_NE(hooks.idleWork, nullptr);
    EXPECT_NE(hooks.updateDisplay, nullptr);
    EXPECT_NE(hooks.showMessage, nullptr);
    EXPECT_NE(hooks.redrawScreen, nullptr);
    EXPECT_NE(hooks.noticeRecoveryFile, nullptr);
    EXPECT_NE(hooks.rescueTexts, nullptr);
    EXPECT_NE(hooks.reportRescue, nullptr);
  }
}

TEST(Initialise, TooLittleStringSpaceFailsAtOnce) {
  HeadlessSettings s;
  s.stringBytes = 15999;
  HeadlessEditor h(s);
  h.start();
  EXPECT_TRUE(h.ed->shell.initFailed);
}

TEST(Program, BannerThenTheWindowAndNormalEnd) {
  test::TempDir dir;
  HeadlessMachine m(dir.path());
  std::string rowDuringRun;
  uint64_t msAtFirstWait = 0;
  // Pushes no key, so the input stays empty and the program ends by itself.
  m.onStarved = [&](HeadlessMachine& hm) {
    rowDuringRun = hm.rowText(5);
    msAtFirstWait = hm.elapsedMs();
  };
  const int status = runProgram(m, StartUp{"", "", "", {}});
  EXPECT_EQ(status, 0);  // input ran out: the editor ends
  // Also proves that the callback ran: otherwise the saved row would be empty and the banner check
  // below would pass regardless.
  EXPECT_GE(msAtFirstWait, 5000u);
  EXPECT_EQ(rowDuringRun.find("Brimlock"), std::string::npos);  // the banner was cleared away
  EXPECT_EQ(m.rowText(1), std::string(80, ' '));                // and the screen cleared at the end
}

TEST(Program, NotEnoughMemoryMessageWaitsForAKey) {
  test::TempDir dir;
  HeadlessSettings s;
  s.stringBytes = 1000;
  HeadlessMachine m(dir.path(), s);
  m.pushKey({0, 0x48});  // an extended key is any key too
  const int status = runProgram(m, StartUp{"", "", "", {}});
  EXPECT_EQ(status, EXIT_NOT_ENOUGH_MEMORY);
  EXPECT_EQ(m.rowText(1).substr(0, 45), "Not enough memory for text.  Press any key...");
  // The key queued beforehand is gone, so the program did take one before it ended.
  EXPECT_EQ(m.keysWaiting(), 0u);
}

TEST(Program, TallModeIsLeftAtExit) {
  test::TempDir dir;
  HeadlessMachine m(dir.path());
  int rowsWhileRunning = 0;
  // Read during the run, since the machine is back at 25 rows once runProgram returns.
  m.onStarved = [&](HeadlessMachine& hm) { rowsWhileRunning = hm.textRows(); };
  runProgram(m, StartUp{"/E", "", "", {}});
  EXPECT_EQ(rowsWhileRunning, 50);
  EXPECT_EQ(m.textRows(), 25);
}

}  // namespace
}  // namespace brim
