#include "platform/dos_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace brim {
namespace {

namespace fs = std::filesystem;

// A fresh directory under /tmp that is C:\ for one test.
class DosFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/dosfiles-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  void write(const std::string& rel, const std::string& bytes) {
    fs::create_directories(fs::path(root + "/" + rel).parent_path());
    std::ofstream(root + "/" + rel, std::ios::binary) << bytes;
  }
  void mkdir(const std::string& rel) { fs::create_directories(root + "/" + rel); }
  bool exists(const std::string& rel) const {
    std::error_code ec;
    return fs::exists(fs::symlink_status(root + "/" + rel, ec));
  }
  std::string hostRead(const std::string& rel) const {
    std::ifstream in(root + "/" + rel, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  // The whole content of a DOS file, or "error N".
  static std::string readAll(DosFiles& dos, const std::string& name) {
    DosHandle h = 0;
    if (int16_t e = dos.openFile(name, OPEN_READ, h)) return "error " + std::to_string(e);
    std::string out;
    uint8_t buf[64];
    uint16_t got = 0;
    do {
      EXPECT_EQ(dos.readFile(h, buf, sizeof buf, got), DOS_OK);
      out.append(reinterpret_cast<char*>(buf), got);
    } while (got == sizeof buf);
    EXPECT_EQ(dos.closeFile(h), DOS_OK);
    return out;
  }

  // Every name a search yields, joined by blanks; "error N" when findFirst fails.
  static std::string listing(DosFiles& dos, const std::string& pattern, uint8_t mask) {
    FindRecord rec;
    if (int16_t e = dos.findFirst(pattern, mask, rec)) return "error " + std::to_string(e);
    std::string out = rec.name();
    while (dos.findNext(rec) == DOS_OK) out += " " + rec.name();
    EXPECT_EQ(dos.findNext(rec), DOS_NO_MORE_FILES);
    return out;
  }

  std::string root;
};

TEST_F(DosFilesTest, LookupIgnoresCaseAndPrefersTheExactCase) {
  write("Notes.txt", "notes");
  write("readme.txt", "lower");
  write("README.TXT", "upper");
  write("Sub/Deep/f.txt", "deep");
  write("makefile", "make");
  DosFiles dos(root, root);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"NOTES.TXT", "notes"},
      {"notes.Txt", "notes"},
      {"readme.txt", "lower"},
      {"README.TXT", "upper"},
      {"ReadMe.Txt", "error 254"},  // matches both twins, neither exactly: no guess
      {"README~1.TXT", "upper"},    // twins show under aliases, in host order
      {"README~2.TXT", "lower"},
      {"sub\\DEEP\\F.TXT", "deep"},
      {"c:/sub/deep/f.txt", "deep"},
      {"C:\\SUB\\.\\DEEP\\..\\DEEP\\F.TXT", "deep"},
      {"sub  \\deep \\f.txt   ", "deep"},  // trailing blanks of each part
      {"notes.txt.", "notes"},
      {"NOTES", "error 2"},
      {"MAKEFILE.", "make"},
  };
  for (const auto& [name, want] : cases) EXPECT_EQ(readAll(dos, name), want) << name;
  EXPECT_EQ(dos.hostPathOf("sub\\deep\\NEW.TXT"), root + "/Sub/Deep/NEW.TXT");
  EXPECT_EQ(dos.hostPathOf("SUB\\nodir\\x"), "");

  // With the reason: an existing entry by its host name, a new one in the
  // spelling a new file gets, and why there is none.
  const struct {
    std::string name;
    int16_t error;
    std::string host;
  } paths[] = {
      {"sub\\DEEP\\F.TXT", DOS_OK, root + "/Sub/Deep/f.txt"},
      {"SUB\\NEW.TXT", DOS_OK, root + "/Sub/NEW.TXT"},
      {"SUB\\nodir\\x", DOS_PATH_NOT_FOUND, ""},
      {"D:\\x", DOS_INVALID_DRIVE, ""},
      {"SUB\\bad\x01name", DOS_PATH_NOT_FOUND, ""},
  };
  for (const auto& p : paths) {
    std::string host = "stale";
    EXPECT_EQ(dos.hostPathOf(p.name, host), p.error) << p.name;
    EXPECT_EQ(host, p.host) << p.name;
  }
}

