// Files named as process arguments: each argument one whole name, each file
// in a window of its own, as many as the screen has room for.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "shell/entry.h"
#include "shell/main_loop.h"
#include "shell/options.h"
#include "support/harness.h"
#include "text/line_store.h"

namespace brim {
namespace {

using test::HeadlessEditor;

// The windows from the top of the screen: host path of each file and its
// first line.
struct Shown {
  std::string host, firstLine;
  bool operator==(const Shown&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Shown& s) { return os << "[" << s.host << "|" << s.firstLine << "]"; }

std::vector<Shown> windows(HeadlessEditor& h) {
  const WindowState& ws = h.ed->window;
  std::vector<Shown> out;
  WindowSlot w = ws.firstWindow;
  do {
    LineHandle first = ws.topLine[w];
    while (prevLine(*h.ed, first) != NO_LINE) first = prevLine(*h.ed, first);
    std::string line = getLine(*h.ed, first);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out.push_back({h.ed->machine.dos().hostPathOf(ws.fileName[w]), line});
    w = ws.ringNext[w];
  } while (w != ws.firstWindow);
  return out;
}

void runWith(HeadlessEditor& h, const std::vector<std::string>& files) {
  takeCommandTail(*h.ed, "");
  h.ed->shell.fileArguments = files;
  runEditor(*h.ed);  // returns when the scripted input has ended
}

TEST(FileArguments, EachArgumentIsOneFileInAWindowOfItsOwn) {
  HeadlessEditor h;
  // Names the DOS form cannot hold as they are: blanks, a colon, letters
  // outside the code page, an escape sequence, bytes that are not UTF-8.
  const std::vector<std::string> files = {
      "a.c",
      "b.c",
      "my notes.txt",
      "key \xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87.txt",
      "time 10:30.txt",
      "esc\x1b[31m.txt",
      "bad\xFF\xFE.txt",
  };
  for (const auto& f : files) h.dir.write(f, "text of " + f + "\r\n");
  runWith(h, files);
  std::vector<Shown> want;
  for (const auto& f : files) want.push_back({h.dir.path() + "/" + f, "text of " + f});
  EXPECT_EQ(windows(h), want);
  EXPECT_TRUE(h.ed->shell.unopenedFiles.empty());
  EXPECT_EQ(h.ed->window.currentWindow, h.ed->window.firstWindow) << "the first file's window is the one to work in";
}

TEST(FileArguments, NewFilesAreMadeUnderExactlyTheirNames) {
  HeadlessEditor h;
  h.dir.write("notes.txt", "old\r\n");
  // A name not there yet, of every kind, and one that exists in other
  // letters (found as itself, the way a typed name is).
  const std::vector<std::string> files = {"Hello.sh", "new \xE6\x97\xA5\xE6\x9C\xAC.txt", "a:b", "NOTES.TXT"};
  runWith(h, files);
  const std::vector<Shown> shown = windows(h);
  ASSERT_EQ(shown.size(), 4u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(shown[i].host, h.dir.path() + "/" + files[i]) << files[i];
  EXPECT_EQ(shown[3], (Shown{h.dir.path() + "/notes.txt", "old"}));
  // Saving the first three creates them under the names given, nothing else.
  DosFiles& dos = h.ed->machine.dos();
  const WindowState& ws = h.ed->window;
  WindowSlot w = ws.firstWindow;
  for (size_t i = 0; i < 3; ++i, w = ws.ringNext[w]) {
    DosHandle file = -1;
    ASSERT_EQ(dos.createFile(ws.fileName[w], 0, file), DOS_OK) << files[i];
    ASSERT_EQ(dos.closeFile(file), DOS_OK);
    EXPECT_TRUE(h.dir.exists(files[i])) << files[i];
  }
}

TEST(FileArguments, AsManyWindowsAsTheScreenHoldsTheRestNamedForStderr) {
  HeadlessEditor h;  // 25 rows: 24 for windows of at least 3 rows
  std::vector<std::string> files;
  for (int i = 1; i <= 10; ++i) {
    files.push_back("f" + std::to_string(i) + ".txt");
    h.dir.write(files.back(), files.back());
  }
  files.back() = "f10\x1b]0;title\x07.txt";  // a name that would command the terminal
  runWith(h, files);
  const std::vector<Shown> shown = windows(h);
  ASSERT_EQ(shown.size(), 8u);
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(shown[i].firstLine, files[i]);
  const WindowState& ws = h.ed->window;
  for (WindowSlot w = ws.firstWindow;; w = ws.ringNext[w]) {
    EXPECT_EQ(ws.bottomRow[w] - ws.topRow[w] + 1, 3);
    if (ws.ringNext[w] == ws.firstWindow) break;
  }
  EXPECT_EQ(h.ed->shell.unopenedFiles,
            (std::vector<std::string>{"not opened, no room for another window: f9.txt",
                                      "not opened, no room for another window: f10\\x1b]0;title\\x07.txt"}));
}

}  // namespace
}  // namespace brim
