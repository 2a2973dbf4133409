/*
 * Checks how file names are trimmed, split into directory and name, and looked up on a headless
 * machine whose drive C: is a temporary directory. Most tests run a table of cases through one
 * editor, so the current directory and the last error carry over from case to case. Each loop
 * therefore sets the state it depends on before the call. Results and error codes are preset to
 * values no case expects, which shows that the call really wrote them.
 */
#include "screen/file_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/control.h"
#include "core/editor.h"
#include "platform/headless_machine.h"
#include "support/harness.h"

namespace brim {
namespace {

namespace fs = std::filesystem;

// An editor on a headless machine whose drive C: is a fresh directory.
class FileNamesTest : public ::testing::Test {
 protected:
  FileNamesTest() : machine(dir.path()), ed(machine) {}
  // A fatal failure here keeps the test body from running, so no test works without its directory.
  void SetUp() override { ASSERT_FALSE(dir.path().empty()); }

  void writeFile(const std::string& rel) { dir.write(rel, "x"); }
  void makeDir(const std::string& rel) { fs::create_directories(fs::path(dir.path()) / rel); }

  test::TempDir dir;
  HeadlessMachine machine;
  Editor ed;
};

TEST(TrimBlanks, BothEndsOnly) {
  struct Case {
    std::string in, out;
  };
  // The carriage return cases split their literals because a hex escape takes in every hex digit
  // that follows, and the letter a is one.
  const std::vector<Case> cases = {
      {"", ""},
      {"x", "x"},
      {"  notes.txt  ", "notes.txt"},
      {"\t a b \t", "a b"},
      {" \t \t ", ""},
      {"a\tb", "a\tb"},
      {"\x0D"
       "a ",
       "\x0D"
       "a"},  // only blanks and tabs are trimmed
  };
  for (const auto& c : cases) {
    // trimBlanks edits its argument in place, so it gets a copy and the table entry stays whole
    // for the message.
    std::string text = c.in;
    trimBlanks(text);
    EXPECT_EQ(text, c.out) << "[" << c.in << "]";
  }
}

TEST_F(FileNamesTest, ResolvePath) {
  makeDir("work/sub");
  struct Case {
    std::string cwd;  // C:'s current directory for this case
    std::string spec, directory, name;
  };
  const std::vector<Case> cases = {
      {"\\", "notes.txt", "C:\\", "notes.txt"},
      {"\\", "x/y", "C:\\x\\", "y"},
      {"\\", "", "C:\\", ""},
      {"\\", "C:", "C:\\", ""},
      // Only C: exists: the other drives' directories cannot be asked, so
      // their root stands in.
      {"\\", "D:", "D:\\", ""},
      {"\\", "a:/x/./y.txt", "a:\\x\\", "y.txt"},
      {"\\", "d:rel.txt", "d:\\", "rel.txt"},
      {"\\WORK", "notes.txt", "C:\\WORK\\", "notes.txt"},
      {"\\WORK", "sub/f.txt", "C:\\WORK\\sub\\", "f.txt"},
      {"\\WORK", "C:", "C:\\WORK\\", ""},
      {"\\WORK", "c:f", "c:\\WORK\\", "f"},
      {"\\WORK", "\\abs\\f.txt", "C:\\abs\\", "f.txt"},
      {"\\WORK", "C:\\abs\\", "C:\\abs\\", ""},
      {"\\WORK", "..\\up.txt", "C:\\WORK\\..\\", "up.txt"},
      {"\\WORK", "..", "C:\\WORK\\", ".."},
      {"\\WORK", "x\\.\\.\\y", "C:\\WORK\\x\\", "y"},
      {"\\WORK", ".\\y", "C:\\WORK\\", "y"},
      {"\\WORK\\SUB", "f", "C:\\WORK\\SUB\\", "f"},
      {"\\WORK\\SUB", "*.TXT", "C:\\WORK\\SUB\\", "*.TXT"},
  };
  for (const auto& c : cases) {
    // Relative specs depend on this directory, so a failed change ends the test rather than
    // judging cases against the wrong one.
    ASSERT_EQ(machine.dos().changeDirectory(c.cwd), 0) << c.cwd;
    std::string directory = "junk", name = "junk";
    resolvePath(ed, c.spec, directory, name);
    EXPECT_EQ(directory, c.directory) << "cwd " << c.cwd << ", spec [" << c.spec << "]";
    EXPECT_EQ(name, c.name) << "cwd " << c.cwd << ", spec [" << c.spec << "]";
  }
}

TEST_F(FileNamesTest, ProbeFile) {
  writeFile("plain.txt");
  writeFile("other.txt");
  makeDir("sub");
  writeFile("sub/inner.doc");
  struct Case {
    std::string name;
    int attribute;
  };
  // A pattern answers with the attribute of a match: "su?" finds the directory sub. A missing
  // file, directory or drive and an empty name all give the same NO_SUCH_FILE.
  const std::vector<Case> cases = {
      {"plain.txt", ATTR_ARCHIVE},
      {"PLAIN.TXT", ATTR_ARCHIVE},
      {"C:\\plain.txt  ", ATTR_ARCHIVE},  // a name picked from a list arrives padded
      {"sub", ATTR_DIRECTORY},
      {"sub\\inner.doc", ATTR_ARCHIVE},
      {"*.txt", ATTR_ARCHIVE},
      {"su?", ATTR_DIRECTORY},
      {"missing.txt", NO_SUCH_FILE},
      {"*.bak", NO_SUCH_FILE},
      {"nodir\\plain.txt", NO_SUCH_FILE},
      {"D:\\plain.txt", NO_SUCH_FILE},
      {"", NO_SUCH_FILE},
  };
  for (const auto& c : cases) {
    // An old error is planted so that Msg::None afterwards proves the probe cleared it, on success
    // and on failure alike.
    setLastError(ed, static_cast<Msg>(99));
    EXPECT_EQ(probeFile(ed, c.name), c.attribute) << "[" << c.name << "]";
    // A probe answers; it never leaves an error behind for the caller.
    EXPECT_EQ(ed.control.lastError, Msg::None) << "[" << c.name << "]";
  }
}

TEST_F(FileNamesTest, CurrentDriveAndDirectory) {
  EXPECT_EQ(getCurrentDrive(ed), 3);  // C:

  makeDir("work/sub");
  struct Case {
    std::string cwd;
    int drive;
    std::string directory;
    int16_t error;
  };
  // Drive 0 means the current drive, so it answers like 3 here. The directory was made in lower
  // case but is reported in upper case.
  const std::vector<Case> cases = {
      {"\\", 0, "\\", 0},
      {"\\", 3, "\\", 0},
      {"\\work\\sub", 0, "\\WORK\\SUB", 0},
      {"\\work\\sub", 3, "\\WORK\\SUB", 0},
      // DOS refuses an unknown drive: its code, and the root.
      {"\\work", 1, "\\", DOS_INVALID_DRIVE},
      {"\\work", 4, "\\", DOS_INVALID_DRIVE},
      {"\\work", 27, "\\", DOS_INVALID_DRIVE},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(machine.dos().changeDirectory(c.cwd), 0) << c.cwd;
    setLastError(ed, static_cast<Msg>(99));
    std::string directory = "junk";
    // The DOS code comes back through this argument alone; even for a refused drive the editor's
    // last error ends as Msg::None.
    int16_t error = -7;
    getCurrentDirectory(ed, c.drive, directory, error);
    EXPECT_EQ(directory, c.directory) << c.cwd << " drive " << c.drive;
    EXPECT_EQ(error, c.error) << c.cwd << " drive " << c.drive;
    EXPECT_EQ(ed.control.lastError, Msg::None) << c.cwd << " drive " << c.drive;
  }
}

}  // namespace
}  // namespace brim