TEST_F(DosFilesTest, LongAndOddNamesShowUnderAliasesThatOpenThem) {
  const std::vector<std::pair<std::string, std::string>> hostToShown = {
      {".bashrc", "BASHRC~1"},
      {"README.TXT", "README~1.TXT"},  // case twins both go under aliases
      {"archive.tar.gz", "ARCHIV~1.GZ"},
      {"caf\xC3\xA9.txt", "CAF\x90.TXT"},  // e-acute is code-page byte 82h, upper 90h
      {"longfi~1.txt", "LONGFI~1.TXT"},    // a real short name keeps its name
      {"longfile_other.txt", "LONGFI~2.TXT"},
      {"longfilename.txt", "LONGFI~3.TXT"},
      {"my notes.txt", "MYNOTE~1.TXT"},
      {"readme.txt", "README~2.TXT"},
      {"\xE6\x97\xA5\xE6\x9C\xAC.txt", "_~1.TXT"},  // no code-page form at all
  };
  for (const auto& [host, shown] : hostToShown) write(host, host);
  DosFiles dos(root, root);
  std::string want;
  std::vector<std::string> shownSorted;
  for (const auto& hs : hostToShown) shownSorted.push_back(hs.second);
  std::sort(shownSorted.begin(), shownSorted.end());
  for (const auto& s : shownSorted) want += (want.empty() ? "" : " ") + s;
  EXPECT_EQ(listing(dos, "*.*", ATTR_HIDDEN), want);
  for (const auto& [host, shown] : hostToShown) {
    EXPECT_EQ(readAll(dos, shown), host) << shown;
    EXPECT_EQ(listing(dos, shown, ATTR_HIDDEN), shown) << shown;
    EXPECT_EQ(dos.hostPathOf(shown), root + "/" + host) << shown;
  }
  // Typed long names work too, in any case.
  EXPECT_EQ(readAll(dos, "LongFileName.TXT"), "longfilename.txt");
  EXPECT_EQ(listing(dos, "my notes.txt", 0), "MYNOTE~1.TXT");
}

// Past nine the number takes a letter of the stem; stems that differ only
// after their fifth letter then compete for the same aliases.
TEST_F(DosFilesTest, AliasNumbersPastNineShortenTheStem) {
  for (int i = 1; i <= 11; ++i) write("reportA_" + std::to_string(100 + i) + ".txt", std::to_string(i));
  write("reportB_long.txt", "B");
  DosFiles dos(root, root);
  EXPECT_EQ(readAll(dos, "REPORT~1.TXT"), "1");
  EXPECT_EQ(readAll(dos, "REPORT~9.TXT"), "9");
  EXPECT_EQ(readAll(dos, "REPOR~10.TXT"), "10");
  EXPECT_EQ(readAll(dos, "REPOR~11.TXT"), "11");
  EXPECT_EQ(readAll(dos, "REPOR~12.TXT"), "B");
}

// Directories left alone for a few seconds are read once and remembered;
// any change to them afterwards must still be seen at once.
TEST_F(DosFilesTest, ARememberedDirectorySeesEveryLaterChange) {
  write("docs/file.txt", "lower");
  write("docs/long name.txt", "long");
  sleep(4);  // the directory settles
  DosFiles dos(root, root);
  EXPECT_EQ(readAll(dos, "DOCS\\FILE.TXT"), "lower");
  EXPECT_EQ(listing(dos, "DOCS\\*.TXT", 0), "FILE.TXT LONGNA~1.TXT");

  write("docs/File.TXT", "twin");  // now both twins show under aliases
  EXPECT_EQ(readAll(dos, "DOCS\\FILE.TXT"), "error 254");
  EXPECT_EQ(readAll(dos, "DOCS\\File.TXT"), "twin");
  EXPECT_EQ(listing(dos, "DOCS\\*.TXT", 0), "FILE~1.TXT FILE~2.TXT LONGNA~1.TXT");
  ASSERT_EQ(std::remove((root + "/docs/File.TXT").c_str()), 0);
  EXPECT_EQ(readAll(dos, "DOCS\\FILE.TXT"), "lower");
  EXPECT_EQ(listing(dos, "DOCS\\*.TXT", 0), "FILE~2.TXT LONGNA~1.TXT");  // an alias once given stays
  ASSERT_EQ(std::rename((root + "/docs/long name.txt").c_str(), (root + "/docs/longer name.txt").c_str()), 0);
  EXPECT_EQ(readAll(dos, "DOCS\\LONGNA~1.TXT"), "error 2");
  EXPECT_EQ(readAll(dos, "DOCS\\LONGER~1.TXT"), "long");
}

