// Writing files: the bytes written for lines, the line-end style a text
// keeps, the backup names, and every way a save can fail without the
// previous version leaving the disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "file/file_fixture.h"
#include "platform/dos_files.h"
#include "support/ordinary_user.h"
#include "window/window_commands.h"

namespace brim::test {
namespace {

namespace fs = std::filesystem;

struct WriteCase {
  std::vector<std::string> lines;
  std::string bytes;
};

// Lines made in the editor, in a text without a file, end with LF.
TEST_F(FileFixture, WrittenBytes) {
  const std::vector<WriteCase> cases = {
      {{"a", "", "b  "}, "a\n\nb"},  // an empty line is written empty
      {{"x"}, "x"},
      {{""}, ""},
      {{"   "}, ""},  // all blanks count as empty
      {{"a\t"}, "a\t"},
      {{"\t"}, "\t"},
      {{"  indented  ", ""}, "  indented\n"},
      {{"\x01\x1A\x7F\x80\xE9\xFF", "\r"}, "\x01\x1A\x7F\x80\xE9\xFF\n\r"},
      {{std::string(255, 'w'), "end"}, std::string(255, 'w') + "\nend"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    setLines(c.lines);
    bool ok = false;
    writeLines(ed(), "out.txt", firstLine(), NO_LINE, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(h.dir.read("out.txt"), c.bytes);
  }
  // The stored lines lost their trailing blanks too.
  EXPECT_EQ(getLine(ed(), setLines({"b  "})[0]), "b  ");
  bool ok = false;
  writeLines(ed(), "out.txt", firstLine(), NO_LINE, ok);
  EXPECT_EQ(getLine(ed(), firstLine()), "b");
  EXPECT_TRUE(shownNumbers.empty());
}

TEST_F(FileFixture, WritingARunOfLines) {
  const std::vector<LineHandle> l = setLines({"one", "two", "three", "four"});
  bool ok = false;
  writeLines(ed(), "run.txt", l[1], l[2], ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(h.dir.read("run.txt"), "two\nthree");
  writeLines(ed(), "run.txt", l[3], l[3], ok);
  EXPECT_EQ(h.dir.read("run.txt"), "four");

  // No lines: message 2026 and nothing written; no name: nothing at all.
  writeLines(ed(), "none.txt", NO_LINE, NO_LINE, ok);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(h.dir.exists("none.txt"));
  EXPECT_EQ(shownNumbers, std::vector<int>{2026});
  writeLines(ed(), "", l[0], NO_LINE, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(shownNumbers, std::vector<int>{2026});
}

// Each line keeps the line end it had in its file, CR LF or LF alone; a
// CR that is not followed by LF is a character of its line. A text that
// never had a file writes LF.
TEST(LineEnds, EachLineKeepsItsOwn) {
  struct Case {
    std::string what, first, second, saved;
  };
  const std::vector<Case> cases = {
      {"LF file", "a\nb\n", "", "a\nb\n"},
      {"CR LF file", "a\r\nb\r\n", "", "a\r\nb\r\n"},
      {"mixed line ends", "a\r\nb\nc\r\n\nd", "", "a\r\nb\nc\r\n\nd"},
      {"first line LF, then CR LF", "a\nb\r\nc\r\n", "", "a\nb\r\nc\r\n"},
      {"lone CRs", "a\rb\r\nc\r", "", "a\rb\r\nc\r"},
      {"CR CR LF", "a\r\r\nb", "", "a\r\r\nb"},
      {"a line of CRs", "\r\r\r\n\r", "", "\r\r\r\n\r"},
      {"one line without an end", "a", "", "a"},
      {"last line without an end after CR LF", "a\r\nb", "", "a\r\nb"},
      {"a CR LF file read into an LF text", "a\nb\n", "X\r\n", "X\r\na\nb\n"},
      {"an LF file read into a CR LF text", "a\r\n", "X\n", "X\na\r\n"},
      {"an LF file after an empty one", "", "X\nY", "X\nY"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FileSession s;
    s.h.dir.write("first.txt", c.first);
    s.h.dir.write("second.txt", c.second);
    EXPECT_TRUE(s.load("first.txt"));
    if (!c.second.empty()) {
      EXPECT_TRUE(s.load("second.txt"));
    }
    EXPECT_TRUE(s.save());
    EXPECT_EQ(s.h.dir.read("first.txt"), c.saved);
  }

  // A new text writes LF, and so does a NONAME text, until a file brings
  // lines of its own.
  FileSession s;
  s.setLines({"p", "q"});
  bool ok = false;
  writeLines(s.ed(), "new.txt", s.firstLine(), NO_LINE, ok);
  EXPECT_EQ(s.h.dir.read("new.txt"), "p\nq");
  FileSession later;
  EXPECT_TRUE(later.load(" "));
  later.h.dir.write("crlf.txt", "1\r\n2\r\n");
  EXPECT_TRUE(later.load("crlf.txt"));
  writeLines(later.ed(), "out.txt", later.firstLine(), NO_LINE, ok);
  EXPECT_EQ(later.h.dir.read("out.txt"), "1\r\n2\r\n");
}

// Lines made by editing take the end of the line they came from: a split
// gives both halves the line's end, a join takes the end of the line
// joined on, a deleted line comes back with its own.
TEST(LineEnds, EditedLinesTakeTheirParentsEnd) {
  struct Case {
    std::string what, file, keys, saved;
  };
  const std::vector<Case> cases = {
      {"Enter in a CR LF line and in an LF line", "a\r\nb\nc", "<End><Enter>n<Down><End><Enter>m", "a\r\nn\r\nb\nm\nc"},
      {"Enter at the start of a line", "a\r\nb\nc", "<Down><Enter>", "a\r\n\nb\nc"},
      {"Del joins onto the next line's end", "a\nb\r\nc", "<End><Del>", "ab\r\nc"},
      {"Ctrl-Y and Esc bring the line back as it was", "a\r\nb\nc\r\n", "<Ctrl-Y><Esc>", "a\r\nb\nc\r\n"},
      {"lines typed below the last line end as the file's last line did", "a\r\nb", "<Down><End><Enter>c<Enter>d",
       "a\r\nb\r\nc\r\nd"},
      {"the same in an LF file", "a\r\nb\nc", "<Down><Down><End><Enter>d", "a\r\nb\nc\nd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FileSession s;
    s.h.dir.write("mixed.txt", c.file);
    EXPECT_TRUE(s.load("mixed.txt"));
    s.h.keys(c.keys);
    s.h.runUntilIdle();
    EXPECT_TRUE(s.save());
    EXPECT_EQ(s.h.dir.read("mixed.txt"), c.saved);
  }
}

struct BackupCase {
  std::string dir, host, name, backupHost;
};

TEST_F(FileFixture, BackupNames) {
  const std::vector<BackupCase> cases = {
      // The added extension takes the letter case of the file's name.
      {"DOC", "LETTER.TXT", "C:\\DOC\\LETTER.TXT", "LETTER.BAK"},
      {"DOC", "README", "C:\\DOC\\README", "README.BAK"},
      {"V1.2", "NOTES.TXT", "C:\\V1.2\\NOTES.TXT", "NOTES.BAK"},
      {"doc", "letter.txt", "C:\\DOC\\LETTER.TXT", "letter.bak"},
      {"work", "archive.tar.gz", "C:\\work\\archive.tar.gz", "archive.bak"},
      // Dotfiles keep their whole name: two of them never share a backup.
      {"home", ".bashrc", "C:\\home\\.bashrc", ".bashrc.bak"},
      {"home", ".config.old", "C:\\home\\.config.old", ".config.bak"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = c.dir + "/" + c.host;
    h.dir.write(file, "old version\r\n");
    EXPECT_TRUE(load(c.name));
    setLines({"new version"});
    EXPECT_TRUE(save());
    EXPECT_EQ(h.dir.read(file), "new version");
    EXPECT_EQ(h.dir.read(c.dir + "/" + c.backupHost), "old version\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(host(c.dir)), fs::directory_iterator()), 2);
    emptyWindow(ed(), cw());
    fs::remove_all(host(c.dir));
  }
  EXPECT_TRUE(shownNumbers.empty());
}

TEST_F(FileFixture, AnExistingBackupMakesWayForTheNewOne) {
  h.dir.write("LETTER.TXT", "second version");
  h.dir.write("LETTER.BAK", "first version");
  EXPECT_TRUE(load("LETTER.TXT"));
  setLines({"third version"});
  EXPECT_TRUE(save());
  EXPECT_EQ(h.dir.read("LETTER.TXT"), "third version");
  EXPECT_EQ(h.dir.read("LETTER.BAK"), "second version");
}

// Deleting "the old backup" first would delete the file itself, and it
// would come back under another spelling with other bits.
TEST_F(FileFixture, ABackupFileIsWrittenInPlace) {
  h.dir.write("Old.Bak", "what the backup held");
  fs::permissions(host("Old.Bak"), fs::perms(0600));
  EXPECT_TRUE(load("OLD.BAK"));
  setLines({"edited"});
  EXPECT_TRUE(save());
  EXPECT_EQ(h.dir.read("Old.Bak"), "edited");
  EXPECT_EQ(modeOf("Old.Bak"), 0600u);
  EXPECT_FALSE(fs::exists(host("old.bak")));
  EXPECT_EQ(std::distance(fs::directory_iterator(h.dir.path()), fs::directory_iterator()), 2);  // and the messages
}

TEST_F(FileFixture, AFirstSaveLeavesAnOlderBackupAlone) {
  h.dir.write("new.bak", "an unrelated backup");
  EXPECT_TRUE(load("new.txt"));
  setLines({"text"});
  EXPECT_TRUE(save());
  EXPECT_EQ(h.dir.read("new.txt"), "text");
  EXPECT_EQ(h.dir.read("new.bak"), "an unrelated backup");
}

TEST_F(FileFixture, TheFileKeepsItsNameAndBits) {
  h.dir.write("Run Me.sh", "#!/bin/sh\n");
  fs::permissions(host("Run Me.sh"), fs::perms(0750));
  EXPECT_TRUE(load("C:\\RUNME~1.SH"));
  setLines({"#!/bin/sh", "echo hi", ""});
  EXPECT_TRUE(save());
  EXPECT_EQ(h.dir.read("Run Me.sh"), "#!/bin/sh\necho hi\n");
  EXPECT_EQ(modeOf("Run Me.sh"), 0750u);
  EXPECT_EQ(h.dir.read("Run Me.bak"), "#!/bin/sh\n");
  EXPECT_EQ(modeOf("Run Me.bak"), 0750u);
}

TEST_F(FileFixture, SavingThroughASymbolicLink) {
  h.dir.write("real/notes.txt", "old\n");
  fs::create_symlink("real/notes.txt", host("link.txt"));
  EXPECT_TRUE(load("LINK.TXT"));
  EXPECT_EQ(lines(), (std::vector<std::string>{"old", ""}));
  setLines({"new", ""});
  EXPECT_TRUE(save());
  ASSERT_TRUE(fs::is_symlink(host("link.txt")));
  EXPECT_EQ(fs::read_symlink(host("link.txt")), "real/notes.txt");
  EXPECT_EQ(h.dir.read("real/notes.txt"), "new\n");
  EXPECT_EQ(h.dir.read("real/notes.bak"), "old\n");
  EXPECT_FALSE(h.dir.exists("link.bak"));

  // Writing to a link by another name goes through it too.
  bool ok = false;
  writeLines(ed(), "LINK.TXT", firstLine(), NO_LINE, ok);
  EXPECT_TRUE(ok);
  EXPECT_TRUE(fs::is_symlink(host("link.txt")));
}

// A link named like the backup of the file it points to must not be
// taken for that backup.
TEST_F(FileFixture, ALinkThatIsItsFilesBackupName) {
  h.dir.write("notes.txt", "old");
  fs::create_symlink("notes.txt", host("notes.bak"));
  EXPECT_TRUE(load("NOTES.BAK"));
  setLines({"new"});
  EXPECT_TRUE(save());
  EXPECT_TRUE(fs::is_symlink(host("notes.bak")));
  EXPECT_EQ(h.dir.read("notes.txt"), "new");
}

TEST_F(FileFixture, AReadOnlyFileIsNeitherMovedNorWritten) {
  h.dir.write("locked.txt", "keep");
  EXPECT_TRUE(load("LOCKED.TXT"));  // writable when loaded
  fs::permissions(host("locked.txt"), fs::perms::owner_read);
  setLines({"changed"});
  EXPECT_FALSE(save());
  EXPECT_EQ(shownNumbers, std::vector<int>{75});
  EXPECT_EQ(h.dir.read("locked.txt"), "keep");
  EXPECT_FALSE(h.dir.exists("locked.bak"));
}

TEST_F(FileFixture, OpenOutputModes) {
  h.dir.write("log.txt", "abc");
  DosHandle file = -1;
  bool ok = false;
  openOutput(ed(), "LOG.TXT", file, 2, ok);
  ASSERT_TRUE(ok);
  writeText(ed(), file, "def", ok);
  EXPECT_TRUE(ok);
  writeText(ed(), file, "", ok);  // writes nothing, and cuts nothing
  EXPECT_TRUE(ok);
  closeFile(ed(), file, ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(h.dir.read("log.txt"), "abcdef");

  openOutput(ed(), "LOG.TXT", file, 0, ok);
  ASSERT_TRUE(ok);
  closeFile(ed(), file, ok);
  EXPECT_EQ(h.dir.read("log.txt"), "");

  openOutput(ed(), "MISSING.TXT", file, 2, ok);
  EXPECT_FALSE(ok);
  fs::create_directories(host("adir"));
  openOutput(ed(), "ADIR", file, 0, ok);
  EXPECT_FALSE(ok);
  openOutput(ed(), "NODIR\\X.TXT", file, 0, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(shownNumbers, (std::vector<int>{53, 75, 76}));
  closeFile(ed(), file, ok);  // a handle no longer open
  EXPECT_FALSE(ok);
}

// A text bigger than the disk, saved again and again. Every failed save
// shows message 61 and leaves the text modified and as it was, and after
// every attempt the previous version is complete on disk: the file holds
// it, no half-written file has become the backup, nothing is left behind.
// Once there is room the save goes through. The disk is the DOS layer's
// emulated room on every machine, and a small tmpfs where one can be
// mounted.
TEST_F(FileFixture, AFullDiskAgainAndAgain) {
  struct Case {
    std::string what;
    bool secondLink;         // a second name: the file is written over in place
    std::string backupThen;  // the backup after a failed save
  };
  const std::vector<Case> cases = {
      {"one name", false, "an older backup\r\n"},
      // The fresh backup is copied before the file is written over.
      {"two names", true, "the previous version\r\n"},
  };
  std::vector<std::string> text;
  text.reserve(400);
  for (int i = 0; i < 400; ++i) text.push_back(std::string(99, static_cast<char>('a' + i % 26)));
  for (const bool tmpfs : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what + (tmpfs ? " on a tmpfs" : " on the emulated disk"));
      std::optional<SmallDisk> disk;
      if (tmpfs) {
        disk.emplace(host("full"), "size=16k");
        if (!disk->mounted) continue;  // mounting needs the superuser
      }
      h.dir.write("full/big.txt", "the previous version\r\n");
      h.dir.write("full/big.bak", "an older backup\r\n");
      if (c.secondLink) fs::create_hard_link(host("full/big.txt"), host("full/other.txt"));
      const auto entries = std::distance(fs::directory_iterator(host("full")), fs::directory_iterator());
      EXPECT_TRUE(load("FULL\\BIG.TXT"));
      setLines(text);
      markModified(ed(), cw());
      for (int attempt = 1; attempt <= 3; ++attempt) {
        SCOPED_TRACE(attempt);
        if (!tmpfs) ed().machine.dos().setWriteRoom(8000);
        shownNumbers.clear();
        EXPECT_FALSE(save());
        EXPECT_EQ(shownNumbers, std::vector<int>{61});
        EXPECT_TRUE(ws().modified[cs()]);
        EXPECT_EQ(lines(), text);
        EXPECT_EQ(h.dir.read("full/big.txt"), "the previous version\r\n");
        EXPECT_EQ(h.dir.read("full/big.bak"), c.backupThen);
        if (c.secondLink) {
          EXPECT_EQ(h.dir.read("full/other.txt"), "the previous version\r\n");
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(host("full")), fs::directory_iterator()), entries);
      }
      // With room again (on the tmpfs, what the failed attempts gave
      // back) a text that fits is saved.
      if (!tmpfs) ed().machine.dos().setWriteRoom(8000);
      setLines({"small"});
      EXPECT_TRUE(save());
      EXPECT_EQ(h.dir.read("full/big.txt"), "small");
      EXPECT_EQ(h.dir.read("full/big.bak"), "the previous version\r\n");
      if (c.secondLink) {
        EXPECT_EQ(h.dir.read("full/other.txt"), "small");
      }
      ed().machine.dos().setWriteRoom(-1);
      emptyWindow(ed(), cw());
      for (const auto& e : fs::directory_iterator(host("full"))) fs::remove_all(e.path());
    }
  }
}

// Writing over another file that exists, or after its end, on a full
// disk: the text under another name (Ctrl-K A), the block over a file
// (Ctrl-K W, O) and after it (A). Every failed attempt shows message 61
// and leaves that file byte for byte as it was, under each of its names,
// with nothing left beside it and no backup made; these writes make none.
// With room the write goes through. The emulated disk, and a small tmpfs
// where one can be mounted.
TEST_F(FileFixture, WritingOverAnotherFileOnAFullDisk) {
  struct Case {
    std::string what;
    std::string keys;     // the command and its answers
    std::string written;  // the file after a write of "small" with room
  };
  const std::string old = "the other file\r\nends here";
  const std::string markAll = "<Ctrl-Home><Ctrl-K>b<Ctrl-End><Ctrl-K>k";
  const std::vector<Case> cases = {
      {"the text under another name", "<Ctrl-K>afull\\other.txt<Enter>y<Enter>", "small"},
      {"the block over a file", markAll + "<Ctrl-K>wfull\\other.txt<Enter>o<Enter>", "small"},
      {"the block after a file", markAll + "<Ctrl-K>wfull\\other.txt<Enter>a<Enter>", old + "small"},
  };
  std::vector<std::string> text;
  text.reserve(400);
  for (int i = 0; i < 400; ++i) text.push_back(std::string(99, static_cast<char>('a' + i % 26)));
  for (const bool tmpfs : {false, true}) {
    for (const bool secondLink : {false, true}) {
      for (const auto& c : cases) {
        SCOPED_TRACE(c.what + (secondLink ? ", a file with two names" : "") +
                     (tmpfs ? " on a tmpfs" : " on the emulated disk"));
        std::optional<SmallDisk> disk;
        if (tmpfs) {
          disk.emplace(host("full"), "size=16k");
          if (!disk->mounted) continue;  // mounting needs the superuser
        }
        h.dir.write("full/mine.txt", "mine\n");
        h.dir.write("full/other.txt", old);
        if (secondLink) fs::create_hard_link(host("full/other.txt"), host("full/same.txt"));
        const auto entries = std::distance(fs::directory_iterator(host("full")), fs::directory_iterator());
        EXPECT_TRUE(load("FULL\\MINE.TXT"));
        setLines(text);
        for (int attempt = 1; attempt <= 2; ++attempt) {
          SCOPED_TRACE(attempt);
          if (!tmpfs) ed().machine.dos().setWriteRoom(8000);
          shownNumbers.clear();
          h.keys(c.keys);
          h.runUntilIdle();
          EXPECT_EQ(shownNumbers, std::vector<int>{61});
          EXPECT_EQ(h.dir.read("full/other.txt"), old);
          if (secondLink) {
            EXPECT_EQ(h.dir.read("full/same.txt"), old);
          }
          EXPECT_EQ(std::distance(fs::directory_iterator(host("full")), fs::directory_iterator()), entries);
          EXPECT_EQ(lines(), text);
        }
        // A fresh text, so that the long one's lines go back to the store.
        emptyWindow(ed(), cw());
        EXPECT_TRUE(load("FULL\\MINE.TXT"));
        setLines({"small"});
        if (!tmpfs) ed().machine.dos().setWriteRoom(8000);
        shownNumbers.clear();
        h.keys(c.keys);
        h.runUntilIdle();
        EXPECT_TRUE(shownNumbers.empty());
        EXPECT_EQ(h.dir.read("full/other.txt"), c.written);
        if (secondLink) {
          EXPECT_EQ(h.dir.read("full/same.txt"), c.written);
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(host("full")), fs::directory_iterator()), entries);
        ed().machine.dos().setWriteRoom(-1);
        emptyWindow(ed(), cw());
        for (const auto& e : fs::directory_iterator(host("full"))) fs::remove_all(e.path());
      }
    }
  }
}

// A write cut short by a full disk fails that write alone: the next file
// written, in the same DOS handle, is written in full. Here the new file
// the failed Ctrl-K A left behind is saved again with room.
TEST_F(FileFixture, AFullDiskFailsOnlyTheWriteItCutShort) {
  h.dir.write("mine.txt", "mine\n");
  EXPECT_TRUE(load("MINE.TXT"));
  const std::vector<std::string> text(100, "a line of the text");
  setLines(text);
  ed().machine.dos().setWriteRoom(100);
  h.keys("<Ctrl-K>anew.txt<Enter>");
  h.runUntilIdle();
  EXPECT_EQ(shownNumbers, std::vector<int>{61});
  ed().machine.dos().setWriteRoom(-1);
  shownNumbers.clear();
  EXPECT_TRUE(save());
  std::string bytes;
  for (const auto& line : text) bytes += (bytes.empty() ? "" : "\n") + line;
  EXPECT_EQ(h.dir.read("new.txt"), bytes);
  EXPECT_TRUE(shownNumbers.empty());
}

// A file with a second name keeps its inode: both names show the new
// text, and the backup is a copy.
TEST_F(FileFixture, AHardLinkedFileStaysOneFile) {
  h.dir.write("notes.txt", "old\n");
  fs::create_hard_link(host("notes.txt"), host("same notes.txt"));
  fs::permissions(host("notes.txt"), fs::perms(0640));
  struct stat before {};
  ASSERT_EQ(stat(host("notes.txt").c_str(), &before), 0);
  EXPECT_TRUE(load("NOTES.TXT"));
  setLines({"new", ""});
  EXPECT_TRUE(save());
  struct stat after {};
  ASSERT_EQ(stat(host("notes.txt").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_nlink, 2u);
  EXPECT_EQ(h.dir.read("notes.txt"), "new\n");
  EXPECT_EQ(h.dir.read("same notes.txt"), "new\n");
  EXPECT_EQ(h.dir.read("notes.bak"), "old\n");
  EXPECT_EQ(modeOf("notes.bak"), 0640u);
  EXPECT_TRUE(shownNumbers.empty());
}

// Another user's file that this user may write: a new file could not
// have its owner, so it is written over in place and keeps owner and
// inode; the backup beside it is a copy.
TEST_F(FileFixture, AnotherUsersFileKeepsItsOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "needs a second user: run as the superuser";
  h.dir.write("shared.txt", "old\n");
  fs::permissions(host("shared.txt"), fs::perms(0666));
  struct stat before {};
  ASSERT_EQ(stat(host("shared.txt").c_str(), &before), 0);
  const OrdinaryUser user(h.dir.path(), {host("shared.txt")});
  EXPECT_TRUE(load("SHARED.TXT"));
  setLines({"new", ""});
  EXPECT_TRUE(save());
  struct stat after {};
  ASSERT_EQ(stat(host("shared.txt").c_str(), &after), 0);
  EXPECT_EQ(after.st_uid, 0u);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(h.dir.read("shared.txt"), "new\n");
  EXPECT_EQ(h.dir.read("shared.bak"), "old\n");
  EXPECT_TRUE(shownNumbers.empty());
}

// A directory that takes no new entries, over a file the user may write:
// no backup can be made and no new file beside it, so the file is written
// over. A shorter text leaves no old bytes behind; a full disk (where one
// can be mounted) puts the old bytes back; a file that can no longer be
// read is not written at all.
TEST_F(FileFixture, ADirectoryThatRefusesNewEntries) {
  h.dir.write("shut/log.txt", "a long previous version\n");
  const SmallDisk disk(host("shutfull"), "size=16k");
  if (disk.mounted) h.dir.write("shutfull/big.txt", "the previous version\n");
  {
    const OrdinaryUser user(h.dir.path());
    fs::permissions(host("shut"), fs::perms(0555));
    EXPECT_TRUE(load("SHUT\\LOG.TXT"));
    setLines({"short", ""});
    EXPECT_TRUE(save());
    EXPECT_EQ(h.dir.read("shut/log.txt"), "short\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(host("shut")), fs::directory_iterator()), 1);
    EXPECT_TRUE(shownNumbers.empty());

    if (disk.mounted) {
      emptyWindow(ed(), cw());
      fs::permissions(host("shutfull"), fs::perms(0555));
      EXPECT_TRUE(load("SHUTFULL\\BIG.TXT"));
      const std::vector<std::string> text(400, std::string(99, 'x'));
      setLines(text);
      for (int attempt = 1; attempt <= 2; ++attempt) {
        shownNumbers.clear();
        EXPECT_FALSE(save());
        EXPECT_EQ(shownNumbers, std::vector<int>{61});
        EXPECT_EQ(h.dir.read("shutfull/big.txt"), "the previous version\n");
      }
      fs::permissions(host("shutfull"), fs::perms(0755));
    }
    // The emulated disk full: the old bytes go back, each time.
    std::vector<std::string> longer(50, "a line longer than the room");
    setLines(longer);
    for (int attempt = 1; attempt <= 2; ++attempt) {
      ed().machine.dos().setWriteRoom(40);
      shownNumbers.clear();
      EXPECT_FALSE(save());
      EXPECT_EQ(shownNumbers, std::vector<int>{61});
      EXPECT_EQ(h.dir.read("shut/log.txt"), "short\n");
    }
    ed().machine.dos().setWriteRoom(-1);

    // A file that may be written but no longer read: its old bytes could
    // not be kept, so nothing is written (message 2049).
    shownNumbers.clear();
    emptyWindow(ed(), cw());
    EXPECT_TRUE(load("SHUT\\LOG.TXT"));
    fs::permissions(host("shut/log.txt"), fs::perms(0200));
    setLines({"never written"});
    EXPECT_FALSE(save());
    EXPECT_EQ(shownNumbers, std::vector<int>{2049});
    fs::permissions(host("shut/log.txt"), fs::perms(0600));
    EXPECT_EQ(h.dir.read("shut/log.txt"), "short\n");
    fs::permissions(host("shut"), fs::perms(0755));
  }
}

// No new file can be made (no inode left): the file goes back under its
// own name at once and is written in place, without a backup.
TEST_F(FileFixture, NoRoomForANewFileKeepsTheFileInPlace) {
  const SmallDisk disk(host("inodes"), "size=64k,nr_inodes=3");
  if (!disk.mounted) GTEST_SKIP() << "cannot mount a small tmpfs here (needs the superuser)";
  h.dir.write("inodes/kept.txt", "kept\r\n");
  for (int i = 0; i < 4; ++i) h.dir.write("inodes/fill" + std::to_string(i), "x");
  std::ofstream probe(host("inodes/probe"));
  ASSERT_FALSE(probe.is_open()) << "the disk still has an inode";
  EXPECT_TRUE(load("INODES\\KEPT.TXT"));
  setLines({"new"});
  EXPECT_TRUE(save());
  EXPECT_TRUE(shownNumbers.empty());
  EXPECT_EQ(h.dir.read("inodes/kept.txt"), "new");
  EXPECT_FALSE(h.dir.exists("inodes/kept.bak"));
}

}  // namespace
}  // namespace brim::test
