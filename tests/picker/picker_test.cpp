#include "picker/picker.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "picker/picker_setup.h"
#include "prompt/prompt_line.h"
#include "screen/file_names.h"
#include "screen/key_queue.h"
#include "shell/main_loop.h"
#include "support/harness.h"

namespace brim {
namespace {

namespace fs = std::filesystem;

// Columns and rows of the list box as the screen shows them.
constexpr int ENTRY_COL = 63;
constexpr int FIRST_ROW = 5;
constexpr int MARK_ROW = 24;

struct Snapshot {
  std::vector<std::string> rows;  // [r] is screen row r, from 1
  std::vector<std::vector<uint8_t>> attrs;

  std::string entry(int i) const { return rows[static_cast<size_t>(FIRST_ROW + i)].substr(ENTRY_COL - 1, 12); }
  uint8_t entryAttr(int i) const { return attrs[static_cast<size_t>(FIRST_ROW + i)][ENTRY_COL - 1]; }
  char cell(int row, int col) const { return rows[static_cast<size_t>(row)][static_cast<size_t>(col - 1)]; }
  bool upMark() const { return cell(MARK_ROW, 75) == '\x18'; }
  bool downMark() const { return cell(MARK_ROW, 76) == '\x19'; }
  // Row of the page in the highlight colour, -1 for none.
  int highlighted(uint8_t highlight = 0x5E) const {
    int found = -1;
    for (int i = 0; i < 20; ++i) {
      if (entryAttr(i) == highlight) {
        EXPECT_EQ(found, -1) << "two highlighted entries";
        found = i;
      }
    }
    return found;
  }
  std::vector<std::string> page() const {
    std::vector<std::string> names;
    for (int i = 0; i < 20; ++i) {
      std::string e = entry(i);
      if (e != std::string(12, ' ')) names.push_back(e);
    }
    return names;
  }
};

std::string padded(const std::string& name) { return name + std::string(12 - name.size(), ' '); }

class PickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(h.dir.path().empty());
    h.start();
    preparePicker(*h.ed);
    // The empty command-line name start-up typed ahead is the main loop's.
    flushKeyQueue(*h.ed);
  }

  void mkdir(const std::string& relative) { fs::create_directories(fs::path(h.dir.path()) / relative); }

  Snapshot snap() const {
    Snapshot s;
    s.rows.resize(1);
    s.attrs.resize(1);
    for (int r = 1; r <= 25; ++r) {
      s.rows.push_back(h.row(r));
      s.attrs.push_back(h.attrs(r));
    }
    return s;
  }

  // Ask "<Read file>:" with keys typed ahead; each time the editor waits
  // for a key the screen is recorded and the next batch of keys typed.
  std::string ask(const std::string& typed, const std::vector<std::string>& later = {}) {
    size_t next = 0;
    h.machine->onStarved = [this, &later, &next](HeadlessMachine&) {
      shots.push_back(snap());
      if (next < later.size()) h.keys(later[next++]);
    };
    clearPrompt(*h.ed);
    writePrompt(*h.ed, "<Read file>:");
    h.keys(typed);
    std::string name = "untouched";
    pickFileName(*h.ed, name);
    h.machine->onStarved = nullptr;
    EXPECT_EQ(next, later.size()) << "not every batch of keys was used";
    return name;
  }

  std::string currentDirectory() {
    std::string dir;
    int16_t error = 0;
    getCurrentDirectory(*h.ed, 0, dir, error);
    EXPECT_EQ(error, 0);
    return dir;
  }

  bool aborted() const { return h.ed->control.abortRequested != 0; }

  test::HeadlessEditor h;
  std::vector<Snapshot> shots;
};

TEST_F(PickerTest, TypedNamesComeBackAsFullPaths) {
  h.dir.write("notes.txt", "x");
  mkdir("sub");
  struct Case {
    const char* keys;
    const char* name;
    bool abort;
  } cases[] = {
      {"<Enter>", " ", false},
      {"   <Enter>", " ", false},
      {"notes<Esc>", " ", true},
      // The answer keeps the letter case typed.
      {"notes.txt<Enter>", "C:\\notes.txt", false},
      {"NOTES.TXT<Enter>", "C:\\NOTES.TXT", false},
      {"  sub/New.txt <Enter>", "C:\\sub\\New.txt", false},
      {"sub\\..\\x<Enter>", "C:\\sub\\..\\x", false},
  };
  for (const Case& c : cases) {
    h.ed->control.abortRequested = 0;
    EXPECT_EQ(ask(c.keys), c.name) << c.keys;
    EXPECT_EQ(aborted(), c.abort) << c.keys;
  }
}

