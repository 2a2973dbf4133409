#include "prompt/messages.h"

#include <gtest/gtest.h>

#include <string>

#include "core/control.h"
#include "core/file_errors.h"
#include "core/msg.h"
#include "prompt/prompt_line.h"
#include "screen/key_queue.h"
#include "support/harness.h"
#include "waits.h"

namespace brim {
namespace {

using test::HeadlessEditor;
using test::padded;
using test::Waits;

const std::string kLongText(100, 'L');

// Number field in columns 1-4, the text from column 5 on.
const std::string kFixture =
    "   0 Test messages\r\n"
    "2021 Queue is full\r\n"
    " 101 Short number\r\n"
    "2037\r\n"
    "2040 First of two\r\n"
    "2040 Second of two\r\n"
    "junk without a number\r\n"
    "2045 Lone line feed\n"
    "2050 " +
    kLongText +
    "\r\n"
    // Far longer than a row, with other numbers in the part not kept.
    "2051 " +
    std::string(5000, 'x') +
    "2052 not a line start\r\n"
    "2052 After a long line\r\n"
    // The row's 80 columns of text exactly, then 79 and a CR.
    "2053 " +
    std::string(79, 'e') +
    "\r\n"
    "2054 " +
    std::string(78, 'f') +
    "\r\n"
    "  53 Last line, no end";

void startQuiet(HeadlessEditor& h, const std::string& tail = "") {
  h.start(tail);
  flushKeyQueue(*h.ed);
  clearPrompt(*h.ed);
}

TEST(LookupMessage, FindsTheFirstLineWithTheNumber) {
  HeadlessEditor h;
  h.dir.write("BRIMLOCK.MSG", kFixture);
  startQuiet(h);
  const struct {
    int number;
    std::string text;
  } cases[] = {
      {2021, " Queue is full"},
      {101, " Short number"},
      {2040, " First of two"},
      {2045, " Lone line feed"},
      // Only as much text as the row can show is kept.
      {2050, (" " + kLongText).substr(0, 80)},
      {2051, " " + std::string(79, 'x')},
      {2052, " After a long line"},
      {2053, " " + std::string(79, 'e')},
      {2054, " " + std::string(78, 'f')},
      {53, " Last line, no end"},
      // A line holding only the number has no text.
      {2037, "  Error 2037 - Message not found"},
      {9999, "  Error 9999 - Message not found"},
  };
  for (const auto& c : cases) {
    std::string text = "stale";
    setLastError(*h.ed, static_cast<Msg>(99));
    lookupMessage(*h.ed, c.number, text);
    EXPECT_EQ(text, c.text) << c.number;
    EXPECT_EQ(h.ed->control.lastError, Msg::None) << c.number;
  }
}

TEST(LookupMessage, MissingFileGivesTheReplacementTextAndAFileError) {
  HeadlessEditor h;
  startQuiet(h);
  std::string text;
  lookupMessage(*h.ed, 2040, text);
  EXPECT_EQ(text, "  Error 2040 - Message not found");
  EXPECT_EQ(h.ed->control.lastError, Msg::FileNotFound);
}

TEST(LookupMessage, ProgramDirectoryIsTheFallbackUnlessH) {
  const struct {
    const char* tail;
    bool inMessageDir;
    std::string text;
  } cases[] = {
      {"", false, " From beside the program"},
      {"", true, " From the start-up directory"},
      {"/H=C:\\ELSE", false, "  Error 2021 - Message not found"},
      // A bare /H= names no directory, so the fallback stays.
      {"/H=", false, " From beside the program"},
      {"A.TXT /H= /E", false, " From beside the program"},
  };
  for (const auto& c : cases) {
    HeadlessEditor h;
    h.dir.write("PROG/BRIMLOCK.MSG", "2021 From beside the program\r\n");
    if (c.inMessageDir) h.dir.write("BRIMLOCK.MSG", "2021 From the start-up directory\r\n");
    startQuiet(h, c.tail);
    h.ed->shell.programDir = "C:\\PROG\\";
    std::string text;
    lookupMessage(*h.ed, 2021, text);
    EXPECT_EQ(text, c.text) << c.tail << " " << c.inMessageDir;
  }
}

TEST(ShowMessage, WaitsForEscOverDiscardedKeys) {
  HeadlessEditor h;
  h.dir.write("BRIMLOCK.MSG", kFixture);
  startQuiet(h);
  writePrompt(*h.ed, "<Old question>:");
  // Typed ahead, in the queue and in the keyboard: none of it answers.
  typeKeys(*h.ed, "\x1b");
  h.keys("a<Esc>");
  Waits waits(h, {[&](HeadlessEditor&) {
                EXPECT_EQ(h.row(1), padded(" First of two - Press <Esc>"));
                for (uint8_t a : h.attrs(1)) EXPECT_EQ(a, 0x0F);
                h.keys("x<Enter><F1><Ctrl-U><Esc>");
              }});
  clearCursorPlacing(*h.ed);
  showMessage(*h.ed, Msg::LoadStopped);
  EXPECT_EQ(waits.taken(), 1u);
  // Everything up to and including Esc was read, and only Esc ended it.
  EXPECT_EQ(h.machine->keysWaiting(), 0u);
  EXPECT_FALSE(keyQueued(*h.ed));
  EXPECT_FALSE(abortRequested(*h.ed));
  EXPECT_EQ(h.row(1), std::string(80, ' '));
  EXPECT_EQ(h.ed->control.cursorNeedsPlacing, TRUE_FLAG);
}

TEST(ShowMessage, ReplacementAndLongTextsOnTheRow) {
  const struct {
    bool withFile;
    int number;
    std::string row;
  } cases[] = {
      {false, 2040, padded("  Error 2040 - Message not found - Press <Esc>")},
      {true, 2037, padded("  Error 2037 - Message not found - Press <Esc>")},
      // The row shows the first 80 characters; " - Press <Esc>" is cut.
      {true, 2050, " " + kLongText.substr(0, 79)},
  };
  for (const auto& c : cases) {
    HeadlessEditor h;
    if (c.withFile) h.dir.write("BRIMLOCK.MSG", kFixture);
    startQuiet(h);
    std::string seen;
    Waits waits(h, {[&](HeadlessEditor&) {
                  seen = h.row(1);
                  h.keys("<Esc>");
                }});
    showMessage(*h.ed, static_cast<Msg>(c.number));
    EXPECT_EQ(waits.taken(), 1u) << c.number;
    EXPECT_EQ(seen, c.row) << c.number;
  }
}

TEST(ShowMessage, NumberZeroShowsNothing) {
  HeadlessEditor h;
  h.dir.write("BRIMLOCK.MSG", kFixture);
  startQuiet(h);
  writePrompt(*h.ed, "<Kept>:");
  Waits waits(h, {[&](HeadlessEditor&) { h.keys("<Esc>"); }});
  clearCursorPlacing(*h.ed);
  showMessage(*h.ed, Msg::None);
  EXPECT_EQ(waits.taken(), 0u);
  EXPECT_EQ(h.row(1), padded("<Kept>:"));
  EXPECT_EQ(h.ed->control.cursorNeedsPlacing, TRUE_FLAG);
}

TEST(WaitForChoice, TakesOnlyAOneByteKeyFromTheChoices) {
  HeadlessEditor h;
  startQuiet(h);
  Waits waits(h, {[&](HeadlessEditor&) {
                EXPECT_EQ(h.row(1), padded("<Choose>:"));
                h.keys("y<Up>Q<Esc>N<Enter>");
              }});
  uint8_t key = 0;
  waitForChoice(*h.ed, "<Choose>:", "YN", key);
  EXPECT_EQ(key, 'N');
  EXPECT_EQ(h.machine->keysWaiting(), 1u);  // the Enter behind the answer

  // With no key ever to come, the wait ends on the first choice.
  waitForChoice(*h.ed, "<Choose>:", "YN", key);
  EXPECT_EQ(key, 'Y');
}

TEST(KeyQueueMessages, FullQueueAndAbortKeyShowTheirMessages) {
  HeadlessEditor h;
  h.dir.write("BRIMLOCK.MSG", kFixture);
  startQuiet(h);
  std::string seen;
  Waits waits(h, {
                     [&](HeadlessEditor&) {
                       seen = h.row(1);
                       h.keys("<Esc>");
                     },
                     [&](HeadlessEditor&) {
                       seen = h.row(1);
                       h.keys("<Esc>");
                     },
                 });
  typeKeys(*h.ed, std::string(511, 'x'));
  EXPECT_EQ(waits.taken(), 0u);
  // Two bytes that do not fit: one message, and the queue is emptied.
  typeKeys(*h.ed, "ab");
  EXPECT_EQ(waits.taken(), 1u);
  EXPECT_EQ(seen, padded(" Queue is full - Press <Esc>"));
  EXPECT_FALSE(keyQueued(*h.ed));
  EXPECT_FALSE(abortRequested(*h.ed));

  h.keys("<Ctrl-U>");
  EXPECT_FALSE(keyAvailable(*h.ed));
  EXPECT_EQ(waits.taken(), 2u);
  EXPECT_EQ(seen, padded("  Error 2037 - Message not found - Press <Esc>"));
  EXPECT_TRUE(abortRequested(*h.ed));
}

}  // namespace
}  // namespace brim
