/*
 * Checks the DOS-style directory search against real files in a temporary directory that the
 * headless machine serves as drive C:. A search starts with findFirst and goes on with findNext
 * until a nonzero code. Each hit lies in the editor's search area, from which copyFindRecord takes
 * the bytes. The fixture's helpers turn that sequence into name and attribute pairs, which the
 * tests compare in order.
 */
#include "screen/dos_services.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/editor.h"
#include "platform/headless_machine.h"
#include "support/harness.h"

namespace brim {
namespace {

namespace fs = std::filesystem;

class DosServicesTest : public ::testing::Test {
 protected:
  DosServicesTest() : machine(dir.path()), ed(machine) {}
  void SetUp() override {
    ASSERT_FALSE(dir.path().empty());
    // A small directory below the root, so that "." and ".." exist.
    fs::create_directories(fs::path(dir.path()) / "walk" / "sub");
    dir.write("walk/b.txt", "bbb");
    dir.write("walk/a.txt", "a");
    dir.write("walk/c.doc", "cc");
  }

  // The name and attribute of the entry the last search found, read back
  // through copyFindRecord as the file picker reads them.
  std::pair<std::string, int> found() {
    std::string rec;
    copyFindRecord(ed, rec, FindRecord::SIZE);
    std::string name = rec.substr(FindRecord::NAME_OFFSET);
    // The name ends at its zero byte; without one, find gives npos and the whole rest stays.
    name = name.substr(0, name.find('\0'));
    return {name, static_cast<uint8_t>(rec[FindRecord::ATTR_OFFSET])};
  }

  // Collects the hits in search order. The cap of 50 stops a search that does not end: err is then
  // still 0, so the check after the loop fails.
  std::vector<std::pair<std::string, int>> walk(const std::string& pattern, uint8_t attributes) {
    std::vector<std::pair<std::string, int>> entries;
    int16_t err = findFirst(ed, pattern, attributes);
    while (err == 0 && entries.size() < 50) {
      entries.push_back(found());
      err = findNext(ed);
    }
    EXPECT_EQ(err, DOS_NO_MORE_FILES) << pattern;
    return entries;
  }

  // Members are built in this order, and the constructor relies on it: the machine takes the
  // directory's path, the editor the machine.
  test::TempDir dir;
  HeadlessMachine machine;
  Editor ed;
};

TEST_F(DosServicesTest, SearchWalksADirectory) {
  using Entries = std::vector<std::pair<std::string, int>>;
  // The comparison includes the order. SetUp writes b.txt before a.txt, so creation order would
  // not pass.
  EXPECT_EQ(walk("walk\\*.*", ATTR_DIRECTORY), (Entries{{".", ATTR_DIRECTORY},
                                                        {"..", ATTR_DIRECTORY},
                                                        {"A.TXT", ATTR_ARCHIVE},
                                                        {"B.TXT", ATTR_ARCHIVE},
                                                        {"C.DOC", ATTR_ARCHIVE},
                                                        {"SUB", ATTR_DIRECTORY}}));
  // Without the directory bit only files are found.
  EXPECT_EQ(walk("C:\\WALK\\*.*", 0),
            (Entries{{"A.TXT", ATTR_ARCHIVE}, {"B.TXT", ATTR_ARCHIVE}, {"C.DOC", ATTR_ARCHIVE}}));
  EXPECT_EQ(walk("walk/*.TXT", ATTR_DIRECTORY), (Entries{{"A.TXT", ATTR_ARCHIVE}, {"B.TXT", ATTR_ARCHIVE}}));
}

TEST_F(DosServicesTest, SearchFailuresReturnTheDosCode) {
  int16_t err = findFirst(ed, "walk\\*.bak", ATTR_DIRECTORY);
  EXPECT_TRUE(err == DOS_FILE_NOT_FOUND || err == DOS_NO_MORE_FILES) << err;
  EXPECT_EQ(findFirst(ed, "nowhere\\*.*", 0), DOS_PATH_NOT_FOUND);
  EXPECT_NE(findFirst(ed, "D:\\*.*", 0), 0);
}

TEST_F(DosServicesTest, PatternEndsAtItsZeroByte) {
  // The explicit length keeps the bytes behind the zero: 10 for the pattern, 1 for the zero, 4 for
  // "junk". Without it the string would end at the zero.
  ASSERT_EQ(findFirst(ed, std::string("walk\\b.txt\0junk", 15), 0), 0);
  EXPECT_EQ(found().first, "B.TXT");
}

TEST_F(DosServicesTest, CopyFindRecordTakesTheFirstBytes) {
  ASSERT_EQ(findFirst(ed, "walk\\b.txt", 0), 0);
  const auto& bytes = ed.screen.searchArea.bytes;
  std::string rec;
  copyFindRecord(ed, rec, 22);
  EXPECT_EQ(rec, std::string(reinterpret_cast<const char*>(bytes.data()), 22));
  EXPECT_EQ(static_cast<uint8_t>(rec[FindRecord::ATTR_OFFSET]), ATTR_ARCHIVE);
  // A count beyond the record is cut to its 43 bytes, and a negative one gives an empty string.
  copyFindRecord(ed, rec, 100);
  EXPECT_EQ(rec.size(), 43u);
  EXPECT_EQ(ed.screen.searchArea.fileSize(), 3u);
  copyFindRecord(ed, rec, -5);
  EXPECT_TRUE(rec.empty());
}

}  // namespace
}  // namespace brim