TEST_F(PickerTest, NormalisedFileNames) {
  h.dir.write("notes.txt", "x");
  mkdir("sub");
  struct Case {
    const char* typed;
    const char* normal;
  } cases[] = {
      {"", ""},
      {" \t ", ""},
      {"notes.txt", "notes.txt"},
      {"missing", "missing"},
      {"sub", "sub\\*.*"},
      {"SUB", "SUB\\*.*"},
      {"sub\\", "sub\\*.*"},
      {" /sub/ ", "\\sub\\*.*"},
      {"s*b", "s*b"},
      {"\ta/b/*.c ", "a\\b\\*.c"},
      {"C:", "C:*.*"},
      {".", ".\\*.*"},
      {"..", "..\\*.*"},
      {"c:..", "c:..\\*.*"},
      {"x\\.", "x\\.\\*.*"},
      {"x\\..", "x\\..\\*.*"},
  };
  for (const Case& c : cases) {
    std::string typed = c.typed;
    normaliseFileSpec(*h.ed, typed);
    EXPECT_EQ(typed, c.normal) << '"' << c.typed << '"';
  }
}

// 45 entries: "..", four directories and 40 files, two of the directories
// sorting among the files.
class BigDirectoryTest : public PickerTest {
 protected:
  void SetUp() override {
    PickerTest::SetUp();
    for (int i = 0; i < 40; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "big/f%02d.txt", i);
      h.dir.write(name, "x");
    }
    for (const char* d : {"big/a", "big/f1", "big/f3", "big/z"}) mkdir(d);
  }
};

TEST_F(BigDirectoryTest, PagesOfTwentyWithMarks) {
  const std::string name = ask("big<Enter>", {
                                                 "<Down><Down><Down>",  // row 3
                                                 "<PgDn>",
                                                 "<End><PgDn>",  // row 19 on a page of 5
                                                 "<PgDn>",       // the last page stays
                                                 "<PgUp>",
                                                 "<Ctrl-U><Up><Enter>",
                                             });
  ASSERT_EQ(shots.size(), 6u);
  const Snapshot& first = shots[0];
  EXPECT_EQ(first.rows[1].substr(0, 22), "<Read file>:C:\\big\\*.*");

  // The frame, in the box colour, covers rows 4 to 25 and columns 60 to 77.
  EXPECT_EQ(first.cell(4, 60), '\xDA');
  EXPECT_EQ(first.cell(4, 61), '\xC4');
  EXPECT_EQ(first.cell(4, 77), '\xBF');
  EXPECT_EQ(first.cell(14, 60), '\xB3');
  EXPECT_EQ(first.cell(14, 77), '\xB3');
  EXPECT_EQ(first.cell(25, 60), '\xC0');
  EXPECT_EQ(first.cell(25, 76), '\xC4');
  EXPECT_EQ(first.cell(25, 77), '\xD9');
  EXPECT_EQ(first.attrs[4][59], 0x71);
  EXPECT_EQ(first.attrs[25][76], 0x71);
  EXPECT_EQ(first.attrs[10][61], 0x71);

  // Directories first, in the order they were found.
  const std::vector<std::string> page1 = first.page();
  ASSERT_EQ(page1.size(), 20u);
  EXPECT_EQ(page1[0], padded(".."));
  EXPECT_EQ(page1[1], padded("A"));
  EXPECT_EQ(page1[2], padded("F1"));
  EXPECT_EQ(page1[3], padded("F3"));
  EXPECT_EQ(page1[4], padded("Z"));
  for (size_t i = 5; i < page1.size(); ++i) EXPECT_EQ(page1[i][0], 'f') << i;
  EXPECT_EQ(first.highlighted(), 0);
  EXPECT_FALSE(first.upMark());
  EXPECT_TRUE(first.downMark());

  EXPECT_EQ(shots[1].highlighted(), 3);
  const Snapshot& second = shots[2];
  EXPECT_EQ(second.page().size(), 20u);
  EXPECT_EQ(second.highlighted(), 3);
  EXPECT_TRUE(second.upMark());
  EXPECT_TRUE(second.downMark());
  EXPECT_EQ(second.attrs[MARK_ROW][74], 0x71);

  const Snapshot& third = shots[3];
  EXPECT_EQ(third.page().size(), 5u);
  EXPECT_EQ(third.highlighted(), 4);
  EXPECT_TRUE(third.upMark());
  EXPECT_FALSE(third.downMark());
  EXPECT_EQ(shots[4].rows, third.rows);
  EXPECT_EQ(shots[4].attrs, third.attrs);
  EXPECT_EQ(shots[5].page(), second.page());
  EXPECT_EQ(shots[5].highlighted(), 4);

  // Every entry is listed exactly once over the three pages.
  std::vector<std::string> all = page1;
  for (const auto* s : {&second, &third}) {
    const std::vector<std::string> more = s->page();
    all.insert(all.end(), more.begin(), more.end());
  }
  std::vector<std::string> files;
  for (const auto& e : all)
    if (e[0] == 'f') files.push_back(e);
  ASSERT_EQ(files.size(), 40u);
  std::sort(files.begin(), files.end());
  for (int i = 0; i < 40; ++i) {
    char want[16];
    std::snprintf(want, sizeof want, "f%02d.txt", i);
    EXPECT_EQ(files[static_cast<size_t>(i)], padded(want));
  }

  // The abort key did nothing; Up and Enter picked row 3 of the second page.
  EXPECT_FALSE(aborted());
  const std::string picked = second.entry(3);
  EXPECT_EQ(name, "C:\\big\\" + picked);
  EXPECT_EQ(h.row(1).substr(0, 19 + 12), "<Read file>:C:\\big\\" + picked);
  EXPECT_EQ(currentDirectory(), "\\");
}

