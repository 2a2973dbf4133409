// File names on a real host directory: aliases that never shift, case
// twins that are never guessed, and host names of every kind reached
// through a DOS name.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dos_files.h"

namespace brim {
namespace {

namespace fs = std::filesystem;

class DosNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/dosnames-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(root + "/closed", fs::perms::owner_all, ec);
    fs::remove_all(root, ec);
  }
  void write(const std::string& rel, const std::string& bytes) const {
    fs::create_directories(fs::path(root + "/" + rel).parent_path());
    std::ofstream(root + "/" + rel, std::ios::binary) << bytes;
  }
  bool exists(const std::string& rel) const {
    std::error_code ec;
    return fs::exists(fs::symlink_status(root + "/" + rel, ec));
  }
  size_t entries(const std::string& rel = "") const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(root + "/" + rel), fs::directory_iterator()));
  }
  // The whole content of a DOS file, or "error N".
  static std::string readAll(DosFiles& dos, const std::string& name) {
    DosHandle h = 0;
    if (int16_t e = dos.openFile(name, OPEN_READ, h)) return "error " + std::to_string(e);
    std::string out;
    uint8_t buf[256];
    uint16_t got = 0;
    do {
      EXPECT_EQ(dos.readFile(h, buf, sizeof buf, got), DOS_OK);
      out.append(reinterpret_cast<char*>(buf), got);
    } while (got == sizeof buf);
    EXPECT_EQ(dos.closeFile(h), DOS_OK);
    return out;
  }
  static int16_t create(DosFiles& dos, const std::string& name, const std::string& bytes) {
    DosHandle h = 0;
    if (int16_t e = dos.createFile(name, 0, h)) return e;
    uint16_t n = 0;
    EXPECT_EQ(dos.writeFile(h, reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint16_t>(bytes.size()), n),
              DOS_OK);
    return dos.closeFile(h);
  }
  // The DOS name a directory search shows for a name.
  static std::string shown(DosFiles& dos, const std::string& name) {
    FindRecord rec;
    if (int16_t e = dos.findFirst(name, ATTR_DIRECTORY, rec)) return "error " + std::to_string(e);
    return rec.name();
  }

  std::string root;
};

// Siblings created and removed while a name is in use: the alias handed out
// first keeps naming its own entry, and the new ones get aliases of their own.
TEST_F(DosNamesTest, AnAliasKeepsItsEntryWhateverHappensBesideIt) {
  struct Case {
    std::string mine, sibling;  // the sibling sorts before mine
    bool directory;
  };
  const std::vector<Case> cases = {
      {"project notes.txt", "project notes (copy).txt", false},
      {"long file name b.txt", "long file name a.txt", false},
      {"my project b", "my project a", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mine);
    const std::string mineFile = c.directory ? c.mine + "/f.txt" : c.mine;
    write(mineFile, "mine");
    DosFiles dos(root, root);
    const std::string alias = shown(dos, c.mine);
    ASSERT_NE(alias.find('~'), std::string::npos) << alias;
    const std::string dosName = c.directory ? alias + "\\F.TXT" : alias;
    std::string host;
    ASSERT_EQ(dos.hostPathOf(dosName, host), DOS_OK);
    EXPECT_EQ(host, root + "/" + mineFile);

    write(c.directory ? c.sibling + "/f.txt" : c.sibling, "sibling");
    EXPECT_EQ(shown(dos, c.mine), alias);
    EXPECT_NE(shown(dos, c.sibling), alias);
    EXPECT_EQ(readAll(dos, dosName), "mine");
    ASSERT_EQ(create(dos, dosName, "saved"), DOS_OK);
    EXPECT_EQ(readAll(dos, shown(dos, c.sibling) + (c.directory ? "\\F.TXT" : "")), "sibling");

    // The sibling goes again, and so does mine: the alias still means mine,
    // and writing to it makes mine again under its own name.
    fs::remove_all(root + "/" + c.sibling);
    EXPECT_EQ(shown(dos, c.mine), alias);
    if (!c.directory) {
      fs::remove(root + "/" + c.mine);
      write(c.sibling, "sibling");
      EXPECT_EQ(readAll(dos, alias), "error 2");
      ASSERT_EQ(create(dos, alias, "again"), DOS_OK);
      EXPECT_EQ(readAll(dos, alias), "again");
      std::ifstream in(root + "/" + c.mine);
      EXPECT_TRUE(in.good()) << "made under its host name";
      EXPECT_EQ(entries(), 2u);
    }
    fs::remove_all(root);
    fs::create_directories(root);
  }
}