TEST_F(DosFilesTest, WildcardsFollowTheFieldRules) {
  for (const char* n : {"a.txt", "AB.TXT", "abc", "abcdefgh.doc", "b.t", "README"}) write(n, "");
  DosFiles dos(root, root);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"*.*", "A.TXT AB.TXT ABC ABCDEFGH.DOC B.T README"},
      {"*", "ABC README"},
      {"*.TXT", "A.TXT AB.TXT"},
      {"?.TXT", "A.TXT"},
      {"??.txt", "A.TXT AB.TXT"},
      {"A*", "ABC"},
      {"a*.*", "A.TXT AB.TXT ABC ABCDEFGH.DOC"},
      {"*.T", "B.T"},
      {"*.T*", "A.TXT AB.TXT B.T"},
      {"*.?", "ABC B.T README"},
      {"abcdefgh*.d?c", "ABCDEFGH.DOC"},
      {"abcdefghij*.doc", "ABCDEFGH.DOC"},  // characters past the field are dropped
      {"?????", "ABC"},
      {"readme", "README"},
      {"nothing.*", "error 2"},
  };
  for (const auto& [pattern, want] : cases) EXPECT_EQ(listing(dos, pattern, 0), want) << pattern;
}

TEST_F(DosFilesTest, AttributesAndTheMaskRules) {
  write("plain.txt", "12345");
  write("ro.txt", "");
  chmod((root + "/ro.txt").c_str(), 0444);
  write(".hidden", "");
  mkdir("sub");
  mkdir(".hdir");
  ASSERT_EQ(mkfifo((root + "/fifo").c_str(), 0644), 0);
  fs::create_symlink(root + "/plain.txt", root + "/link.txt");
  fs::create_symlink(root + "/gone", root + "/dangling");
  DosFiles dos(root, root);

  // Read-only is decided by the mode bits alone: no write bit for anyone.
  const std::vector<std::pair<std::string, int>> attrs = {
      // A leading dot hides nothing.
      {"plain.txt", 0x20}, {"ro.txt", 0x21}, {".hidden", 0x20},  {"sub", 0x10},
      {".hdir", 0x10},     {"fifo", 0x04},   {"link.txt", 0x20}, {"dangling", 0x04},
  };
  for (const auto& [name, attr] : attrs) {
    FindRecord rec;
    ASSERT_EQ(dos.findFirst(name, 0x16, rec), DOS_OK) << name;
    EXPECT_EQ(rec.attribute(), attr) << name;
  }
  const std::vector<std::pair<int, std::string>> masks = {
      {0x00, "HIDDEN~1 LINK.TXT PLAIN.TXT RO.TXT"},
      {0x01, "HIDDEN~1 LINK.TXT PLAIN.TXT RO.TXT"},
      {0x10, "HDIR~1 HIDDEN~1 LINK.TXT PLAIN.TXT RO.TXT SUB"},
      {0x02, "HIDDEN~1 LINK.TXT PLAIN.TXT RO.TXT"},
      {0x04, "DANGLING FIFO HIDDEN~1 LINK.TXT PLAIN.TXT RO.TXT"},
  };
  for (const auto& [mask, want] : masks) EXPECT_EQ(listing(dos, "*.*", static_cast<uint8_t>(mask)), want) << mask;

  // Size, and the time and date words in local time.
  struct tm tm {};
  tm.tm_year = 2023 - 1900;
  tm.tm_mon = 5;
  tm.tm_mday = 15;
  tm.tm_hour = 13;
  tm.tm_min = 45;
  tm.tm_sec = 31;
  tm.tm_isdst = -1;
  const time_t t = mktime(&tm);
  const struct timespec times[2] = {{t, 0}, {t, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, (root + "/plain.txt").c_str(), times, 0), 0);
  FindRecord rec;
  ASSERT_EQ(dos.findFirst("PLAIN.TXT", 0, rec), DOS_OK);
  EXPECT_EQ(rec.fileSize(), 5u);
  EXPECT_EQ(rec.bytes[22] | rec.bytes[23] << 8, 13 << 11 | 45 << 5 | 15);
  EXPECT_EQ(rec.bytes[24] | rec.bytes[25] << 8, 43 << 9 | 6 << 5 | 15);
  EXPECT_EQ(rec.bytes[42], 0);
}

TEST_F(DosFilesTest, DotEntriesComeFirstOutsideTheRoot) {
  write("sub/zeta", "");
  write("sub/!bang", "");
  mkdir("sub/mid");
  DosFiles dos(root, root);
  EXPECT_EQ(listing(dos, "sub\\*.*", 0x10), ". .. !BANG MID ZETA");
  EXPECT_EQ(listing(dos, "sub\\*.*", 0), "!BANG ZETA");
  EXPECT_EQ(listing(dos, "sub\\..", 0x10), "..");
  EXPECT_EQ(listing(dos, "*.*", 0x10), "SUB");
  EXPECT_EQ(listing(dos, "..", 0x10), "error 2");
}