TEST_F(BigDirectoryTest, OpeningDirectoriesChangesTheCurrentOne) {
  h.dir.write("big/f1/note.doc", "x");
  h.dir.write("big/f1/x.txt", "x");
  // F* matches the names without extension: the directories F1 and F3.
  const std::string name = ask("big/f*<Enter>", {
                                                    "<Enter>",                          // open F1
                                                    "<Enter>",                          // open ".."
                                                    "<Home><Down><Down><Down><Enter>",  // open F3
                                                });
  // In F3 the keys ran out: the list closed as with Esc, then the question.
  ASSERT_EQ(shots.size(), 5u);
  EXPECT_EQ(shots[0].page(), (std::vector<std::string>{padded("F1"), padded("F3")}));
  // Inside F1 every entry is listed, whatever the pattern was.
  EXPECT_EQ(shots[1].rows[1].substr(0, 22), "<Read file>:C:\\BIG\\F1\\");
  EXPECT_EQ(shots[1].rows[1].substr(22, 4), "*.* ");
  EXPECT_EQ(shots[1].page(), (std::vector<std::string>{padded(".."), padded("note.doc"), padded("x.txt")}));
  // ".." led back to BIG, which is listed in full.
  EXPECT_EQ(shots[2].rows[1].substr(0, 23), "<Read file>:C:\\BIG\\*.* ");
  EXPECT_EQ(shots[2].page().size(), 20u);
  EXPECT_EQ(shots[2].entry(3), padded("F3"));
  EXPECT_EQ(shots[3].page(), (std::vector<std::string>{padded("..")}));
  EXPECT_EQ(name, " ");
  EXPECT_TRUE(aborted());
  // The change stays: relative names now start from BIG\F3.
  EXPECT_EQ(currentDirectory(), "\\BIG\\F3");
  std::string dir, file;
  resolvePath(*h.ed, "x.txt", dir, file);
  EXPECT_EQ(dir, "C:\\BIG\\F3\\");
}