// Exact spelling first, then the one name that differs in letter case only;
// several such names are never guessed between, not even to create a file.
TEST_F(DosNamesTest, CaseTwinsAreOnlyReachedByTheirExactSpelling) {
  write("readme.md", "lower");
  write("README.MD", "upper");
  write("Only.txt", "only");
  DosFiles dos(root, root);
  const std::vector<std::pair<std::string, std::string>> reads = {
      {"readme.md", "lower"}, {"README.MD", "upper"}, {"ReadMe.md", "error 254"},
      {"ONLY.TXT", "only"},   {"only.txt", "only"},
  };
  for (const auto& [name, want] : reads) EXPECT_EQ(readAll(dos, name), want) << name;
  EXPECT_EQ(create(dos, "Readme.MD", "x"), DOS_AMBIGUOUS_NAME);
  DosHandle h = 0;
  EXPECT_EQ(dos.createNewFile("Readme.MD", h), DOS_AMBIGUOUS_NAME);
  EXPECT_EQ(entries(), 3u);
  std::string host = "unchanged";
  EXPECT_EQ(dos.hostPathOf("readMe.md", host), DOS_AMBIGUOUS_NAME);
  EXPECT_EQ(host, "");
  // New names are made as typed.
  ASSERT_EQ(create(dos, "Hello.sh", "#!"), DOS_OK);
  EXPECT_TRUE(exists("Hello.sh"));
  EXPECT_EQ(readAll(dos, "HELLO.SH"), "#!");
}

TEST_F(DosNamesTest, DotfilesAreOrdinaryFiles) {
  write(".bashrc", "rc");
  write(".config/app.conf", "conf");
  DosFiles dos(root, root);
  EXPECT_EQ(readAll(dos, ".bashrc"), "rc");
  EXPECT_EQ(readAll(dos, ".config\\app.conf"), "conf");
  // The list box searches without the hidden attribute.
  FindRecord rec;
  std::vector<std::string> listed;
  for (int16_t e = dos.findFirst("*.*", 0x10, rec); e == DOS_OK; e = dos.findNext(rec)) listed.push_back(rec.name());
  EXPECT_EQ(listed, (std::vector<std::string>{"BASHRC~1", "CONFIG~1"}));
}

TEST_F(DosNamesTest, ADirectoryThatMayNotBeSearchedIsNotEntered) {
  if (geteuid() == 0) GTEST_SKIP() << "the superuser may search any directory";
  write("closed/f.txt", "f");
  write("open/g.txt", "g");
  fs::permissions(root + "/closed", fs::perms::owner_read | fs::perms::owner_write);
  DosFiles dos(root, root + "/open");
  EXPECT_EQ(dos.changeDirectory("..\\CLOSED"), DOS_ACCESS_DENIED);
  std::string dir;
  ASSERT_EQ(dos.getCurrentDirectory(0, dir), DOS_OK);
  EXPECT_EQ(dir, "OPEN");
  EXPECT_EQ(readAll(dos, "G.TXT"), "g");
}