TEST_F(DosFilesTest, SearchesRunSideBySide) {
  for (const char* n : {"a1", "a2", "b1", "b2"}) write(n, "");
  DosFiles dos(root, root);
  FindRecord a, b;
  ASSERT_EQ(dos.findFirst("A*", 0, a), DOS_OK);
  ASSERT_EQ(dos.findFirst("B*", 0, b), DOS_OK);
  ASSERT_EQ(dos.findNext(a), DOS_OK);
  EXPECT_EQ(a.name(), "A2");
  ASSERT_EQ(dos.findNext(b), DOS_OK);
  EXPECT_EQ(b.name(), "B2");
  // Only the latest few searches are kept; an old record simply ends.
  FindRecord old;
  ASSERT_EQ(dos.findFirst("*", 0, old), DOS_OK);
  for (int i = 0; i < 10; ++i) ASSERT_EQ(dos.findFirst("*", 0, a), DOS_OK);
  EXPECT_EQ(dos.findNext(old), DOS_NO_MORE_FILES);
}

TEST_F(DosFilesTest, ErrorCodes) {
  write("file.txt", "x");
  write("other.txt", "y");
  write("ro.txt", "r");
  chmod((root + "/ro.txt").c_str(), 0444);
  mkdir("sub");
  ASSERT_EQ(mkfifo((root + "/fifo").c_str(), 0644), 0);
  DosFiles dos(root, root);
  DosHandle h = 0;
  FindRecord rec;
  std::string dir;
  struct Case {
    const char* what;
    int16_t want;
    std::function<int16_t()> run;
  };
  const std::vector<Case> cases = {
      {"open missing", 2, [&] { return dos.openFile("missing.txt", OPEN_READ, h); }},
      {"open in missing dir", 3, [&] { return dos.openFile("nodir\\x.txt", OPEN_READ, h); }},
      {"open through a file", 3, [&] { return dos.openFile("file.txt\\x", OPEN_READ, h); }},
      {"open other drive", 15, [&] { return dos.openFile("D:\\x.txt", OPEN_READ, h); }},
      {"open directory", 5, [&] { return dos.openFile("sub", OPEN_READ, h); }},
      {"open fifo", 5, [&] { return dos.openFile("fifo", OPEN_READ, h); }},
      {"open bad mode", 12, [&] { return dos.openFile("file.txt", 3, h); }},
      {"open read-only to write", 5, [&] { return dos.openFile("ro.txt", OPEN_READ_WRITE, h); }},
      {"create over read-only", 5, [&] { return dos.createFile("ro.txt", 0, h); }},
      {"delete read-only", 5, [&] { return dos.deleteFile("ro.txt"); }},
      {"create over directory", 5, [&] { return dos.createFile("SUB", 0, h); }},
      {"create in missing dir", 3, [&] { return dos.createFile("nodir\\x", 0, h); }},
      {"create wildcard", 3, [&] { return dos.createFile("a*.txt", 0, h); }},
      {"find in missing dir", 3, [&] { return dos.findFirst("nodir\\*.*", 0, rec); }},
      {"find other drive", 15, [&] { return dos.findFirst("A:*.*", 0, rec); }},
      {"rename onto existing", 5, [&] { return dos.renameFile("file.txt", "OTHER.TXT"); }},
      {"rename missing", 2, [&] { return dos.renameFile("missing", "new"); }},
      {"rename to other drive", 17, [&] { return dos.renameFile("file.txt", "D:\\new"); }},
      {"delete directory", 5, [&] { return dos.deleteFile("sub"); }},
      {"delete missing", 2, [&] { return dos.deleteFile("missing"); }},
      {"cd to file", 3, [&] { return dos.changeDirectory("file.txt"); }},
      {"cd to missing", 3, [&] { return dos.changeDirectory("nodir"); }},
      {"cwd of A:", 15, [&] { return dos.getCurrentDirectory(1, dir); }},
      {"close bad handle", 6, [&] { return dos.closeFile(99); }},
  };
  for (const auto& c : cases) EXPECT_EQ(c.run(), c.want) << c.what;
  EXPECT_EQ(hostRead("other.txt"), "y");
  EXPECT_EQ(hostRead("ro.txt"), "r");

  // No match leaves the record as it was.
  rec.bytes.fill(0xAB);
  const FindRecord before = rec;
  EXPECT_EQ(dos.findFirst("zz*.q", 0x16, rec), DOS_FILE_NOT_FOUND);
  EXPECT_EQ(rec.bytes, before.bytes);

  // Too many open files.
  std::vector<DosHandle> open;
  int16_t e = DOS_OK;
  for (int i = 0; i < 30 && (e = dos.openFile("file.txt", OPEN_READ, h)) == DOS_OK; ++i) open.push_back(h);
  EXPECT_EQ(e, DOS_TOO_MANY_FILES);
  EXPECT_EQ(open.size(), 20u);
  EXPECT_EQ(open.front(), 5);
  for (DosHandle x : open) EXPECT_EQ(dos.closeFile(x), DOS_OK);
}