TEST_F(PickerTest, PickedFileKeepsTheDirectoryChange) {
  h.dir.write("work/notes.txt", "x");
  h.dir.write("readme", "x");
  // At the root there is no ".."; WORK comes first as the only directory.
  const std::string name = ask("*.*<Enter>", {"<Enter>", "<Down><Enter>"});
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[0].page(), (std::vector<std::string>{padded("WORK"), padded("readme")}));
  EXPECT_EQ(shots[1].page(), (std::vector<std::string>{padded(".."), padded("notes.txt")}));
  EXPECT_EQ(name, "C:\\WORK\\" + padded("notes.txt"));
  EXPECT_FALSE(aborted());
  EXPECT_EQ(currentDirectory(), "\\WORK");
  // The name works as it came back, padding and all.
  EXPECT_EQ(probeFile(*h.ed, name), 0x20);
}

// A directory this user may not search is not entered: its error is shown
// and the same directory listed again.
TEST_F(PickerTest, ADirectoryThatMayNotBeSearchedIsNotEntered) {
  if (geteuid() == 0) GTEST_SKIP() << "the superuser may search any directory";
  h.dir.write("closed/secret.txt", "x");
  h.dir.write("readme", "x");
  fs::permissions(fs::path(h.dir.path()) / "closed", fs::perms::owner_read | fs::perms::owner_write);
  const std::string name = ask("*.*<Enter>", {"<Enter>", "<Esc>", "<Down><Enter>"});
  fs::permissions(fs::path(h.dir.path()) / "closed", fs::perms::owner_all);
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_EQ(shots[0].page(), (std::vector<std::string>{padded("CLOSED"), padded("readme")}));
  EXPECT_NE(shots[1].rows[1].find("75 "), std::string::npos) << shots[1].rows[1];
  EXPECT_EQ(shots[2].page(), shots[0].page());
  EXPECT_EQ(currentDirectory(), "\\");
  EXPECT_EQ(name, "C:\\" + padded("readme"));
}

TEST_F(PickerTest, DirectoriesFirstByExchange) {
  for (const char* f : {"small/a.txt", "small/c.txt", "small/e.txt"}) h.dir.write(f, "x");
  mkdir("small/b");
  mkdir("small/d");
  ask("small\\<Enter>", {"<Esc>", "<Esc>"});
  ASSERT_GE(shots.size(), 1u);
  // Found as .. A.TXT B C.TXT D E.TXT; each directory changes places with
  // the first file at or after a position that only moves on.
  EXPECT_EQ(shots[0].page(), (std::vector<std::string>{padded(".."), padded("B"), padded("D"), padded("c.txt"),
                                                       padded("a.txt"), padded("e.txt")}));
}

TEST_F(PickerTest, SearchFailuresShowATextInsteadOfEntries) {
  h.dir.write("notes.txt", "x");
  struct Case {
    const char* answer;
    const char* text;
  } cases[] = {
      {"*.xyz<Enter>", "<No file>   "},
      {"nope\\*.*<Enter>", "<Bad path>  "},
      {"A:<Enter>", "<No device> "},
  };
  for (const Case& c : cases) {
    shots.clear();
    h.ed->control.abortRequested = 0;
    // Enter and Down do nothing on a text; Esc closes the list and asks
    // again; Esc in the question gives up.
    const std::string name = ask(c.answer, {"<Enter><Down><PgDn>", "<Esc>", "<Esc>"});
    ASSERT_EQ(shots.size(), 3u) << c.answer;
    EXPECT_EQ(shots[0].entry(0), c.text) << c.answer;
    EXPECT_EQ(shots[0].page().size(), 1u) << c.answer;
    EXPECT_EQ(shots[0].highlighted(), -1) << c.answer;
    EXPECT_FALSE(shots[0].upMark() || shots[0].downMark()) << c.answer;
    EXPECT_EQ(shots[1].rows, shots[0].rows) << c.answer;
    EXPECT_EQ(shots[1].attrs, shots[0].attrs) << c.answer;
    // Asked again: the question alone, the answer empty.
    EXPECT_EQ(shots[2].rows[1], padded("<Read file>:") + std::string(68, ' ')) << c.answer;
    EXPECT_EQ(name, " ") << c.answer;
    EXPECT_TRUE(aborted()) << c.answer;
  }
}

