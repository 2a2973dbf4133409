// Loading files: the byte rules (LF, CR, Ctrl-Z, the /7 switch), records
// of 512 bytes, the 255-character limit, insertion at the cursor, how the
// window is named or marked, and loads that stop early.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "file/file_fixture.h"
#include "window/window_commands.h"
#include "window/window_view.h"

namespace brim::test {
namespace {

namespace fs = std::filesystem;

const char* const FILE_NAME = "C:\\LOADED.TXT";

std::string repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

struct LoadCase {
  std::string what;
  std::string bytes;
  std::string commandTail;  // "/7" for the 7-bit rule
  std::vector<std::string> lines;
  std::vector<int> messages;
  bool complete;  // false: the window is named NONAME instead
};

// Each case loads a file into a fresh window, so the file is the whole text.
TEST(LoadBytes, Table) {
  // Lines of 98 letters and CR LF fill 100 bytes each.
  const std::string fiveLines = repeat(std::string(98, 'y') + "\r\n", 5);
  const std::vector<std::string> fiveYs(5, std::string(98, 'y'));
  auto with = [](std::vector<std::string> head, const std::vector<std::string>& more) {
    head.insert(head.end(), more.begin(), more.end());
    return head;
  };
  const std::vector<LoadCase> cases = {
      {"CR LF", "a\r\nb\r\n", "", {"a", "b", ""}, {}, true},
      {"LF", "a\nb", "", {"a", "b"}, {}, true},
      {"lone CR is a character", "a\rb\n", "", {"a\rb", ""}, {}, true},
      {"CR CR LF keeps the first CR", "a\r\r\nb", "", {"a\r", "b"}, {}, true},
      {"CR last in the file", "a\r", "", {"a\r"}, {}, true},
      {"only CRs", "\r\r", "", {"\r\r"}, {}, true},
      {"empty file", "", "", {""}, {}, true},
      {"only a line end", "\r\n", "", {"", ""}, {}, true},
      {"Ctrl-Z last", "abc\x1A", "", {"abc"}, {}, true},
      {"Ctrl-Z then more",
       "abc\x1A"
       "def\r\nghi",
       "",
       {"abc"},
       {2043},
       false},
      {"Ctrl-Z then LF", "abc\x1A\n", "", {"abc"}, {2043}, false},
      {"tabs and controls", "\tx\x01\x7F\t\r\n", "", {"\tx\x01\x7F\t", ""}, {}, true},
      {"high bytes as they are", "x\x8D\x8Ay\xE9\x9Az\xFF", "", {"x\x8D\x8Ay\xE9\x9Az\xFF"}, {}, true},
      {"/7 clears bit 7 first", "x\x8D\x8Ay\xE9\x9Az", "/7", {"x", "yi"}, {2043}, false},
      {"/7 keeps plain bytes", "ab\r\ncd", "/7", {"ab", "cd"}, {}, true},
      // Record boundaries: byte 511 is the last of the first record.
      {"CR LF split by the boundary",
       fiveLines + std::string(11, 'z') + "\r\nend",
       "",
       with(fiveYs, {std::string(11, 'z'), "end"}),
       {},
       true},
      {"line across the boundary",
       fiveLines + std::string(100, 'w') + "\r\nend",
       "",
       with(fiveYs, {std::string(100, 'w'), "end"}),
       {},
       true},
      {"CR ends a record, lone",
       fiveLines + std::string(11, 'z') + "\rq\n",
       "",
       with(fiveYs, {std::string(11, 'z') + "\rq", ""}),
       {},
       true},
      {"CR ends a record, the file ends after it",
       fiveLines + std::string(11, 'z') + "\r",
       "",
       with(fiveYs, {std::string(11, 'z') + "\r"}),
       {},
       true},
      // The CR of a 255-character line is byte 511, its LF the next record's first.
      {"255 characters, CR LF split by the boundary",
       std::string(254, 'x') + "\r\n" + std::string(255, 'q') + "\r\nend",
       "",
       {std::string(254, 'x'), std::string(255, 'q'), "end"},
       {},
       true},
      {"255 characters", std::string(255, 'q') + "\r\nnext", "", {std::string(255, 'q'), "next"}, {}, true},
      {"255 across the boundary",
       fiveLines + std::string(255, 'v'),
       "",
       with(fiveYs, {std::string(255, 'v')}),
       {},
       true},
      {"256 characters", "first\r\n" + std::string(256, 'q') + "\r\nlast", "", {"first"}, {2040, 2043}, false},
      // The first 12 bytes of the long line fit in the first record.
      {"256 across the boundary",
       fiveLines + std::string(256, 'v') + "\r\nlast",
       "",
       with(fiveYs, {std::string(12, 'v')}),
       {2040, 2043},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FileSession s(c.commandTail);
    s.h.dir.write("loaded.txt", c.bytes);
    EXPECT_TRUE(s.load(FILE_NAME));
    EXPECT_EQ(s.lines(), c.lines);
    EXPECT_EQ(s.shownNumbers, c.messages);
    EXPECT_EQ(s.ws().fileName[s.cs()], c.complete ? FILE_NAME : "NONAME");
    EXPECT_FALSE(s.ws().modified[s.cs()]);
    // The cursor stays where it was, at the start of the text.
    EXPECT_EQ(s.ws().cursorLine[s.cs()], s.firstLine());
    EXPECT_EQ(s.ws().cursorCol[s.cs()], 1);
    EXPECT_EQ(s.h.dir.read("loaded.txt"), c.bytes);
  }
}

struct InsertCase {
  std::string what;
  std::string line;  // the cursor line before the load
  int col;
  std::string bytes;
  std::vector<std::string> lines;
};

TEST(LoadInsert, AtTheCursor) {
  const std::vector<InsertCase> cases = {
      {"two lines in the middle", "abcdefgh", 5, "X\r\nY", {"abcdX", "Yefgh"}},
      {"one line in the middle", "abcd", 3, "XY", {"abXYcd"}},
      {"beyond the end", "abc", 10, "Z\r\n", {"abc      Z", ""}},
      {"at the start", "abc", 1, "1\n2\n", {"1", "2", "abc"}},
      {"at the end", "abc", 4, "\n", {"abc", ""}},
      {"an empty file", "abc", 2, "", {"abc"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FileSession s;
    s.h.dir.write("in.txt", c.bytes);
    const LineHandle line = s.setLines({"above", c.line, "below"})[1];
    restoreView(s.ed(), s.ws().currentWindow, WindowView{s.ws().topLine[s.cs()], line, 2, static_cast<int16_t>(c.col)});
    setWindowFileName(s.ed(), "C:\\TEXT.TXT");
    EXPECT_TRUE(s.load("in.txt"));
    std::vector<std::string> want = {"above"};
    want.insert(want.end(), c.lines.begin(), c.lines.end());
    want.push_back("below");
    EXPECT_EQ(s.lines(), want);
    EXPECT_EQ(s.ws().cursorLine[s.cs()], line);
    EXPECT_EQ(s.ws().cursorCol[s.cs()], c.col);
    EXPECT_EQ(s.ws().cursorRow[s.cs()], 2);
    // Loading into a named text is a change, even of nothing.
    EXPECT_EQ(s.ws().fileName[s.cs()], "C:\\TEXT.TXT");
    EXPECT_TRUE(s.ws().modified[s.cs()]);
    EXPECT_TRUE(s.shownNumbers.empty());
  }
}

// The cursor line keeps its own end at the end of what was loaded; the
// line ends inside the file are hard, LF alone included.
TEST_F(FileFixture, LineEndsInsideAndAroundTheLoad) {
  struct Case {
    std::string bytes, ends;
  };
  const std::vector<Case> cases = {
      {"XY", "s"},  // one line: the cursor line's soft end stays
      {"X\r\nY", "hs"},
      {"X\nY", "hs"},  // LF ends the first line hard too
      {"X\rx\nY", "hs"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    h.dir.write("in.txt", c.bytes);
    setLines({"ab"});
    orLineFlags(ed(), LineFlag::softEnd, firstLine());
    setCursorColumn(ed(), ws().currentWindow, 2);
    EXPECT_TRUE(load("in.txt"));
    EXPECT_EQ(ends(), c.ends);
  }
}

TEST_F(FileFixture, WindowsFollowAndTheViewStays) {
  // A tall file into a short window: the view and the cursor end where
  // they were; a second window showing the text below the cursor keeps
  // its cursor line.
  std::string bytes;
  for (int i = 1; i <= 60; ++i) bytes += "line " + std::to_string(i) + "\n";
  h.dir.write("tall.txt", bytes);
  setWindowFileName(ed(), "C:\\TEXT.TXT");
  const std::vector<LineHandle> text = setLines({"first", "second"});
  restoreView(ed(), ws().currentWindow, WindowView{text[0], text[1], 2, 1});
  EXPECT_TRUE(load("tall.txt"));
  EXPECT_EQ(lines().size(), 62u);  // the last line loaded took "second" as its tail
  EXPECT_EQ(ws().topLine[cs()], text[0]);
  EXPECT_EQ(ws().cursorLine[cs()], text[1]);
  EXPECT_EQ(ws().cursorRow[cs()], 2);
  EXPECT_EQ(lines()[1], "line 1");
  EXPECT_EQ(lines()[61], "second");
}

TEST_F(FileFixture, NamesAndRefusals) {
  fs::create_directories(host("sub"));
  h.dir.write("locked.txt", "x");
  fs::permissions(host("locked.txt"), fs::perms::owner_read);

  // Refused names change nothing and leave the window without a name.
  for (const std::string name : {"C:", "SUB", "locked.txt"}) {
    SCOPED_TRACE(name);
    shownNumbers.clear();
    EXPECT_FALSE(load(name));
    EXPECT_EQ(shownNumbers, std::vector<int>{2056});
    EXPECT_EQ(ws().fileName[cs()], "");
  }
  shownNumbers.clear();
  EXPECT_FALSE(load("nodir\\new.txt"));
  EXPECT_EQ(shownNumbers, std::vector<int>{76});
  EXPECT_EQ(ws().fileName[cs()], "");

  // A name that does not exist: the window takes it, nothing is created.
  shownNumbers.clear();
  EXPECT_TRUE(load("sub\\new.txt"));
  EXPECT_EQ(ws().fileName[cs()], "C:\\sub\\new.txt");
  EXPECT_EQ(lines(), std::vector<std::string>{""});
  EXPECT_TRUE(fs::is_empty(host("sub")));
  EXPECT_FALSE(ws().modified[cs()]);
  EXPECT_TRUE(shownNumbers.empty());
}

TEST_F(FileFixture, BlankNames) {
  // A blank name names an unnamed window NONAME and reads nothing ...
  EXPECT_TRUE(load("  "));
  EXPECT_EQ(ws().fileName[cs()], "NONAME");
  EXPECT_FALSE(ws().modified[cs()]);
  // ... and marks a named one modified.
  EXPECT_TRUE(load(""));
  EXPECT_EQ(ws().fileName[cs()], "NONAME");
  EXPECT_TRUE(ws().modified[cs()]);
  EXPECT_EQ(lines(), std::vector<std::string>{""});
}

TEST_F(FileFixture, LoadingMarksEveryWindowOfTheText) {
  const WindowSlot first = cw();
  const WindowSlot other = openWindowBelow(ed(), 10);
  ASSERT_NE(other, NO_WINDOW);
  shareText(ed(), other, first);
  const WindowSlot third = openWindowBelow(ed(), 5);
  ASSERT_NE(third, NO_WINDOW);
  setWindowFileName(ed(), "C:\\TEXT.TXT");
  h.dir.write("empty.txt", "");
  EXPECT_TRUE(load("empty.txt"));
  EXPECT_TRUE(ws().modified[first]);
  EXPECT_TRUE(ws().modified[other]);
  EXPECT_FALSE(ws().modified[third]);
}

TEST_F(FileFixture, TheAbortKeyStopsAtALine) {
  std::string bytes;
  for (int i = 1; i <= 200; ++i) bytes += "line " + std::to_string(i) + "\r\n";
  h.dir.write("long.txt", bytes);
  h.machine->pushKey({0x15, 0}, 20);  // Ctrl-U, seen at the 21st poll
  EXPECT_TRUE(load("long.txt"));
  const size_t loaded = lines().size();
  EXPECT_GT(loaded, 1u);
  EXPECT_LT(loaded, 200u);
  EXPECT_EQ(lines()[loaded - 2], "line " + std::to_string(loaded - 1));
  EXPECT_EQ(ws().fileName[cs()], "NONAME");
  EXPECT_EQ(shownNumbers, (std::vector<int>{2037, 2043}));
  EXPECT_EQ(h.dir.read("long.txt"), bytes);
}

TEST_F(FileFixture, TheLineLimitStopsTheLoad) {
  const std::string bytes = repeat("x\n", 6000);  // more lines than handles
  h.dir.write("many.txt", bytes);
  EXPECT_TRUE(load("many.txt"));
  EXPECT_GT(lines().size(), 5000u);
  EXPECT_LT(lines().size(), 6000u);
  EXPECT_EQ(shownNumbers, (std::vector<int>{2040, 2043, 2061}));
  EXPECT_EQ(ws().fileName[cs()], "NONAME");
  // The handles for new windows are still there.
  EXPECT_GE(freeLineCount(ed()), reservedLines(ed()));
}

// On a small machine the file is larger than the free text memory: lines
// are then made with the memory check once the estimate runs out, and the
// load stops with 2040 instead of overrunning the heap.
TEST(LoadMemory, AFileLargerThanMemoryStopsCleanly) {
  HeadlessSettings small;
  small.freeBytes = 96u * 1024u;  // a text heap of some 60 KB beside the 32 KB /S=0 leaves
  FileSession s("/S=0", small);
  const std::string bytes = repeat(std::string(200, 'm') + "\r\n", 400);
  s.h.dir.write("big.txt", bytes);
  EXPECT_TRUE(s.load("big.txt"));
  EXPECT_GT(s.lines().size(), 10u);
  EXPECT_LT(s.lines().size(), 400u);
  EXPECT_EQ(s.shownNumbers, (std::vector<int>{2040, 2043, 2061}));
  EXPECT_EQ(s.ws().fileName[s.cs()], "NONAME");
  // Every line but the last is whole; the last one keeps what was copied
  // before memory ran out.
  const std::vector<std::string> loaded = s.lines();
  for (size_t i = 0; i + 1 < loaded.size(); ++i) EXPECT_EQ(loaded[i], std::string(200, 'm')) << i;
  EXPECT_EQ(loaded.back(), std::string(loaded.back().size(), 'm'));
}

// Lines split between two records go on in the second, and those bytes
// use up the memory estimate too: counted or not, the load must stop with
// its message when the heap fills, whatever the lines' lengths, and never
// make a line the heap has no room for (that ends the editor). Both stores
// are tried; a large one sized from a small host fills the same way.
TEST(LoadMemory, LinesSplitBetweenRecordsStillStopTheLoadCleanly) {
  const struct {
    const char* tail;
    uint64_t hostBytes;
    std::vector<int> messages;
  } stores[] = {
      {"/S=0", 0, {2040, 2043, 2061}},
      {"/L", 2u << 20, {2040, 2043}},
  };
  for (const auto& store : stores) {
    for (const size_t length : {9u, 61u, 100u, 130u, 250u}) {
      SCOPED_TRACE(std::string(store.tail) + ", lines of " + std::to_string(length));
      HeadlessSettings small;
      small.freeBytes = 96u * 1024u;
      if (store.hostBytes != 0) small.hostMemoryBytes = store.hostBytes;
      FileSession s(store.tail, small);
      std::string bytes;
      for (size_t i = 0; bytes.size() < 4u * 1024 * 1024; ++i)
        bytes += std::string(length, static_cast<char>('a' + i % 26)) + "\n";
      s.h.dir.write("big.txt", bytes);
      EXPECT_TRUE(s.load("big.txt"));
      EXPECT_EQ(s.shownNumbers, store.messages);
      EXPECT_EQ(s.ws().fileName[s.cs()], "NONAME");
      const std::vector<std::string> loaded = s.lines();
      ASSERT_GT(loaded.size(), 1u);
      for (size_t i = 0; i + 1 < loaded.size(); ++i) ASSERT_EQ(loaded[i].size(), length) << i;
    }
  }
}

// A join at the end that would pass 255 characters cuts the line there.
TEST_F(FileFixture, AClosingJoinTooLongIsCut) {
  h.dir.write("in.txt", std::string(200, 'f'));
  setWindowFileName(ed(), "C:\\TEXT.TXT");
  setLines({std::string(100, 't')});
  setCursorColumn(ed(), ws().currentWindow, 51);
  EXPECT_TRUE(load("in.txt"));
  EXPECT_EQ(lines(), std::vector<std::string>{std::string(50, 't') + std::string(200, 'f') + std::string(5, 't')});
  EXPECT_EQ(shownNumbers, std::vector<int>{2042});
  EXPECT_EQ(ws().fileName[cs()], "C:\\TEXT.TXT");
}

}  // namespace
}  // namespace brim::test