TEST_F(DosFilesTest, FailedOpensCreateNothing) {
  mkdir("sub");
  DosFiles dos(root, root);
  DosHandle h = 0;
  FindRecord rec;
  EXPECT_EQ(dos.openFile("new.txt", OPEN_READ, h), DOS_FILE_NOT_FOUND);
  EXPECT_EQ(dos.openFile("new.txt", OPEN_READ_WRITE, h), DOS_FILE_NOT_FOUND);
  EXPECT_EQ(dos.openFile("sub\\new\\x.txt", OPEN_WRITE, h), DOS_PATH_NOT_FOUND);
  EXPECT_EQ(dos.findFirst("new.txt", 0x16, rec), DOS_FILE_NOT_FOUND);
  EXPECT_EQ(dos.hostPathOf("new.txt"), root + "/new.txt");
  EXPECT_EQ(dos.changeDirectory("new"), DOS_PATH_NOT_FOUND);
  std::vector<std::string> left;
  for (const auto& e : fs::recursive_directory_iterator(root)) left.push_back(e.path().string());
  EXPECT_EQ(left, std::vector<std::string>{root + "/sub"});
}

TEST_F(DosFilesTest, NoPathEscapesTheRoot) {
  write("inside.txt", "in");
  DosFiles dos(root, root);
  EXPECT_EQ(dos.hostPathOf("..\\..\\.."), root);
  EXPECT_EQ(dos.hostPathOf("C:\\..\\x"), root + "/x");
  EXPECT_EQ(readAll(dos, "..\\..\\inside.txt"), "in");
  EXPECT_EQ(dos.changeDirectory("..\\.."), DOS_OK);
  std::string dir = "?";
  EXPECT_EQ(dos.getCurrentDirectory(0, dir), DOS_OK);
  EXPECT_EQ(dir, "");
  EXPECT_EQ(dos.hostPathOf("."), root);
}

TEST_F(DosFilesTest, CurrentDirectoryIsTrackedInDosForm) {
  mkdir("Projects/longdirectoryname/deep");
  write("Projects/longdirectoryname/deep/f.txt", "f");
  const fs::path processDir = fs::current_path();
  DosFiles dos(root, root + "/Projects");
  std::string dir;
  const std::vector<std::pair<std::string, std::string>> steps = {
      {"", "PROJECTS"},  // where the constructor put it
      {"LONGDI~1", "PROJECTS\\LONGDI~1"},
      {"deep  ", "PROJECTS\\LONGDI~1\\DEEP"},
      {"..", "PROJECTS\\LONGDI~1"},
      {"\\", ""},
      {"c:projects\\LongDirectoryName\\DEEP\\", "PROJECTS\\LONGDI~1\\DEEP"},
      {"C:/", ""},
  };
  for (const auto& [path, want] : steps) {
    if (!path.empty()) {
      EXPECT_EQ(dos.changeDirectory(path), DOS_OK) << path;
    }
    ASSERT_EQ(dos.getCurrentDirectory(3, dir), DOS_OK);
    EXPECT_EQ(dir, want) << path;
  }
  EXPECT_EQ(dos.changeDirectory("projects\\longdi~1\\deep"), DOS_OK);
  EXPECT_EQ(readAll(dos, "F.TXT"), "f");
  EXPECT_EQ(readAll(dos, "..\\DEEP\\F.TXT"), "f");
  EXPECT_EQ(fs::current_path(), processDir);  // the process itself never moves
}

