// Bad input through the whole editor, each with one clear outcome and
// nothing lost: binary files, files too big or with a line too long, names
// that are no plain file, files the user may not read or write, a message
// file that cannot be found, keys arriving faster than a long command takes
// them, and the abort key in a long replace. (A full disk on saving is the
// writer's own test, file/save_test.cpp; the abort key in a long load and
// in a search over a full text are the loader's and the search's.)
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "file/file_fixture.h"
#include "shell/entry.h"
#include "shell/main_loop.h"
#include "support/harness.h"

namespace brim::test {
namespace {

namespace fs = std::filesystem;

constexpr uid_t ORDINARY_USER = 65534;  // nobody

// A session that also keeps every question and message it was shown; each
// is answered with Esc.
struct Session : FileSession {
  explicit Session(const std::string& tail = "") : FileSession(tail) {
    // The key queue's and the search's messages too.
    h.dir.write("BRIMLOCK.MSG", numberedMessages() + "2021 M2021\r\n2038 M2038\r\n");
    h.machine->onStarved = [this](HeadlessMachine& m) {
      const std::string row = m.rowText(1);
      prompts.push_back(row.substr(0, row.find_last_not_of(' ') + 1));
      const size_t mark = row.find(" M");
      if (mark != std::string::npos) shownNumbers.push_back(std::stoi(row.substr(mark + 2)));
      m.pushKey({0x1B, 0x01});
    };
  }
  void run(const std::string& keys) {
    h.keys(keys);
    h.runUntilIdle();
  }
  std::vector<std::string> prompts;
};

TEST(BadInput, BinaryBytesLoadAsCharactersAndSaveBackUnchanged) {
  // Every byte but the three line terminators, NUL and control codes
  // included, in LF lines of 40.
  std::string bytes;
  int inLine = 0;
  for (int b = 0; b < 256; ++b) {
    if (b == 0x0A || b == 0x0D || b == 0x1A) continue;
    bytes += static_cast<char>(b);
    if (++inLine == 40) {
      bytes += b == ' ' ? "x\n" : "\n";
      inLine = 0;
    }
  }
  Session s;
  s.h.dir.write("bin.dat", bytes);
  ASSERT_TRUE(s.load("BIN.DAT"));
  EXPECT_EQ(s.ws().fileName[s.cs()], "C:\\BIN.DAT");
  EXPECT_EQ(s.lines()[0].size(), 40u);
  EXPECT_EQ(s.lines()[0][0], '\0');
  s.run("<Ctrl-K>S");
  EXPECT_TRUE(s.shownNumbers.empty());
  EXPECT_EQ(s.h.dir.read("bin.dat"), bytes);
  EXPECT_EQ(s.h.dir.read("bin.bak"), bytes);
}

std::string head(const std::string& path, size_t count) {
  std::string bytes(count, '\0');
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return {};
  bytes.resize(std::fread(bytes.data(), 1, count, f));
  std::fclose(f);
  return bytes;
}

// A load that stops early names the window NONAME: saving then asks for a
// name and cannot write over the file that was only partly read.
TEST(BadInput, WhatCannotBeLoadedWholeCannotBeOverwritten) {
  const std::string aMegabyteOfLines = [] {
    std::string s;
    while (s.size() < 1024 * 1024) s += "0123456789abcdef\n";
    return s;
  }();
  const struct {
    const char* what;
    std::string bytes;
    uintmax_t size;  // the file is made this long, the rest sparse zeros
    std::vector<int> messages;
  } cases[] = {
      {"100 MB", aMegabyteOfLines, 100u * 1024 * 1024, {2040, 2043, 2061}},
      {"one line of 1 MB", std::string(1024 * 1024, 'w'), 0, {2040, 2043}},
      {"an executable",
       std::string("\x7F"
                   "ELF\x02\x01\x01\0\0\0\x02\0\x3E\0\r\n\x1A\x01\x02",
                   20),
       0,
       {2043}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    s.h.dir.write("big.dat", c.bytes);
    if (c.size != 0) fs::resize_file(s.host("big.dat"), c.size);
    const auto sizeBefore = fs::file_size(s.host("big.dat"));
    const auto timeBefore = fs::last_write_time(s.host("big.dat"));
    EXPECT_TRUE(s.load("BIG.DAT"));
    EXPECT_EQ(s.shownNumbers, c.messages);
    EXPECT_EQ(s.ws().fileName[s.cs()], "NONAME");
    EXPECT_GE(s.lines().size(), 1u);
    s.prompts.clear();
    s.run("x<Ctrl-K>S");
    ASSERT_FALSE(s.prompts.empty());
    EXPECT_EQ(s.prompts[0], "<Save file><Name>:");
    EXPECT_TRUE(s.ws().modified[s.cs()]);
    EXPECT_EQ(fs::file_size(s.host("big.dat")), sizeBefore);
    EXPECT_EQ(fs::last_write_time(s.host("big.dat")), timeBefore);
    EXPECT_EQ(head(s.host("big.dat"), c.bytes.size()), c.bytes);
    EXPECT_FALSE(s.h.dir.exists("big.bak"));
  }
}

// A directory, a FIFO and devices are refused with 2056 before anything
// opens them: opening a FIFO for reading would wait for a writer.
TEST(BadInput, NamesThatAreNoPlainFileAreRefusedUnopened) {
  Session s;
  fs::create_directory(s.host("adir"));
  ASSERT_EQ(mkfifo(s.host("pipe").c_str(), 0644), 0);
  fs::create_symlink("/dev/null", s.host("null"));
  fs::create_symlink("/dev/zero", s.host("zero"));
  std::vector<std::string> names = {"ADIR", "PIPE", "NULL", "ZERO", "C:"};
  // A device node of its own, where this user may make one.
  if (mknod(s.host("tty").c_str(), S_IFCHR | 0666, makedev(5, 0)) == 0) names.push_back("TTY");
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    s.shownNumbers.clear();
    EXPECT_FALSE(s.load(name));
    EXPECT_EQ(s.shownNumbers, std::vector<int>{2056});
    EXPECT_EQ(s.ws().fileName[s.cs()], "");
    EXPECT_EQ(s.lines(), std::vector<std::string>{""});
  }
  // Nobody holds the FIFO open for reading.
  const int writer = open(s.host("pipe").c_str(), O_WRONLY | O_NONBLOCK);
  EXPECT_EQ(writer, -1);
  if (writer >= 0) close(writer);
}

// Runs body as an ordinary user: the superuser reads and writes past the
// permission bits, so a root test run forks a child that gives up root
// first.
void asOrdinaryUser(const std::function<void()>& body) {
  if (geteuid() != 0) {
    body();
    return;
  }
  EXPECT_EXIT(
      {
        if (setgid(ORDINARY_USER) != 0 || setuid(ORDINARY_USER) != 0) _exit(2);
        body();
        _exit(testing::Test::HasFailure() ? 1 : 0);
      },
      testing::ExitedWithCode(0), "");
}

TEST(BadInput, FilesTheUserMayNotReadOrWrite) {
  TempDir dir;
  const uid_t user = geteuid() == 0 ? ORDINARY_USER : geteuid();
  auto own = [&](const std::string& rel, fs::perms mode) {
    const std::string p = dir.path() + "/" + rel;
    ASSERT_EQ(chown(p.c_str(), user, static_cast<gid_t>(-1)), 0);
    fs::permissions(p, mode);
  };
  fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  dir.write("BRIMLOCK.MSG", numberedMessages());
  dir.write("secret.txt", "not for reading");
  own("secret.txt", fs::perms::owner_write);
  dir.write("locked/notes.txt", "notes\r\n");
  own("locked/notes.txt", fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  fs::permissions(dir.path() + "/locked", fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);

  asOrdinaryUser([&] {
    // Made here, after the change of user: the file layer notes who it runs as.
    HeadlessMachine m(dir.path());
    Editor ed(m);
    takeCommandTail(ed, "");
    initialise(ed);
    flushKeyQueue(ed);
    std::vector<int> shown;
    m.onStarved = [&](HeadlessMachine& hm) {
      const std::string row = hm.rowText(1);
      const size_t mark = row.find(" M");
      if (mark != std::string::npos) shown.push_back(std::stoi(row.substr(mark + 2)));
      hm.pushKey({0x1B, 0x01});
    };
    auto run = [&](const std::string& keys) {
      for (BiosKey k : parseKeys(keys)) m.pushKey(k);
      while (runTurn(ed) || m.keysWaiting() != 0) {
      }
    };
    const auto cs = static_cast<size_t>(ed.window.currentWindow);

    // Unreadable: the access message, and the window stays without a file.
    bool ok = true;
    loadFile(ed, "SECRET.TXT", ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(shown, std::vector<int>{75});
    EXPECT_EQ(ed.window.fileName[cs], "");

    // In a directory without write permission: the backup cannot be made,
    // so the file is written in place; a new file cannot be made there at
    // all, and the text stays modified.
    shown.clear();
    loadFile(ed, "LOCKED\\NOTES.TXT", ok);
    ASSERT_TRUE(ok);
    run("X<Ctrl-K>S");
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(dir.read("locked/notes.txt"), "Xnotes\r\n");
    EXPECT_FALSE(dir.exists("locked/notes.bak"));
    EXPECT_FALSE(ed.window.modified[cs]);
    run("Y<Ctrl-K>ALOCKED\\NEW.TXT<Enter>");
    EXPECT_EQ(shown, std::vector<int>{75});
    EXPECT_FALSE(dir.exists("locked/new.txt"));
    EXPECT_TRUE(ed.window.modified[cs]);
    EXPECT_EQ(dir.read("locked/notes.txt"), "Xnotes\r\n");
  });
  fs::permissions(dir.path() + "/locked", fs::perms::owner_all);
}

// Without its message file, wherever it was to be found, the editor shows
// the numbered stand-in texts and goes on working.
TEST(BadInput, NoMessageFileTheEditorWorksOn) {
  for (const std::string tail : {"", "/H=C:\\NOWHERE"}) {
    SCOPED_TRACE(tail);
    HeadlessEditor h;
    h.start(tail);
    flushKeyQueue(*h.ed);
    setWindowFileName(*h.ed, "C:\\out.txt");
    std::vector<std::string> prompts;
    h.machine->onStarved = [&](HeadlessMachine& m) {
      const std::string row = m.rowText(1);
      prompts.push_back(row.substr(0, row.find_last_not_of(' ') + 1));
      m.pushKey({0x1B, 0x01});
      // Keys typed while a message waits are dropped: these come after it.
      if (prompts.size() == 1) h.keys("typed<Ctrl-K>S");
    };
    h.keys("<Ctrl-U>");
    h.runUntilIdle();
    EXPECT_EQ(prompts, std::vector<std::string>{"  Error 2037 - Message not found - Press <Esc>"});
    EXPECT_EQ(h.dir.read("out.txt"), "typed");
  }
}

// 10,000 keys arrive while a search scans a full text. The queue fills and
// says so; as with every message, the keys typed ahead of it are dropped
// (queued or not), so none of them lands in the text by halves. The text is
// intact and the editor answers the next key.
TEST(BadInput, KeysFasterThanALongCommandFillTheQueue) {
  Session s;
  std::string file;
  for (int i = 0; i < 5000; ++i) file += "line\r\n";
  s.h.dir.write("long.txt", file);
  ASSERT_TRUE(s.load("LONG.TXT"));
  s.h.keys("<Ctrl-Q>Fneedle<Enter>G<Enter>");
  std::string paste;
  for (int i = 0; i < 5000; ++i) paste += "a ";
  s.h.machine->type(paste);
  s.h.runUntilIdle();
  EXPECT_EQ(s.shownNumbers, (std::vector<int>{2021, 2038}));
  EXPECT_EQ(s.h.machine->keysWaiting(), 0u);
  std::vector<std::string> lines(5000, "line");
  lines.push_back("");
  EXPECT_EQ(s.lines(), lines);
  EXPECT_FALSE(s.ws().modified[s.cs()]);
  s.run("Z");
  lines[0] = "Zline";
  EXPECT_EQ(s.lines(), lines);
}

// Ctrl-U in a replace over the whole text stops it between two
// replacements: the lines before are replaced, the rest untouched.
TEST(BadInput, TheAbortKeyStopsALongReplace) {
  Session s;
  std::string file;
  for (int i = 0; i < 5000; ++i) file += "x y\r\n";
  s.h.dir.write("long.txt", file);
  ASSERT_TRUE(s.load("LONG.TXT"));
  s.h.keys("<Ctrl-Q>Ax<Enter>z<Enter>GN<Enter>");
  s.h.machine->pushKey({0x15, 0x16}, 2000);
  s.h.runUntilIdle();
  EXPECT_EQ(s.shownNumbers, std::vector<int>{2037});
  const std::vector<std::string> lines = s.lines();
  size_t replaced = 0;
  while (replaced < lines.size() && lines[replaced] == "z y") ++replaced;
  EXPECT_GT(replaced, 0u);
  EXPECT_LT(replaced, 5000u);
  for (size_t i = replaced; i < 5000; ++i) ASSERT_EQ(lines[i], "x y") << i;
  EXPECT_TRUE(s.ws().modified[s.cs()]);
  s.run("<Ctrl-Home>Q");
  EXPECT_EQ(s.lines()[0], "Qz y");
}

}  // namespace
}  // namespace brim::test
