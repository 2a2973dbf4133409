/*
 * Checks how a command tail turns into start-up settings and into the first keys typed. Two tests
 * pass strings straight to the parsing functions; the other two start a headless editor per tail
 * and look at its shell state or drain its key queue.
 */
#include "shell/options.h"

#include <gtest/gtest.h>

#include "screen/key_queue.h"
#include "support/harness.h"

namespace brim {
namespace {

using test::HeadlessEditor;

// Reading consumes the keys, so a second call on the same editor gives an empty string.
std::string queued(Editor& ed) {
  std::string s;
  while (keyQueued(ed)) s += static_cast<char>(nextKeyByte(ed));
  return s;
}

TEST(CommandTail, UpperCasedWithLeadingBlanksSkipped) {
  EXPECT_EQ(makeCommandTail("   notes.txt /e"), "NOTES.TXT /E");
  // Bytes above 0x7F change case too: 0x84 becomes 0x8E.
  EXPECT_EQ(makeCommandTail(std::string("\x84\x94\x81\x82\xA4\x86\x87z")),
            std::string("\x8E\x99\x9A\x90\xA5\x8F\x80Z"));
  EXPECT_EQ(makeCommandTail("   "), "");
}

// /C beats /E in either order, and a switch needs no blank before it.
TEST(CommandTail, TallModeWanted) {
  const struct {
    const char* tail;
    bool tall;
  } cases[] = {{"/E", true}, {"/E /C", false}, {"/C /E", false}, {"README.TXT/E", true}, {"", false}};
  for (const auto& c : cases) EXPECT_EQ(tailWantsTallMode(c.tail), c.tall) << c.tail;
}

TEST(ParseOptions, ReserveMessageDirectoryAndHighBit) {
  const struct {
    const char* tail;
    // An empty /S= gives 32, not the 112 of a tail without /S; 2.5 rounds to 2, giving 32 + 2 =
    // 34.
    int reserveKB;
    const char* messageDir;  // nullptr: the start-up directory stays
    bool stripHighBit;
  } cases[] = {
      {"", 112, nullptr, false},
      {"/S=-40", 72, nullptr, false},
      {"/S=", 32, nullptr, false},
      {"/S=2.5", 34, nullptr, false},    // halves to even
      {"/S=99999", 32, nullptr, false},  // does not fit 16 bits
      {"/H=D:", 112, "D:", false},
      {"/H=\\TOOLS", 112, "C:\\TOOLS\\", false},
      {"/H=C:\\MSG\\ FILE.TXT", 112, "C:\\MSG\\", false},
      {"/H=", 112, nullptr, false},
      {"/H= FILE.TXT", 112, nullptr, false},  // a blank behind it: no directory either
      {"FILE.TXT\t/7", 112, nullptr, true},
  };
  for (const auto& c : cases) {
    // A new editor for each row keeps one tail's settings out of the next.
    HeadlessEditor h;
    h.start(c.tail);
    EXPECT_EQ(h.ed->shell.systemReserveKB, c.reserveKB) << c.tail;
    if (c.messageDir != nullptr) {
      EXPECT_EQ(h.ed->shell.messageDir, c.messageDir) << c.tail;
    } else {
      EXPECT_EQ(h.ed->shell.messageDir, "C:" + std::string(1, '\\')) << c.tail;
    }
    EXPECT_EQ(h.ed->shell.messageDirNamed != 0, c.messageDir != nullptr) << c.tail;
    EXPECT_EQ(h.ed->shell.stripHighBit != 0, c.stripHighBit) << c.tail;
    EXPECT_EQ(h.ed->shell.messageFileName, "BRIMLOCK.MSG");
  }
}

// A blank or a slash ends the name, and Enter is queued even when there is no name.
TEST(QueueFileArgument, FirstWordThenEnter) {
  const struct {
    const char* tail;
    const char* keys;
  } cases[] = {
      {"", "\r"},
      {"README.TXT", "README.TXT\r"},
      {"/E README.TXT", "README.TXT\r"},
      {"README.TXT/E", "README.TXT\r"},
      {"/E /S=20", "\r"},
      {"MY FILE.TXT", "MY\r"},
      {"*.TXT", "*.TXT\r"},
      {"  C:\\WORK\\A.TXT /H=C:\\", "C:\\WORK\\A.TXT\r"},
  };
  for (const auto& c : cases) {
    HeadlessEditor h;
    h.start(c.tail);
    EXPECT_EQ(queued(*h.ed), c.keys) << c.tail;
  }
}

}  // namespace
}  // namespace brim