TEST_F(DosFilesTest, CreateWriteSeekRenameDelete) {
  write("Keep.TXT", "old content");
  DosFiles dos(root, root);
  DosHandle h = 0;
  ASSERT_EQ(dos.createFile("NEW.TXT", 0, h), DOS_OK);
  EXPECT_GE(h, 5);
  const std::string text = "hello world";
  uint16_t n = 0;
  ASSERT_EQ(dos.writeFile(h, reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint16_t>(text.size()), n),
            DOS_OK);
  EXPECT_EQ(n, text.size());
  uint32_t pos = 0;
  ASSERT_EQ(dos.seekFile(h, -5, SEEK_FROM_END, pos), DOS_OK);
  EXPECT_EQ(pos, 6u);
  uint8_t buf[16];
  ASSERT_EQ(dos.readFile(h, buf, sizeof buf, n), DOS_OK);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), n), "world");
  ASSERT_EQ(dos.seekFile(h, 5, SEEK_FROM_START, pos), DOS_OK);
  ASSERT_EQ(dos.writeFile(h, buf, 0, n), DOS_OK);  // a write of nothing truncates here
  ASSERT_EQ(dos.closeFile(h), DOS_OK);
  EXPECT_EQ(dos.closeFile(h), DOS_INVALID_HANDLE);
  EXPECT_EQ(hostRead("NEW.TXT"), "hello");  // created in the spelling typed
  struct stat st {};
  ASSERT_EQ(stat((root + "/NEW.TXT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0111, 0u);

  // Creating an existing name truncates that file, whatever its case.
  ASSERT_EQ(dos.createFile("keep.txt", 0, h), DOS_OK);
  ASSERT_EQ(dos.closeFile(h), DOS_OK);
  EXPECT_EQ(hostRead("Keep.TXT"), "");
  EXPECT_FALSE(exists("keep.txt"));

  // A read-only handle cannot write; a write-only one cannot read.
  ASSERT_EQ(dos.openFile("new.txt", OPEN_READ, h), DOS_OK);
  EXPECT_EQ(dos.writeFile(h, buf, 1, n), DOS_ACCESS_DENIED);
  ASSERT_EQ(dos.closeFile(h), DOS_OK);

  ASSERT_EQ(dos.renameFile("NEW.TXT", "Renamed.BAK"), DOS_OK);
  EXPECT_TRUE(exists("Renamed.BAK"));
  EXPECT_FALSE(exists("NEW.TXT"));
  ASSERT_EQ(dos.deleteFile("RENAMED.BAK   "), DOS_OK);
  EXPECT_FALSE(exists("Renamed.BAK"));
}

// Reading is buffered behind the handle; positions and contents must be
// those of unbuffered reads, across record sizes and every kind of seek.
TEST_F(DosFilesTest, ReadsAndSeeksOnAReadOnlyHandleSeeTheFileAsItIs) {
  std::string content;
  for (int i = 0; i < 150000; ++i) content += static_cast<char>('a' + i % 23);
  write("big.txt", content);
  DosFiles dos(root, root);
  DosHandle h = 0;
  ASSERT_EQ(dos.openFile("BIG.TXT", OPEN_READ, h), DOS_OK);
  std::string got;
  uint8_t buf[512];
  uint16_t n = 0;
  do {
    ASSERT_EQ(dos.readFile(h, buf, sizeof buf, n), DOS_OK);
    got.append(reinterpret_cast<char*>(buf), n);
  } while (n == sizeof buf);
  EXPECT_EQ(got, content);

  uint32_t pos = 0;
  ASSERT_EQ(dos.seekFile(h, 70000, SEEK_FROM_START, pos), DOS_OK);
  ASSERT_EQ(dos.readFile(h, buf, 10, n), DOS_OK);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), n), content.substr(70000, 10));
  ASSERT_EQ(dos.seekFile(h, 0, SEEK_FROM_CURRENT, pos), DOS_OK);
  EXPECT_EQ(pos, 70010u);  // where the reader is, not where the host file is
  ASSERT_EQ(dos.seekFile(h, -20, SEEK_FROM_CURRENT, pos), DOS_OK);
  EXPECT_EQ(pos, 69990u);
  ASSERT_EQ(dos.readFile(h, buf, 5, n), DOS_OK);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), n), content.substr(69990, 5));
  ASSERT_EQ(dos.seekFile(h, -3, SEEK_FROM_END, pos), DOS_OK);
  ASSERT_EQ(dos.readFile(h, buf, sizeof buf, n), DOS_OK);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), n), content.substr(content.size() - 3));
  ASSERT_EQ(dos.closeFile(h), DOS_OK);
}