// Host names of every kind: a DOS name for each that finds exactly it, for
// reading an existing file and for creating a new one.
TEST_F(DosNamesTest, EveryHostNameHasADosNameThatReachesIt) {
  const std::string longName(255, 'n');
  std::string deep;  // a path of over 4,000 bytes, of long directory names
  for (int i = 0; deep.size() < 4000; ++i) deep += std::string(200, static_cast<char>('a' + i)) + "/";
  const std::vector<std::string> names = {
      "plain.txt",
      "my notes.txt",
      "\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87.txt",  // letters outside the code page
      "\xE6\x97\xA5\xE6\x9C\xAC.txt",
      "caf\xC3\xA9.txt",  // in the code page
      "10:30 notes",      // a colon
      "tab\there",        // control bytes
      "esc\x1b[2J.txt",   // an escape sequence
      "bad\xFF\xFE.txt",  // not UTF-8
      "trailing blank ",
      " leading blank",
      "back\\slash",
      longName,  // 255 bytes, the most a name holds
      deep + "file.txt",
      "dir with blanks/\xD0\xB4\xD0\xB8\xD1\x80/inner.txt",
  };
  for (const auto& n : names) {
    SCOPED_TRACE(n);
    for (bool present : {true, false}) {
      SCOPED_TRACE(present ? "existing" : "new");
      fs::remove_all(root);
      fs::create_directories(fs::path(root + "/" + n).parent_path());
      if (present) write(n, "content");
      DosFiles dos(root, root);
      std::string dosName, host;
      ASSERT_EQ(dos.dosPathOf(n, dosName), DOS_OK);
      EXPECT_LE(dosName.size(), DOS_PATH_LIMIT);
      for (char c : dosName) {
        const auto b = static_cast<uint8_t>(c);
        EXPECT_TRUE(b >= 0x20 && b != 0xFF && c != '*' && c != '?') << "untypable byte in " << dosName;
      }
      ASSERT_EQ(dos.hostPathOf(dosName, host), DOS_OK) << dosName;
      EXPECT_EQ(host, root + "/" + n);
      if (present) {
        EXPECT_EQ(readAll(dos, dosName), "content");
      } else {
        ASSERT_EQ(create(dos, dosName, "made"), DOS_OK) << dosName;
        std::ifstream in(root + "/" + n, std::ios::binary);
        std::stringstream got;
        got << in.rdbuf();
        EXPECT_EQ(got.str(), "made");
        EXPECT_EQ(entries(fs::path(n).parent_path().string()), 1u) << "nothing else made";
      }
    }
  }
}

// Wildcards name the file that has them; where there is none they stay a
// pattern, for the list box.
TEST_F(DosNamesTest, WildcardsAreAFileNameOnlyWhereSuchAFileExists) {
  write("star*.txt", "star");
  write("dir/a.txt", "a");
  DosFiles dos(root, root);
  std::string dosName;
  ASSERT_EQ(dos.dosPathOf("star*.txt", dosName), DOS_OK);
  EXPECT_EQ(dosName.find('*'), std::string::npos) << dosName;
  EXPECT_EQ(readAll(dos, dosName), "star");
  ASSERT_EQ(dos.dosPathOf("dir/*.txt", dosName), DOS_OK);
  EXPECT_EQ(dosName, "C:\\dir\\*.txt");  // the test directory is the root
}

// Names that match nothing and bytes that cannot be names: an error, and no
// other file opened or made.
TEST_F(DosNamesTest, BadNamesFailCleanly) {
  write("a.txt", "a");
  DosFiles dos(root, root);
  const std::vector<std::pair<std::string, int16_t>> opens = {
      {"nothing.txt", DOS_FILE_NOT_FOUND},
      {"NODIR\\a.txt", DOS_PATH_NOT_FOUND},
      {std::string("a") + '\0' + ".txt", DOS_FILE_NOT_FOUND},
      {std::string(300, 'x'), DOS_FILE_NOT_FOUND},
      {"ZZZZZZ~9.TXT", DOS_FILE_NOT_FOUND},
  };
  for (const auto& [name, error] : opens) {
    DosHandle h = 0;
    EXPECT_EQ(dos.openFile(name, OPEN_READ, h), error) << name;
  }
  const std::vector<std::pair<std::string, int16_t>> creates = {
      {"tab\there", DOS_PATH_NOT_FOUND},
      {"x:y", DOS_INVALID_DRIVE},  // a typed colon second is a drive
      {"wild*", DOS_PATH_NOT_FOUND},
      {"d:\e", DOS_INVALID_DRIVE},
  };
  for (const auto& [name, error] : creates) EXPECT_EQ(create(dos, name, "x"), error) << name;
  std::string dosName;
  EXPECT_EQ(dos.dosPathOf("", dosName), DOS_PATH_NOT_FOUND);
  EXPECT_EQ(dos.dosPathOf(std::string("a") + '\0', dosName), DOS_PATH_NOT_FOUND);
  EXPECT_EQ(entries(), 1u);
}

}  // namespace
}  // namespace brim
