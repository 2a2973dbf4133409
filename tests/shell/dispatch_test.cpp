#include "shell/dispatch.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "edit/cursor_movement.h"
#include "prompt/sequence_key.h"
#include "screen/key_queue.h"
#include "core/control.h"
#include "support/harness.h"
#include "text/line_store.h"
#include "window/window_records.h"

namespace brim {
namespace {

using test::HeadlessEditor;

constexpr uint8_t CTRL_K = 0x0B;
constexpr uint8_t CTRL_O = 0x0F;
constexpr uint8_t CTRL_Q = 0x11;

uint8_t first(const std::string& table, int entry) {
  return static_cast<uint8_t>(table[static_cast<size_t>(2 * (entry - 1))]);
}
uint8_t second(const std::string& table, int entry) {
  return static_cast<uint8_t>(table[static_cast<size_t>(2 * (entry - 1) + 1)]);
}

// The entry a key or sequence finds, 0 when none.
int entryOf(const std::string& table, uint8_t a, uint8_t b) {
  for (int i = 1; i <= COMMAND_COUNT; ++i) {
    if (first(table, i) == a && second(table, i) == b) return i;
  }
  return 0;
}

// A started editor with nothing queued, whose window has a name and a text
// of n lines "line 1" .. "line n".
struct Fixture {
  explicit Fixture(int n) {
    h.start();
    Editor& e = *h.ed;
    flushKeyQueue(e);
    setWindowFileName(e, NONAME);
    LineHandle last = e.window.topLine[static_cast<size_t>(e.window.currentWindow)];
    putLine(e, "line 1", last);
    for (int i = 2; i <= n; ++i) {
      const LineHandle l = allocLine(e, 1);
      putLine(e, "line " + std::to_string(i), l);
      setPrevLine(e, last, l);
      setNextLine(e, NO_LINE, l);
      setNextLine(e, l, last);
      last = l;
    }
  }
  Editor& ed() { return *h.ed; }
  HeadlessEditor h;
};

TEST(CommandTable, EntriesAndAbortSequence) {
  HeadlessEditor h;
  h.start();
  const std::string& t = h.ed->shell.commandTable;
  ASSERT_EQ(t.size(), 2u * COMMAND_COUNT);
  EXPECT_EQ(h.ed->screen.keys.abortSequence, std::string("\x15\x00", 2));

  const struct {
    uint8_t a, b;
    int entry;
  } cases[] = {
      {0x00, 0x4B, 2},   {0x00, 0x4D, 3},   {0x00, 0x51, 7},   {0x00, 0x53, 9},
      {0x00, 0x74, 13},  {0x00, 0x84, 16},  {0x00, 0x76, 17},  {0x00, 0x75, 19},
      {0x1B, 0x00, 20},  {0x01, 0x00, 21},  {0x08, 0x00, 28},  {0x0A, 0x00, 30},
      {0x0C, 0x00, 31},  {0x10, 0x00, 34},  {0x1A, 0x00, 42},  {CTRL_K, 0x02, 44},
      {CTRL_K, 0x0B, 49}, {CTRL_K, 0x18, 59}, {CTRL_K, '1', 60}, {CTRL_K, '9', 68},
      {CTRL_O, 0x03, 69}, {CTRL_O, 0x0F, 78}, {CTRL_O, 0x12, 80}, {CTRL_O, 0x19, 84},
      {CTRL_O, '1', 85}, {CTRL_O, '9', 93}, {CTRL_Q, 0x01, 94}, {CTRL_Q, 0x19, 104},
      {CTRL_Q, '1', 105}, {CTRL_Q, '5', 109}, {CTRL_Q, 0x05, 114}, {CTRL_Q, 0x18, 115},
      {CTRL_K, 0x01, 116}, {0x00, 0x3B, 117},
      // Keys with no entry
      {0x1C, 0x00, 0},   {0x1F, 0x00, 0},   {0x15, 0x00, 0},   {0x00, 0x3C, 0},   {0x00, 0x54, 0},   {0x00, 0x8D, 0},
      {CTRL_O, 0x10, 0}, {CTRL_Q, '0', 0},  {CTRL_K, 0x1B, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(entryOf(t, c.a, c.b), c.entry) << std::hex << int(c.a) << " " << int(c.b);
  }
  for (int unused : {1, 14, 15, 43, 79}) {
    EXPECT_EQ(first(t, unused), 0xFF) << unused;
    EXPECT_EQ(second(t, unused), 0x00) << unused;
  }
}

TEST(CommandTable, SequenceStartersAreNeverSingleKeysAndNoPairRepeats) {
  HeadlessEditor h;
  h.start();
  const std::string& t = h.ed->shell.commandTable;
  std::set<std::pair<uint8_t, uint8_t>> seen;
  for (int i = 1; i <= COMMAND_COUNT; ++i) {
    const uint8_t a = first(t, i), b = second(t, i);
    if (a == 0xFF) continue;
    if (b == 0x00) {
      EXPECT_TRUE(a != 0x00 && a != CTRL_K && a != CTRL_O && a != CTRL_Q) << i;
    } else {
      EXPECT_TRUE(a == 0x00 || a == CTRL_K || a == CTRL_O || a == CTRL_Q) << i;
    }
    EXPECT_TRUE(seen.insert({a, b}).second) << "entry " << i << " repeats a key";
  }
}

TEST(Dispatch, SequencesFoldLettersAndIgnoreUnassignedKeys) {
  const struct {
    const char* keys;
    int entry;
  } cases[] = {
      {"<Ctrl-K>k", 49},        {"<Ctrl-K>K", 49}, {"<Ctrl-K><Ctrl-K>", 49},
      {"<Ctrl-Q>5", 109},       {"<Ctrl-Q>e", 114}, {"<Ctrl-Q>0", 0},
      {"<Ctrl-K><Esc>", 0},     {"<F2>", 0},        {"<Down>", 5},
      {"<Ctrl-X>", 40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    Fixture f(3);
    f.h.keys(c.keys);
    f.h.runUntilIdle();
    EXPECT_EQ(f.ed().shell.commandNumber, c.entry);
    EXPECT_EQ(f.h.row(1), std::string(80, ' '));  // the prompt line is cleared afterwards
    EXPECT_FALSE(keyQueued(f.ed()));
  }
}

TEST(Dispatch, ExtendedKeyAfterAPrefixIsConsumedWithItsScanCode) {
  Fixture f(3);
  f.h.keys("<Left>x");
  dispatch(f.ed(), CTRL_K);
  EXPECT_EQ(f.ed().shell.commandNumber, 0);
  EXPECT_EQ(f.ed().window.cursorCol[static_cast<size_t>(f.ed().window.currentWindow)], 1);
  ASSERT_TRUE(keyAvailable(f.ed()));
  EXPECT_EQ(nextKeyByte(f.ed()), 'x');  // the next key is untouched
}

TEST(Dispatch, PromptShowsThePrefixAndTheScreenIsRedrawnWhileWaiting) {
  Fixture f(30);  // lines added after start: rows 4.. still show the empty text
  std::string promptWhileWaiting, rowWhileWaiting;
  int starved = 0;
  f.h.machine->onStarved = [&](HeadlessMachine& m) {
    if (starved++ > 0) return;
    promptWhileWaiting = m.rowText(1);
    rowWhileWaiting = m.rowText(10);
    m.pushKey({'e', 0});
  };
  f.h.keys("<Ctrl-Q>");
  f.h.runUntilIdle();
  EXPECT_EQ(starved, 1);
  EXPECT_EQ(promptWhileWaiting, "<CtrlQ>" + std::string(73, ' '));
  EXPECT_EQ(rowWhileWaiting.substr(0, 7), "line 8 ");  // text row 8
  EXPECT_EQ(f.ed().shell.commandNumber, 114);
  EXPECT_EQ(f.h.row(1), std::string(80, ' '));
}

TEST(Dispatch, RedrawGivesWayToTheSecondKeyAndTheSequenceCompletes) {
  Fixture f(30);
  f.h.keys("<Ctrl-Q>");
  f.h.machine->pushKey({'e', 0}, 3);  // arrives while the window is being drawn
  f.h.runUntilIdle();
  EXPECT_EQ(f.ed().shell.commandNumber, 114);
  EXPECT_EQ(f.h.row(10).substr(0, 7), "line 8 ");  // the idle work finished the redraw
}

TEST(Dispatch, AbortWhileWaitingEndsTheSequence) {
  Fixture f(3);
  // Ctrl-U while the sequence waits; its notice then waits for Esc, and a
  // 5 follows.
  int starved = 0;
  f.h.machine->onStarved = [&](HeadlessMachine& m) {
    if (++starved == 1) {
      m.pushKey({0x15, 0x16});
    } else if (starved == 2) {
      m.pushKey({0x1B, 0x01});
      m.pushKey({'5', 0});
    }
  };
  f.h.keys("<Ctrl-Q>");
  ASSERT_TRUE(keyAvailable(f.ed()));
  dispatch(f.ed(), nextKeyByte(f.ed()));
  EXPECT_EQ(f.ed().shell.commandNumber, 0);
  EXPECT_TRUE(abortRequested(f.ed()));
  EXPECT_EQ(f.h.row(1), std::string(80, ' '));
  ASSERT_TRUE(keyAvailable(f.ed()));
  EXPECT_EQ(nextKeyByte(f.ed()), '5');  // not taken as the second key
}

TEST(Dispatch, InputEndingWhileWaitingEndsTheSequence) {
  Fixture f(3);
  f.h.keys("<Ctrl-K>");
  ASSERT_TRUE(keyAvailable(f.ed()));
  dispatch(f.ed(), nextKeyByte(f.ed()));
  EXPECT_EQ(f.ed().shell.commandNumber, 0);
  EXPECT_TRUE(abortRequested(f.ed()));
}

TEST(Dispatch, ReadSequenceKeyFolds) {
  const struct {
    const char* keys;
    uint8_t result;
  } cases[] = {
      {"a", 0x01}, {"Z", 0x1A}, {"<Ctrl-B>", 0x02}, {"7", '7'}, {"<Esc>", 0x1B},
      {"[", '['},  {"<Up>", 0xFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    Fixture f(1);
    f.h.keys(c.keys);
    EXPECT_EQ(readSequenceKey(f.ed()), c.result);
    EXPECT_FALSE(keyAvailable(f.ed()));
  }
}

// Each movement key runs the same command as calling it directly.
TEST(Dispatch, MovementKeysReachTheirCommands) {
  using Command = void (*)(Editor&);
  const struct {
    const char* keys;
    Command command;
  } cases[] = {
      {"<Left>", cursorLeft},          {"<Ctrl-S>", cursorLeft},
      {"<Right>", cursorRight},        {"<Ctrl-D>", cursorRight},
      {"<Up>", cursorUp},              {"<Ctrl-E>", cursorUp},
      {"<Down>", cursorDown},          {"<Ctrl-X>", cursorDown},
      {"<PgUp>", pageUp},              {"<Ctrl-R>", pageUp},
      {"<PgDn>", pageDown},            {"<Ctrl-C>", pageDown},
      {"<Home>", lineStart},           {"<Ctrl-Q>s", lineStart},
      {"<End>", lineEnd},              {"<Ctrl-Q>d", lineEnd},
      {"<Ctrl-Left>", wordLeft},       {"<Ctrl-A>", wordLeft},
      {"<Ctrl-Right>", wordRight},     {"<Ctrl-F>", wordRight},
      {"<Ctrl-Home>", textStart},      {"<Ctrl-Q>r", textStart},
      {"<Ctrl-End>", textEnd},         {"<Ctrl-Q>c", textEnd},
      {"<Ctrl-J>", lineStartOrEnd},    {"<Ctrl-W>", scrollUp},
      {"<Ctrl-Z>", scrollDown},        {"<Ctrl-Q>e", windowTop},
      {"<Ctrl-Q>x", windowBottom},
  };
  // Line 15 on row 5, the cursor on the 'b' of "aa bb cc".
  auto setUp = [](Fixture& f) {
    Editor& e = f.ed();
    WindowState& ws = e.window;
    const size_t w = static_cast<size_t>(ws.currentWindow);
    LineHandle l = ws.topLine[w];
    for (int i = 0; i < 10; ++i) l = nextLine(e, l);
    ws.topLine[w] = l;
    for (int i = 0; i < 4; ++i) l = nextLine(e, l);
    putLine(e, "aa bb cc", l);
    ws.cursorLine[w] = l;
    ws.cursorRow[w] = 5;
    ws.cursorCol[w] = 5;
    ws.cursorLineNo[w] = 15;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    Fixture byKey(100), direct(100);
    setUp(byKey);
    setUp(direct);
    byKey.h.keys(c.keys);
    byKey.h.runUntilIdle();
    c.command(direct.ed());
    const WindowState& a = byKey.ed().window;
    const WindowState& b = direct.ed().window;
    const size_t w = static_cast<size_t>(a.currentWindow);
    EXPECT_EQ(a.topLine[w], b.topLine[w]);
    EXPECT_EQ(a.cursorLine[w], b.cursorLine[w]);
    EXPECT_EQ(a.cursorRow[w], b.cursorRow[w]);
    EXPECT_EQ(a.cursorCol[w], b.cursorCol[w]);
  }
}

}  // namespace
}  // namespace brim
