/*
 * Checks the path from key bytes to commands, first on the table alone and then through a running
 * editor. The table tests look up byte pairs with findCommand and check rules that hold across
 * COMMAND_TABLE. The others queue keys in a headless editor, let readCommand, dispatch or the main
 * loop take them, and compare the returned call or shell.lastCommand with the expected one. Where
 * a sequence has to wait, the machine's onStarved hook supplies keys at the moment the queue runs
 * dry, so timing is fixed by the test. The last test runs two identical editors side by side, one
 * driven by keys and one by direct calls.
 */
#include "shell/dispatch.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/control.h"
#include "edit/cursor_movement.h"
#include "prompt/sequence_key.h"
#include "screen/key_queue.h"
#include "shell/command_table.h"
#include "support/harness.h"
#include "text/line_store.h"
#include "window/window_records.h"
#include "window/window_view.h"

namespace brim {

// Failures name the command by its number in the enum.
void PrintTo(const CommandCall& c, std::ostream* os) {
  *os << "{command " << static_cast<int>(c.command) << ", number " << static_cast<int>(c.number) << "}";
}

namespace {

using test::HeadlessEditor;

// Builds an expected call. Number 0 goes with commands that take no digit, and an empty
// CommandCall stands for a key that runs nothing.
CommandCall run(Command c, uint8_t number = 0) { return {c, number}; }

// A started editor with nothing queued, whose window has a name and a text
// of n lines "line 1" .. "line n".
struct Fixture {
  // Writes straight to the line store instead of typing, so the screen is not brought up to date
  // and still shows the empty text. The queue is flushed after start so that the keys a test adds
  // are the first ones read.
  explicit Fixture(int n) {
    h.start();
    Editor& e = *h.ed;
    flushKeyQueue(e);
    setWindowFileName(e, NONAME);
    LineHandle last = e.window.topLine[e.window.currentWindow];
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
  // Pins the table's size, so adding or removing a binding means changing this number too.
  EXPECT_EQ(COMMAND_TABLE.size(), 112u);
  // The length is given because a string built from the bare literal would stop at the NUL and
  // lose the second byte.
  EXPECT_EQ(h.ed->screen.keys.abortSequence, std::string("\x15\x00", 2));

  using enum Command;
  // Byte pairs as the table holds them: a single key has 0x00 second, an extended key has 0x00
  // first and its scan code second, and a sequence has its prefix and then the folded key. Ctrl-K
  // B is thus 0x0B, 0x02, while digits stay characters. The pair 0x0B, 'k' finds nothing because
  // the lookup itself does not fold; that is done when the second key is read.
  const struct {
    uint8_t a, b;
    CommandCall call;
  } cases[] = {
      {0x00, 0x4B, run(cursorLeft)},
      {0x00, 0x4D, run(cursorRight)},
      {0x00, 0x51, run(pageDown)},
      {0x00, 0x53, run(deleteChar)},
      {0x00, 0x74, run(wordRight)},
      {0x00, 0x84, run(previousWindow)},
      {0x00, 0x76, run(nextWindow)},
      {0x00, 0x75, run(textEnd)},
      {0x1B, 0x00, run(undo)},
      {0x01, 0x00, run(wordLeft)},
      {0x08, 0x00, run(deleteCharLeft)},
      {0x0A, 0x00, run(lineStartOrEnd)},
      {0x0C, 0x00, run(repeatSearch)},
      {0x10, 0x00, run(insertControlChar)},
      {0x1A, 0x00, run(scrollDown)},
      {0x0B, 0x02, run(markBlockBegin)},
      {0x0B, 0x0B, run(markBlockEnd)},
      {0x0B, 0x18, run(saveAndExit)},
      {0x0B, '1', run(setMarker, 1)},
      {0x0B, '9', run(setMarker, 9)},
      {0x0F, 0x03, run(centreLine)},
      {0x0F, 0x0F, run(createWindow)},
      {0x0F, 0x12, run(setRightMargin)},
      {0x0F, 0x19, run(closeWindow)},
      {0x0F, '1', run(gotoWindow, 1)},
      {0x0F, '9', run(gotoWindow, 9)},
      {0x11, 0x01, run(findReplace)},
      {0x11, 0x19, run(deleteToLineEnd)},
      {0x11, '1', run(jumpToMarker, 1)},
      {0x11, '5', run(jumpToMarker, 5)},
      {0x11, 0x05, run(windowTop)},
      {0x11, 0x18, run(windowBottom)},
      {0x0B, 0x01, run(writeFile)},
      {0x00, 0x3B, run(showHelp)},
      // Keys with no entry
      {0x1C, 0x00, {}},
      {0x1F, 0x00, {}},
      {0x15, 0x00, {}},
      {0x00, 0x3C, {}},
      {0x00, 0x54, {}},
      {0x00, 0x8D, {}},
      {0x0F, 0x10, {}},
      {0x11, '0', {}},
      {0x0B, 0x1B, {}},
      {0xFF, 0x00, {}},
      {0x0B, 'k', {}},
      {0x0B, 0x00, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(findCommand(c.a, c.b), c.call) << std::hex << int(c.a) << " " << int(c.b);
  }
  // Zero counts as a starter beside the three prefixes, since an extended key arrives as a zero
  // byte with its scan code to follow.
  for (const uint8_t k : std::initializer_list<uint8_t>{0x00, 0x0B, 0x0F, 0x11})
    EXPECT_TRUE(startsSequence(k)) << int(k);
  for (const uint8_t k : std::initializer_list<uint8_t>{0x01, 0x15, 0x1B, 0x1C, 0xFF})
    EXPECT_FALSE(startsSequence(k)) << int(k);
}

// The dispatcher reads a second key exactly when the first byte starts a
// sequence, so a byte may not be both; and a key listed twice would make
// one of its commands unreachable.
TEST(CommandTable, SequenceStartersAreNeverSingleKeysAndNoPairRepeats) {
  std::set<std::pair<uint8_t, uint8_t>> seen;
  for (size_t i = 0; i < COMMAND_TABLE.size(); ++i) {
    const KeyBinding& e = COMMAND_TABLE[i];
    const uint8_t a = e.first, b = e.second;
    const bool starter = a == 0x00 || a == CTRL_K || a == CTRL_O || a == CTRL_Q;
    // A zero second byte marks a single key, so the entry's first byte must be one after which the
    // dispatcher reads no more. Esc, 0x1B with 0x00, passes; Ctrl-K with 0x00 would not.
    if (b == 0x00) {
      EXPECT_FALSE(starter) << i;
    } else {
      EXPECT_TRUE(starter) << i;
    }
    EXPECT_LT(a, 0x20) << i;       // printable bytes are typed, never dispatched
    EXPECT_NE(a, ABORT_KEY) << i;  // caught by the key queue
    EXPECT_NE(b, NO_KEY) << i;     // what an abandoned second key reads as
    EXPECT_TRUE(seen.insert({a, b}).second) << "entry " << i << " repeats a key";
  }
}

// Every command is reachable, and those that take a marker or window get
// the one their digit names, 1 to 9 once each under one prefix.
TEST(CommandTable, EveryCommandHasAKeyAndNumberedOnesTakeTheirDigit) {
  // Groups the bindings by command, since one command may have several keys, such as an arrow and
  // a control key.
  std::map<Command, std::vector<const KeyBinding*>> keysOf;
  for (const KeyBinding& e : COMMAND_TABLE) keysOf[e.call.command].push_back(&e);
  // These two use count() because operator[] would insert the very keys they test for.
  EXPECT_EQ(keysOf.count(Command::none), 0u);
  EXPECT_EQ(keysOf.count(Command::count), 0u);
  for (int i = 1; i < static_cast<int>(Command::count); ++i) {
    const auto c = static_cast<Command>(i);
    SCOPED_TRACE(i);
    // Indexing a command without a key creates an empty list, which fails here and ends the test
    // before front() is called on it.
    ASSERT_FALSE(keysOf[c].empty());
    if (!takesNumber(c)) {
      for (const KeyBinding* e : keysOf[c]) EXPECT_EQ(e->call.number, 0);
      continue;
    }
    // Nine entries together with nine different numbers below prove that no digit is missing and
    // none is bound twice.
    ASSERT_EQ(keysOf[c].size(), 9u);
    std::set<int> numbers;
    for (const KeyBinding* e : keysOf[c]) {
      EXPECT_EQ(e->first, keysOf[c].front()->first);
      EXPECT_EQ(e->second, '0' + e->call.number);
      numbers.insert(e->call.number);
    }
    EXPECT_EQ(numbers, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  }
}

// The key families of the README, typed as a user types them, each reach
// the command it names; together they cover the whole table. A sequence's
// letter is tried as a capital, a small letter and a control key.
TEST(CommandTable, ReadmeKeyFamiliesReachTheirCommands) {
  using enum Command;
  // The form of the keys decides how a row is typed. A numbered command gives only its prefix and
  // has 1 to 9 appended; a row ending in a letter is tried in three forms; one ending in '>' is
  // typed as it stands. The family serves only to name a failure.
  const struct {
    const char* family;
    const char* keys;
    Command command;
  } cases[] = {
      {"cursor", "<Left>", cursorLeft},
      {"cursor", "<Ctrl-S>", cursorLeft},
      {"cursor", "<Right>", cursorRight},
      {"cursor", "<Ctrl-D>", cursorRight},
      {"cursor", "<Up>", cursorUp},
      {"cursor", "<Ctrl-E>", cursorUp},
      {"cursor", "<Down>", cursorDown},
      {"cursor", "<Ctrl-X>", cursorDown},
      {"cursor", "<PgUp>", pageUp},
      {"cursor", "<Ctrl-R>", pageUp},
      {"cursor", "<PgDn>", pageDown},
      {"cursor", "<Ctrl-C>", pageDown},
      {"cursor", "<Home>", lineStart},
      {"cursor", "<Ctrl-Q>S", lineStart},
      {"cursor", "<End>", lineEnd},
      {"cursor", "<Ctrl-Q>D", lineEnd},
      {"cursor", "<Ctrl-J>", lineStartOrEnd},
      {"cursor", "<Ctrl-Left>", wordLeft},
      {"cursor", "<Ctrl-A>", wordLeft},
      {"cursor", "<Ctrl-Right>", wordRight},
      {"cursor", "<Ctrl-F>", wordRight},
      {"cursor", "<Ctrl-W>", scrollUp},
      {"cursor", "<Ctrl-Z>", scrollDown},
      {"cursor", "<Ctrl-Q>E", windowTop},
      {"cursor", "<Ctrl-Q>X", windowBottom},
      {"cursor", "<Ctrl-Home>", textStart},
      {"cursor", "<Ctrl-Q>R", textStart},
      {"cursor", "<Ctrl-End>", textEnd},
      {"cursor", "<Ctrl-Q>C", textEnd},
      {"typing", "<Ins>", toggleInsert},
      {"typing", "<Ctrl-V>", toggleInsert},
      {"typing", "<Tab>", insertTab},
      {"typing", "<Enter>", newLine},
      {"typing", "<Ctrl-N>", splitLine},
      {"typing", "<Ctrl-P>", insertControlChar},
      {"typing", "<Ctrl-O>W", toggleWrap},
      {"typing", "<Ctrl-Q>I", toggleIndent},
      {"typing", "<Ctrl-O>M", toggleMarginRelease},
      {"deleting", "<Del>", deleteChar},
      {"deleting", "<Ctrl-G>", deleteChar},
      {"deleting", "<BS>", deleteCharLeft},
      {"deleting", "<Ctrl-T>", deleteWord},
      {"deleting", "<Ctrl-Q>Y", deleteToLineEnd},
      {"deleting", "<Ctrl-Y>", deleteLine},
      {"deleting", "<Esc>", undo},
      {"formatting", "<Ctrl-B>", reformatParagraph},
      {"formatting", "<Ctrl-O>C", centreLine},
      {"formatting", "<Ctrl-O>K", toggleCase},
      {"settings", "<Ctrl-K>T", setTabWidth},
      {"settings", "<Ctrl-O>L", setLeftMargin},
      {"settings", "<Ctrl-O>R", setRightMargin},
      {"settings", "<Ctrl-O>T", setUndoSize},
      {"blocks", "<Ctrl-K>B", markBlockBegin},
      {"blocks", "<Ctrl-K>K", markBlockEnd},
      {"blocks", "<Ctrl-K>N", cycleBlockMode},
      {"blocks", "<Ctrl-K>H", hideBlock},
      {"blocks", "<Ctrl-K>C", copyBlock},
      {"blocks", "<Ctrl-K>V", moveBlock},
      {"blocks", "<Ctrl-K>Y", deleteBlock},
      {"blocks", "<Ctrl-K>W", writeBlock},
      {"search", "<Ctrl-Q>F", find},
      {"search", "<Ctrl-Q>A", findReplace},
      {"search", "<Ctrl-L>", repeatSearch},
      {"goto", "<Ctrl-O>N", gotoLine},
      {"goto", "<Ctrl-O>I", gotoColumn},
      {"goto", "<Ctrl-K>", setMarker},
      {"goto", "<Ctrl-Q>", jumpToMarker},  // 1..9
      {"goto", "<Ctrl-K>M", setMarkerPrompt},
      {"goto", "<Ctrl-Q>J", jumpToMarkerPrompt},
      {"goto", "<Ctrl-Q>B", gotoBlockBegin},
      {"goto", "<Ctrl-Q>K", gotoBlockEnd},
      {"files", "<Ctrl-K>R", readFile},
      {"files", "<Ctrl-K>S", saveFile},
      {"files", "<Ctrl-K>A", writeFile},
      {"files", "<Ctrl-K>D", saveAndClose},
      {"files", "<Ctrl-K>Q", closeWindow},
      {"files", "<Ctrl-K>X", saveAndExit},
      {"files", "<Ctrl-K>E", exitWindow},
      {"windows", "<Ctrl-O>O", createWindow},
      {"windows", "<Ctrl-O>J", joinWindow},
      {"windows", "<Ctrl-O>", gotoWindow},
      {"windows", "<Ctrl-O>G", gotoWindowPrompt},  // 1..9
      {"windows", "<Ctrl-PgUp>", previousWindow},
      {"windows", "<Ctrl-O>E", previousWindow},
      {"windows", "<Ctrl-PgDn>", nextWindow},
      {"windows", "<Ctrl-O>X", nextWindow},
      {"help", "<F1>", showHelp},
      {"windows", "<Ctrl-O>Y", closeWindow},
  };
  // One editor serves all the rows, so a row that left a byte behind would spoil the next. The
  // lambda below therefore checks that the queue is empty again after each sequence.
  HeadlessEditor h;
  h.start();
  Editor& e = *h.ed;
  flushKeyQueue(e);
  std::set<std::pair<uint8_t, uint8_t>> reached;
  auto expect = [&](const std::string& keys, CommandCall call) {
    SCOPED_TRACE(keys);
    h.keys(keys);
    // An ASSERT in a lambda leaves only the lambda, so a failure here skips this one sequence and
    // the remaining rows still run.
    ASSERT_TRUE(keyAvailable(e));
    const uint8_t k = nextKeyByte(e);
    // Asks for the call as a value to compare, so that rows such as saveAndExit or find need no
    // answers to prompts.
    EXPECT_EQ(readCommand(e, k), call);
    EXPECT_FALSE(keyAvailable(e));
    // The second byte has been consumed inside readCommand, so the table entry is found by its
    // call and first byte. Ctrl-K 5 marks the entry with first byte 0x0B and call setMarker, 5.
    for (const KeyBinding& b : COMMAND_TABLE) {
      if (b.call == call && b.first == k) reached.insert({b.first, b.second});
    }
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.family);
    const std::string keys = c.keys;
    if (takesNumber(c.command)) {
      for (char d = '1'; d <= '9'; ++d) expect(keys + d, run(c.command, static_cast<uint8_t>(d - '0')));
    } else if (keys.back() != '>') {
      const char letter = keys.back();
      const std::string prefix = keys.substr(0, keys.size() - 1);
      expect(prefix + letter, run(c.command));
      // Relies on the rows giving capitals: 'S' - 'A' + 'a' is 's'. The row "<Ctrl-Q>S" is thus
      // typed as Ctrl-Q S, Ctrl-Q s and Ctrl-Q Ctrl-S.
      expect(prefix + static_cast<char>(letter - 'A' + 'a'), run(c.command));
      expect(prefix + "<Ctrl-" + letter + ">", run(c.command));
    } else {
      expect(keys, run(c.command));
    }
  }
  // Fails when a binding is added to the table without a row here that reaches it.
  EXPECT_EQ(reached.size(), COMMAND_TABLE.size());
}

TEST(Dispatch, SequencesFoldLettersAndIgnoreUnassignedKeys) {
  using enum Command;
  // Esc after Ctrl-K is taken as the second key, so undo does not run. A pair with no entry
  // records an empty call.
  const struct {
    const char* keys;
    CommandCall call;
  } cases[] = {
      {"<Ctrl-K>k", run(markBlockEnd)},
      {"<Ctrl-K>K", run(markBlockEnd)},
      {"<Ctrl-K><Ctrl-K>", run(markBlockEnd)},
      {"<Ctrl-Q>5", run(jumpToMarker, 5)},
      {"<Ctrl-Q>e", run(windowTop)},
      {"<Ctrl-Q>0", {}},
      {"<Ctrl-K><Esc>", {}},
      {"<F2>", {}},
      {"<Down>", run(cursorDown)},
      {"<Ctrl-X>", run(cursorDown)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    Fixture f(3);
    f.h.keys(c.keys);
    f.h.runUntilIdle();
    EXPECT_EQ(f.ed().shell.lastCommand, c.call);
    EXPECT_EQ(f.h.row(1), std::string(80, ' '));  // the prompt line is cleared afterwards
    // An unassigned second key must be used up as well, or it would be typed into the text or run
    // as a command of its own.
    EXPECT_FALSE(keyQueued(f.ed()));
  }
}

// Left has scan code 0x4B, which is also the letter 'K'. Were that byte taken for a typed letter,
// Ctrl-K followed by Left would run markBlockEnd.
TEST(Dispatch, ExtendedKeyAfterAPrefixIsConsumedWithItsScanCode) {
  Fixture f(3);
  f.h.keys("<Left>x");
  // The prefix is handed over as already read, so the queue holds just what follows it.
  dispatch(f.ed(), CTRL_K);
  EXPECT_EQ(f.ed().shell.lastCommand, CommandCall{});
  EXPECT_EQ(f.ed().window.cursorCol[f.ed().window.currentWindow], 1);
  ASSERT_TRUE(keyAvailable(f.ed()));
  EXPECT_EQ(nextKeyByte(f.ed()), 'x');  // the next key is untouched
}

TEST(Dispatch, PromptShowsThePrefixAndTheScreenIsRedrawnWhileWaiting) {
  Fixture f(30);  // lines added after start: rows 4.. still show the empty text
  std::string promptWhileWaiting, rowWhileWaiting;
  int starved = 0;
  f.h.machine->onStarved = [&](HeadlessMachine& m) {
    // Only the first wait is answered. A second one would push no key but would still be counted,
    // and the check on starved below would fail.
    if (starved++ > 0) return;
    promptWhileWaiting = m.rowText(1);
    // Row 10 was blank when the editor started, so text found there proves that the redraw ran
    // before the sequence was complete.
    rowWhileWaiting = m.rowText(10);
    m.pushKey({'e', 0});
  };
  f.h.keys("<Ctrl-Q>");
  f.h.runUntilIdle();
  EXPECT_EQ(starved, 1);
  // The prompt's 7 characters and 73 blanks fill the 80 columns, so nothing else may stand on the
  // line.
  EXPECT_EQ(promptWhileWaiting, "<CtrlQ>" + std::string(73, ' '));
  EXPECT_EQ(rowWhileWaiting.substr(0, 7), "line 8 ");  // text row 8
  EXPECT_EQ(f.ed().shell.lastCommand, run(Command::windowTop));
  EXPECT_EQ(f.h.row(1), std::string(80, ' '));
}

// Here the second key comes by itself during the drawing, not after it. The command must run even
// if the redraw is broken off, and the rows left undrawn must be filled in later.
TEST(Dispatch, RedrawGivesWayToTheSecondKeyAndTheSequenceCompletes) {
  Fixture f(30);
  f.h.keys("<Ctrl-Q>");
  f.h.machine->pushKey({'e', 0}, 3);  // arrives while the window is being drawn
  f.h.runUntilIdle();
  EXPECT_EQ(f.ed().shell.lastCommand, run(Command::windowTop));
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
      // Esc and the 5 are queued together: Esc answers the notice, and the 5 shows whether the
      // ended sequence still takes a key.
      m.pushKey({0x1B, 0x01});
      m.pushKey({'5', 0});
    }
  };
  f.h.keys("<Ctrl-Q>");
  ASSERT_TRUE(keyAvailable(f.ed()));
  // Called directly because the main loop would go on to consume the 5, which has to be still in
  // the queue for the last check.
  dispatch(f.ed(), nextKeyByte(f.ed()));
  EXPECT_EQ(f.ed().shell.lastCommand, CommandCall{});
  EXPECT_TRUE(abortRequested(f.ed()));
  EXPECT_EQ(f.h.row(1), std::string(80, ' '));
  ASSERT_TRUE(keyAvailable(f.ed()));
  EXPECT_EQ(nextKeyByte(f.ed()), '5');  // not taken as the second key
}

// With no onStarved hook, nothing supplies another key once the queue is empty. The wait must then
// end as an abort does, with an empty call and the abort flag set, rather than go on for ever.
TEST(Dispatch, InputEndingWhileWaitingEndsTheSequence) {
  Fixture f(3);
  f.h.keys("<Ctrl-K>");
  ASSERT_TRUE(keyAvailable(f.ed()));
  dispatch(f.ed(), nextKeyByte(f.ed()));
  EXPECT_EQ(f.ed().shell.lastCommand, CommandCall{});
  EXPECT_TRUE(abortRequested(f.ed()));
}

// Letters fold to their place in the alphabet, 'a' to 0x01 and 'Z' to 0x1A; digits and signs stay.
// '[' follows 'Z' directly, so it tests the upper limit: masked like a letter, 0x5B would become
// 0x1B, which is Esc. An extended key yields 0xFF.
TEST(Dispatch, ReadSequenceKeyFolds) {
  const struct {
    const char* keys;
    uint8_t result;
  } cases[] = {
      {"a", 0x01}, {"Z", 0x1A}, {"<Ctrl-B>", 0x02}, {"7", '7'}, {"<Esc>", 0x1B}, {"[", '['}, {"<Up>", 0xFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    Fixture f(1);
    f.h.keys(c.keys);
    EXPECT_EQ(readSequenceKey(f.ed()), c.result);
    // For Up this shows that the scan code was taken along with the zero byte before it.
    EXPECT_FALSE(keyAvailable(f.ed()));
  }
}

// Each movement key runs the same command as calling it directly.
TEST(Dispatch, MovementKeysReachTheirCommands) {
  using Command = void (*)(Editor&);
  // Command is a function pointer in this test, hiding the enum of that name, so cursorLeft and
  // the others here are the movement functions themselves.
  const struct {
    const char* keys;
    Command command;
  } cases[] = {
      {"<Left>", cursorLeft},       {"<Ctrl-S>", cursorLeft}, {"<Right>", cursorRight},    {"<Ctrl-D>", cursorRight},
      {"<Up>", cursorUp},           {"<Ctrl-E>", cursorUp},   {"<Down>", cursorDown},      {"<Ctrl-X>", cursorDown},
      {"<PgUp>", pageUp},           {"<Ctrl-R>", pageUp},     {"<PgDn>", pageDown},        {"<Ctrl-C>", pageDown},
      {"<Home>", lineStart},        {"<Ctrl-Q>s", lineStart}, {"<End>", lineEnd},          {"<Ctrl-Q>d", lineEnd},
      {"<Ctrl-Left>", wordLeft},    {"<Ctrl-A>", wordLeft},   {"<Ctrl-Right>", wordRight}, {"<Ctrl-F>", wordRight},
      {"<Ctrl-Home>", textStart},   {"<Ctrl-Q>r", textStart}, {"<Ctrl-End>", textEnd},     {"<Ctrl-Q>c", textEnd},
      {"<Ctrl-J>", lineStartOrEnd}, {"<Ctrl-W>", scrollUp},   {"<Ctrl-Z>", scrollDown},    {"<Ctrl-Q>e", windowTop},
      {"<Ctrl-Q>x", windowBottom},
  };
  // Line 15 on row 5, the cursor on the 'b' of "aa bb cc".
  auto setUp = [](Fixture& f) {
    Editor& e = f.ed();
    const WindowSlot w = e.window.currentWindow;
    LineHandle top = e.window.topLine[w];
    for (int i = 0; i < 10; ++i) top = nextLine(e, top);
    LineHandle l = top;
    for (int i = 0; i < 4; ++i) l = nextLine(e, l);
    putLine(e, "aa bb cc", l);
    // Column 5, counted from 1, is the second 'b', so a word movement in either direction starts
    // inside a word.
    restoreView(e, w, {top, l, 5, 5});
    // The line number is set separately from the view, so it has to be given to match: 10 + 4 + 1
    // = 15.
    setCursorLineNumber(e, w, 15);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    // Both editors are built by the same steps, which is what makes their line handles comparable
    // below: the same line has the same handle in each.
    Fixture byKey(100), direct(100);
    setUp(byKey);
    setUp(direct);
    byKey.h.keys(c.keys);
    byKey.h.runUntilIdle();
    // The direct call bypasses the main loop and its redraw, so only the window's position is
    // compared, not the screen.
    c.command(direct.ed());
    const WindowState& a = byKey.ed().window;
    const WindowState& b = direct.ed().window;
    const WindowSlot w = a.currentWindow;
    EXPECT_EQ(a.topLine[w], b.topLine[w]);
    EXPECT_EQ(a.cursorLine[w], b.cursorLine[w]);
    EXPECT_EQ(a.cursorRow[w], b.cursorRow[w]);
    EXPECT_EQ(a.cursorCol[w], b.cursorCol[w]);
  }
}

}  // namespace
}  // namespace brim
