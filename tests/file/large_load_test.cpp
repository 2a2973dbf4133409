// Files beyond a classic store's 5,460 handles: with /L they load whole,
// keep the window's name and save back byte for byte; without it the load
// stops and the message names the switch; with /L on a host too small for
// the file the load stops the same way, without the hint.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file/file_fixture.h"
#include "support/state_setup.h"
#include "window/window_fixture.h"

namespace brim::test {
namespace {

// Numbered lines of varied length and content, CR LF ended.
std::string numberedFile(int lines, const std::string& tag) {
  std::string out;
  for (int i = 1; i <= lines; ++i) {
    out += tag + " " + std::to_string(i) + std::string(static_cast<size_t>(i % 37), i % 2 ? '.' : '\t') + "\r\n";
  }
  return out;
}

size_t lineCount(const std::string& bytes) {
  size_t n = 0;
  for (char c : bytes) n += c == '\n';
  return n + 1;  // the empty line behind the last line end
}

TEST(LargeLoad, TwentyThousandLinesLoadWholeWithTheSwitchAndSaveBack) {
  const std::string bytes = numberedFile(20000, "row");
  FileSession s("/L");
  s.h.dir.write("big.txt", bytes);
  ASSERT_TRUE(s.load("big.txt"));
  EXPECT_TRUE(s.shownNumbers.empty());
  EXPECT_EQ(s.ws().fileName[s.cs()], "C:\\big.txt");
  const std::vector<std::string> lines = s.lines();
  ASSERT_EQ(lines.size(), lineCount(bytes));
  EXPECT_EQ(lines[19999].substr(0, 9), "row 20000");
  EXPECT_EQ(lines.back(), "");

  s.h.dir.write("big.txt", "");  // the save must write it all again
  ASSERT_TRUE(s.save());
  EXPECT_TRUE(s.shownNumbers.empty());
  EXPECT_EQ(s.h.dir.read("big.txt"), bytes);
}

TEST(LargeLoad, TheSameFileWithoutTheSwitchStopsAndNamesIt) {
  const std::string bytes = numberedFile(20000, "row");
  FileSession s;
  s.h.dir.write("big.txt", bytes);
  EXPECT_TRUE(s.load("big.txt"));
  EXPECT_EQ(s.shownNumbers, (std::vector<int>{2040, 2043, 2061}));
  EXPECT_EQ(s.ws().fileName[s.cs()], "NONAME");
  EXPECT_LT(s.lines().size(), 5461u);
}

// The switch is named the first time a run meets the full store, and
// only then.
TEST(LargeLoad, TheSwitchIsNamedOnceARun) {
  FileSession s;
  s.h.dir.write("big.txt", numberedFile(20000, "row"));
  const std::vector<WindowSlot> w = layOutWindows(s.ed(), {12, 12});
  makeCurrent(s.ed(), w[0]);
  EXPECT_TRUE(s.load("big.txt"));
  EXPECT_EQ(s.shownNumbers, (std::vector<int>{2040, 2043, 2061}));
  s.shownNumbers.clear();
  makeCurrent(s.ed(), w[1]);
  EXPECT_TRUE(s.load("big.txt"));
  EXPECT_EQ(s.shownNumbers, (std::vector<int>{2040, 2043}));
  EXPECT_EQ(s.ws().fileName[s.cs()], "NONAME");
}

// Only a load that itself met the full store names the switch: a line
// refused earlier without a word (an undo record not kept) does not make a
// load stopped for another reason name it.
TEST(LargeLoad, ALoadStoppedByALongLineDoesNotNameTheSwitch) {
  FileSession s;
  std::vector<LineHandle> filler;
  for (LineHandle l = allocLine(s.ed(), 1); l != NO_LINE; l = allocLine(s.ed(), 1)) filler.push_back(l);
  ASSERT_GT(filler.size(), 5000u);
  for (LineHandle l : filler) freeLine(s.ed(), l);
  s.h.dir.write("long.txt", "short\r\n" + std::string(1000, 'w') + "\r\n");
  EXPECT_TRUE(s.load("long.txt"));
  EXPECT_EQ(s.shownNumbers, (std::vector<int>{2040, 2043}));
  // The store filling in a later load still names it (the window is
  // NONAME already, so 2043 is not said again).
  s.shownNumbers.clear();
  s.h.dir.write("big.txt", numberedFile(20000, "row"));
  EXPECT_TRUE(s.load("big.txt"));
  EXPECT_EQ(s.shownNumbers, (std::vector<int>{2040, 2061}));
}

TEST(LargeLoad, TwoFilesInTwoWindowsTogetherPastTheClassicHandles) {
  struct Case {
    const char* tail;
    bool bothWhole;
  };
  for (const Case& c : {Case{"/L", true}, Case{"", false}}) {
    SCOPED_TRACE(c.tail);
    const std::string first = numberedFile(3000, "first");
    const std::string second = numberedFile(3000, "second");
    FileSession s(c.tail);
    s.h.dir.write("one.txt", first);
    s.h.dir.write("two.txt", second);
    const std::vector<WindowSlot> w = layOutWindows(s.ed(), {12, 12});
    makeCurrent(s.ed(), w[0]);
    ASSERT_TRUE(s.load("one.txt"));
    EXPECT_TRUE(s.shownNumbers.empty()) << "3,000 lines fit either store";
    makeCurrent(s.ed(), w[1]);
    ASSERT_TRUE(s.load("two.txt"));
    if (!c.bothWhole) {
      // Together they pass the classic pool: the second stops.
      EXPECT_EQ(s.shownNumbers, (std::vector<int>{2040, 2043, 2061}));
      EXPECT_EQ(s.ws().fileName[s.cs()], "NONAME");
      continue;
    }
    EXPECT_TRUE(s.shownNumbers.empty());
    EXPECT_EQ(s.lines().size(), lineCount(second));
    EXPECT_EQ(s.ws().fileName[s.cs()], "C:\\two.txt");
    ASSERT_TRUE(s.save());
    makeCurrent(s.ed(), w[0]);
    EXPECT_EQ(s.ws().fileName[s.cs()], "C:\\one.txt");
    EXPECT_EQ(s.lines().size(), lineCount(first));
    ASSERT_TRUE(s.save());
    EXPECT_TRUE(s.shownNumbers.empty());
    EXPECT_EQ(s.h.dir.read("one.txt"), first);
    EXPECT_EQ(s.h.dir.read("two.txt"), second);
  }
}

// A host of 8 MiB gives a large store some 4 MB of heap: a file of 10 MB
// stops loading with the store full, and the switch is on already.
TEST(LargeLoad, AFileLargerThanTheHostsMemoryStopsCleanly) {
  HeadlessSettings small;
  small.hostMemoryBytes = 8ull << 20;
  FileSession s("/L", small);
  std::string bytes;
  for (int i = 0; i < 40000; ++i) bytes += std::string(248, static_cast<char>('a' + i % 26)) + "\r\n";
  s.h.dir.write("huge.txt", bytes);
  EXPECT_TRUE(s.load("huge.txt"));
  EXPECT_EQ(s.shownNumbers, (std::vector<int>{2040, 2043}));
  EXPECT_EQ(s.ws().fileName[s.cs()], "NONAME");
  const std::vector<std::string> loaded = s.lines();
  EXPECT_GT(loaded.size(), 10000u);
  EXPECT_LT(loaded.size(), 40000u);
  for (size_t i = 0; i + 1 < loaded.size(); ++i) {
    ASSERT_EQ(loaded[i], std::string(248, static_cast<char>('a' + i % 26))) << i;
  }
  // The editor goes on: a line can still be typed into the text.
  s.h.keys("<Ctrl-Home>x");
  s.h.runUntilIdle();
  EXPECT_EQ(s.lines()[0][0], 'x');
}

// The save goes out in runs; a disk that fills in a later run leaves the
// file as it was, and the text still modified, until there is room.
TEST(LargeLoad, ASaveThatFillsTheDiskInALaterRunChangesNothing) {
  const std::string bytes = numberedFile(20000, "row");
  ASSERT_GT(bytes.size(), 300000u);
  FileSession s("/L");
  s.h.dir.write("big.txt", bytes);
  ASSERT_TRUE(s.load("big.txt"));
  s.h.keys("<Ctrl-Home>X");
  s.h.runUntilIdle();
  ASSERT_TRUE(s.ws().modified[s.cs()]);
  for (const int64_t room : {int64_t{150000}, static_cast<int64_t>(bytes.size())}) {
    SCOPED_TRACE(room);
    s.ed().machine.dos().setWriteRoom(room);
    s.shownNumbers.clear();
    EXPECT_FALSE(s.save());
    EXPECT_EQ(s.shownNumbers, std::vector<int>{61});
    EXPECT_TRUE(s.ws().modified[s.cs()]);
    EXPECT_EQ(s.h.dir.read("big.txt"), bytes);
  }
  s.ed().machine.dos().setWriteRoom(static_cast<int64_t>(bytes.size()) + 1);
  s.shownNumbers.clear();
  EXPECT_TRUE(s.save());
  EXPECT_TRUE(s.shownNumbers.empty());
  EXPECT_EQ(s.h.dir.read("big.txt"), "X" + bytes);
}

}  // namespace
}  // namespace brim::test
