// Recovery files on a real directory: a copy is seen under its recovery
// name only once it is complete, a name that is taken (even while the copy
// was being written) is never replaced, and the newest recovery file newer
// than its file is found.
#include "platform/recovery_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/harness.h"

namespace brim::test {
namespace {

namespace fs = std::filesystem;

// Drives a RecoveryFile through create, write and finish in a temporary directory, then compares
// the directory's listing and contents with what each step should leave. The calls report 0 or an
// errno value, so a step that later ones depend on is asserted. Directory iteration has no set
// order, so the names are sorted before they are compared with a literal list. The last test needs
// no RecoveryFile: it sets file ages itself and asks newerRecoveryFile for its pick.
std::vector<std::string> namesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(RecoveryFile, NamedOnlyWhenCompleteAndNeverOverAnything) {
  TempDir dir;
  RecoveryFile file;
  ASSERT_EQ(file.create(dir.path()), 0);
  ASSERT_EQ(file.write("half", 4), 0);
  // While it is written, nothing carries a name to restore from.
  const std::vector<std::string> during = namesIn(dir.path());
  // Must stop the test on failure, because during[0] is read next.
  ASSERT_EQ(during.size(), 1u);
  // With a start position of 0, rfind can match only at the front, so this is a prefix test.
  EXPECT_EQ(during[0].rfind(".brimlock-partial-", 0), 0u) << during[0];
  EXPECT_EQ(fs::status(file.temporaryPath()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  // Another program takes the first name meanwhile.
  dir.write("notes.txt.sav", "theirs");
  // The second write appends: 4 bytes and then 9 give the 13 of "half and done".
  ASSERT_EQ(file.write(" and done", 9), 0);
  std::string path;
  ASSERT_EQ(file.finish("notes.txt", path), 0);
  EXPECT_EQ(path, dir.path() + "/notes.txt.sv1");
  EXPECT_EQ(dir.read("notes.txt.sv1"), "half and done");
  EXPECT_EQ(dir.read("notes.txt.sav"), "theirs");
  EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"notes.txt.sav", "notes.txt.sv1"}));
}

TEST(RecoveryFile, EveryNameTakenKeepsTheCopyForAnotherName) {
  TempDir dir;
  for (const char* extension : RECOVERY_EXTENSIONS) dir.write(std::string("a.txt") + extension, "taken");
  RecoveryFile file;
  ASSERT_EQ(file.create(dir.path()), 0);
  ASSERT_EQ(file.write("text", 4), 0);
  std::string path;
  // A failed finish keeps the written bytes, so the same object can be finished again under
  // another base name.
  EXPECT_EQ(file.finish("a.txt", path), EEXIST);
  EXPECT_TRUE(fs::exists(file.temporaryPath()));
  ASSERT_EQ(file.finish("noname", path), 0);
  EXPECT_EQ(dir.read("noname.sav"), "text");
  EXPECT_EQ(dir.read("a.txt.sv9"), "taken");
}

TEST(RecoveryFile, AnUnfinishedCopyIsRemoved) {
  TempDir dir;
  {
    // The inner block destroys the object without a finish, before the directory is listed.
    RecoveryFile file;
    ASSERT_EQ(file.create(dir.path()), 0);
    ASSERT_EQ(file.write("cut", 3), 0);
  }
  EXPECT_TRUE(namesIn(dir.path()).empty());
  RecoveryFile nowhere;
  EXPECT_EQ(nowhere.create(dir.path() + "/missing"), ENOENT);
}

TEST(RecoveryFile, TheNewestRecoveryFileNewerThanItsFileIsFound) {
  // A larger number of seconds means an older file.
  auto age = [](const std::string& path, int seconds) {
    const auto when = fs::file_time_type::clock::now() - std::chrono::seconds(seconds);
    fs::last_write_time(path, when);
  };
  const struct {
    const char* what;
    std::vector<std::pair<std::string, int>> files;  // name, age in seconds
    std::string found;
  } cases[] = {
      {"none", {{"n.txt", 10}}, ""},
      {"older than the file", {{"n.txt", 10}, {"n.txt.sav", 20}}, ""},
      {"newer than the file", {{"n.txt", 10}, {"n.txt.sav", 5}}, "n.txt.sav"},
      {"the newest of several", {{"n.txt", 10}, {"n.txt.sav", 5}, {"n.txt.sv1", 2}, {"n.txt.sv2", 30}}, "n.txt.sv1"},
      {"the file is gone", {{"n.txt.sv3", 50}}, "n.txt.sv3"},
      {"a directory of that name is no recovery file", {{"n.txt", 10}, {"n.txt.sav/", 1}}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    for (const auto& [name, seconds] : c.files) {
      const std::string path = dir.path() + "/" + name;
      // A trailing slash in the table asks for a directory instead of a file.
      if (name.back() == '/') {
        fs::create_directory(path);
      } else {
        dir.write(name, "x");
      }
      // Comes after creation, which would otherwise leave the current time on the entry.
      age(path, seconds);
    }
    // With n.txt at 10 seconds, .sv2 at 30 is too old, and .sv1 at 2 beats .sav at 5.
    EXPECT_EQ(newerRecoveryFile(dir.path() + "/n.txt"), c.found.empty() ? "" : dir.path() + "/" + c.found);
  }
}

}  // namespace
}  // namespace brim::test