TEST_F(PickerTest, ScreenUnderTheBoxComesBack) {
  h.dir.write("notes.txt", "x");
  for (int pass = 0; pass < 1000 && idleWork(*h.ed); ++pass) {
  }
  // Something in every cell the box covers and around it.
  for (int row = 2; row <= 25; ++row)
    for (int col = 55; col <= 80; ++col)
      h.machine->pokeCell((row - 1) * 80 + col - 1, static_cast<uint8_t>('a' + (row + col) % 26),
                          static_cast<uint8_t>(row * 3 + col));
  const Snapshot before = snap();
  const std::string name = ask("*.*<Enter>", {"<Esc>", "<Esc>"});
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[0].entry(0), padded("notes.txt"));
  const Snapshot after = snap();
  for (int row = 2; row <= 25; ++row) {
    EXPECT_EQ(after.rows[static_cast<size_t>(row)], before.rows[static_cast<size_t>(row)]) << row;
    EXPECT_EQ(after.attrs[static_cast<size_t>(row)], before.attrs[static_cast<size_t>(row)]) << row;
  }
  EXPECT_EQ(shots[1].rows[10], before.rows[10]);
  EXPECT_EQ(name, " ");
}

TEST_F(PickerTest, EndOfInputInTheBoxEndsTheQuestion) {
  h.dir.write("notes.txt", "x");
  EXPECT_EQ(ask("*.*<Enter>"), " ");
  EXPECT_TRUE(aborted());
}

TEST_F(PickerTest, OnlyTheFirstBatchCanBeReached) {
  for (int i = 0; i < 2730; ++i) {
    char name[24];
    std::snprintf(name, sizeof name, "huge/f%04d", i);
    h.dir.write(name, "");
  }
  // "..", then f0000 to f2718 fill the batch of 2720: 136 pages.
  std::string pgdn;
  for (int i = 0; i < 140; ++i) pgdn += "<PgDn>";
  const std::string name = ask("huge<Enter>", {pgdn, "<End><Enter>"});
  ASSERT_EQ(shots.size(), 2u);
  const Snapshot& last = shots[1];
  EXPECT_EQ(last.page().size(), 20u);
  EXPECT_EQ(last.entry(0), padded("f2699"));
  EXPECT_EQ(last.entry(19), padded("f2718"));
  EXPECT_TRUE(last.upMark());
  EXPECT_TRUE(last.downMark());  // more on disk, out of reach
  EXPECT_EQ(name, "C:\\huge\\" + padded("f2718"));
}

TEST_F(PickerTest, ChangeDirectory) {
  mkdir("sub/deep");
  changeDirectory(*h.ed, "  c:\\sub\\deep\t");
  EXPECT_EQ(h.ed->control.lastError, Msg::None);
  EXPECT_EQ(currentDirectory(), "\\SUB\\DEEP");
  changeDirectory(*h.ed, "..");
  EXPECT_EQ(currentDirectory(), "\\SUB");
  changeDirectory(*h.ed, "nope");
  EXPECT_EQ(h.ed->control.lastError, Msg::PathNotFound);
  EXPECT_EQ(currentDirectory(), "\\SUB");
}

TEST(PickerColours, Monochrome) {
  HeadlessSettings mono;
  mono.monochrome = true;
  test::HeadlessEditor h(mono);
  h.start();
  preparePicker(*h.ed);
  flushKeyQueue(*h.ed);
  h.dir.write("a.txt", "x");
  h.dir.write("b.txt", "x");
  std::vector<std::vector<uint8_t>> rows;
  h.machine->onStarved = [&](HeadlessMachine&) {
    if (rows.empty()) {
      for (int r = 4; r <= 6; ++r) rows.push_back(h.attrs(r));
      h.keys("<Esc><Esc>");
    }
  };
  clearPrompt(*h.ed);
  writePrompt(*h.ed, "<Read file>:");
  h.keys("*.*<Enter>");
  std::string name;
  pickFileName(*h.ed, name);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0][59], 0x70);  // frame
  EXPECT_EQ(rows[1][62], 0x0F);  // highlighted a.txt
  EXPECT_EQ(rows[2][62], 0x70);  // b.txt
  EXPECT_EQ(rows[2][75], 0x70);  // interior
}

}  // namespace
}  // namespace brim