TEST_F(DosFilesTest, LinkTargetsAreNamedInDosForm) {
  mkdir("Docs/Long Directory");
  write("Docs/Long Directory/Real Notes.txt", "behind the links");
  write("plain.txt", "p");
  mkdir("outside");
  const std::string driveRoot = root + "/drive";
  mkdir("drive");
  fs::create_symlink(root + "/Docs/Long Directory/Real Notes.txt", root + "/drive/first.lnk");
  fs::create_symlink("first.lnk", root + "/drive/second.lnk");
  fs::create_symlink("missing.txt", root + "/drive/dangling.lnk");
  fs::create_symlink(root + "/Docs", root + "/drive/dir.lnk");
  write("drive/own.txt", "own");
  fs::create_symlink("own.txt", root + "/drive/local.lnk");

  // Over the whole tree, links resolve to names that open the same file.
  DosFiles dos(root, root);
  for (const std::string link : {"DRIVE\\FIRST.LNK", "drive\\second.lnk"}) {
    const std::string target = dos.linkTargetOf(link);
    EXPECT_EQ(target, "C:\\Docs\\Long Directory\\Real Notes.txt") << link;
    EXPECT_EQ(readAll(dos, target), "behind the links");
  }
  EXPECT_EQ(dos.linkTargetOf("plain.txt"), "");
  EXPECT_EQ(dos.linkTargetOf("drive\\dangling.lnk"), "");
  EXPECT_EQ(dos.linkTargetOf("drive\\dir.lnk"), "");
  EXPECT_EQ(dos.linkTargetOf("nothing.txt"), "");

  // With C: a subtree, a target outside it has no DOS name.
  DosFiles inner(driveRoot, driveRoot);
  EXPECT_EQ(inner.linkTargetOf("first.lnk"), "");
  EXPECT_EQ(inner.linkTargetOf("LOCAL.LNK"), "C:\\own.txt");
}

TEST_F(DosFilesTest, LinkTargetsWithUntypableNamesUseTheirAliases) {
  write("tab\there.txt", "odd");
  fs::create_symlink("tab\there.txt", root + "/odd.lnk");
  DosFiles dos(root, root);
  const std::string target = dos.linkTargetOf("odd.lnk");
  EXPECT_EQ(target, "C:\\TABHER~1.TXT");
  EXPECT_EQ(readAll(dos, target), "odd");
}

// Writes a text through openForSave and closes the handle; the DOS error
// of the open or the close.
int16_t saveOver(DosFiles& dos, const std::string& host, const std::string& backup, const std::string& text) {
  DosHandle h = 0;
  if (const int16_t e = dos.openForSave(host, backup, h)) return e;
  uint16_t written = 0;
  EXPECT_EQ(
      dos.writeFile(h, reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint16_t>(text.size()), written),
      DOS_OK);
  EXPECT_EQ(written, text.size());
  return dos.closeFile(h);
}

// The file keeps its exact host name and its bits, the backup takes the
// old version, and nothing else is left in the directory.
TEST_F(DosFilesTest, SavingOverAFileKeepsItsNameAndBits) {
  struct Case {
    std::string host, backup, backupHost;
  };
  const std::vector<Case> cases = {
      // The caller spells the backup as it is to be made.
      {"Notes.txt", "Notes.bak", "Notes.bak"},
      {"a long script name.sh", "a long script name.bak", "a long script name.bak"},
      {"RUN", "RUN.BAK", "RUN.BAK"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host);
    write(c.host, "previous version");
    ASSERT_EQ(chmod((root + "/" + c.host).c_str(), 04751), 0);
    DosFiles dos(root, root);
    ASSERT_EQ(saveOver(dos, root + "/" + c.host, c.backup, "new version"), DOS_OK);
    EXPECT_EQ(hostRead(c.backupHost), "previous version");
    EXPECT_EQ(hostRead(c.host), "new version");
    struct stat st {};
    ASSERT_EQ(stat((root + "/" + c.host).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 04751u);
    ASSERT_EQ(stat((root + "/" + c.backupHost).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 04751u);
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 6);
}

TEST_F(DosFilesTest, SavingOverRefusals) {
  write("target.txt", "t");
  fs::create_symlink("target.txt", root + "/link.txt");
  fs::create_symlink("gone.txt", root + "/dangling.txt");
  mkdir("dir");
  write("locked.txt", "keep me");
  ASSERT_EQ(chmod((root + "/locked.txt").c_str(), 0444), 0);
  DosFiles dos(root, root);
  EXPECT_EQ(saveOver(dos, root + "/dir", "dir.bak", "x"), DOS_ACCESS_DENIED);
  EXPECT_EQ(saveOver(dos, root + "/locked.txt", "locked.bak", "x"), DOS_ACCESS_DENIED);
  EXPECT_EQ(saveOver(dos, root + "/dangling.txt", "dangling.bak", "x"), DOS_ACCESS_DENIED);
  EXPECT_EQ(saveOver(dos, root + "/nodir/x.txt", "x.bak", "x"), DOS_PATH_NOT_FOUND);
  EXPECT_EQ(hostRead("locked.txt"), "keep me");
  EXPECT_FALSE(exists("locked.bak"));
  EXPECT_FALSE(exists("dir.bak"));
  EXPECT_FALSE(exists("gone.txt"));

  // Through a link the file behind it is saved; the link stays.
  EXPECT_EQ(saveOver(dos, root + "/link.txt", "target.bak", "through"), DOS_OK);
  EXPECT_TRUE(fs::is_symlink(root + "/link.txt"));
  EXPECT_EQ(hostRead("target.txt"), "through");
  EXPECT_EQ(hostRead("target.bak"), "t");
  // An older backup that is read-only stays as it is.
  write("kept.txt", "k");
  write("kept.bak", "protected");
  ASSERT_EQ(chmod((root + "/kept.bak").c_str(), 0444), 0);
  EXPECT_EQ(saveOver(dos, root + "/kept.txt", "kept.bak", "new"), DOS_OK);
  EXPECT_EQ(hostRead("kept.txt"), "new");
  EXPECT_EQ(hostRead("kept.bak"), "protected");
  // A file that is not there is made, without a backup.
  EXPECT_EQ(saveOver(dos, root + "/made.txt", "made.bak", "new"), DOS_OK);
  EXPECT_EQ(hostRead("made.txt"), "new");
  EXPECT_FALSE(exists("made.bak"));
}

// A tmpfs mounted for one test (mounting needs the superuser), unmounted
// however the test ends.
struct SmallDisk {
  SmallDisk(const std::string& dir, const char* options)
      : path(dir), mounted(mount("tmpfs", dir.c_str(), "tmpfs", 0, options) == 0) {}
  ~SmallDisk() {
    if (mounted) umount2(path.c_str(), MNT_DETACH);
  }
  std::string path;
  bool mounted;
};

// On a file system with no inode left no file can be made beside the file
// (nor its backup): it is written over, keeping its inode.
TEST_F(DosFilesTest, WithNoInodeLeftTheFileIsWrittenInPlace) {
  const std::string disk = root + "/disk";
  mkdir("disk");
  const SmallDisk small(disk, "size=64k,nr_inodes=3");
  if (!small.mounted) GTEST_SKIP() << "cannot mount a tmpfs here";
  int made = 0;
  for (; made < 8; ++made) {
    std::ofstream out(disk + "/f" + std::to_string(made));
    if (!out || !(out << "content " << made).flush()) break;
  }
  std::error_code ec;
  fs::remove(disk + "/f" + std::to_string(made), ec);  // a failed open may leave nothing
  ASSERT_GT(made, 0);
  DosFiles dos(root, root);
  DosHandle h = 0;
  ASSERT_NE(dos.createFile("disk\\new", 0, h), DOS_OK);
  struct stat before {
  }, after{};
  ASSERT_EQ(stat((disk + "/f0").c_str(), &before), 0);
  EXPECT_EQ(saveOver(dos, disk + "/f0", "f0.bak", "rewritten"), DOS_OK);
  EXPECT_EQ(hostRead("disk/f0"), "rewritten");
  ASSERT_EQ(stat((disk + "/f0").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_FALSE(exists("disk/f0.bak"));
}

// A full disk, whichever way the save goes (beside a file with one name,
// over a file with two): the write comes back short, and closing leaves
// the old version exactly as it was, with nothing else left behind.
TEST_F(DosFilesTest, AFullDiskLeavesTheOldVersion) {
  const std::string disk = root + "/disk";
  mkdir("disk");
  const SmallDisk small(disk, "size=16k");
  if (!small.mounted) GTEST_SKIP() << "cannot mount a tmpfs here";
  write("disk/one.txt", "old one");
  write("disk/two.txt", "old two");
  ASSERT_EQ(link((disk + "/two.txt").c_str(), (disk + "/twin.txt").c_str()), 0);
  DosFiles dos(root, root);
  const std::vector<uint8_t> block(4096, 'x');
  for (const std::string name : {"one.txt", "two.txt"}) {
    SCOPED_TRACE(name);
    const std::string before = hostRead("disk/" + name);
    for (int attempt = 0; attempt < 3; ++attempt) {
      DosHandle h = 0;
      ASSERT_EQ(dos.openForSave(disk + "/" + name, "", h), DOS_OK);
      uint16_t written = 0;
      int blocks = 0;
      do {
        ASSERT_EQ(dos.writeFile(h, block.data(), static_cast<uint16_t>(block.size()), written), DOS_OK);
      } while (written == block.size() && ++blocks < 64);
      EXPECT_LT(written, block.size());
      EXPECT_EQ(dos.closeFile(h), DOS_OK);
      EXPECT_EQ(hostRead("disk/" + name), before);
    }
  }
  EXPECT_EQ(hostRead("disk/twin.txt"), "old two");
  EXPECT_EQ(std::distance(fs::directory_iterator(disk), fs::directory_iterator()), 3);
}

}  // namespace
}  // namespace brim
