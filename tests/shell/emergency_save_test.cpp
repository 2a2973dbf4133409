// The way out without the user: every modified text goes to a recovery file
// that replaces nothing, then the terminal is given back and the names are
// reported. Each trigger runs through the real program path: a termination
// signal, input that ends, running out of memory, another failure escaping
// the editor, and an integrity failure of the text store (a death test, as
// that ends the process), including one that strikes again during the
// rescue.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <iostream>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/fatal.h"
#include "file/file_fixture.h"
#include "file/load.h"
#include "screen/key_queue.h"
#include "shell/emergency_save.h"
#include "shell/entry.h"
#include "support/harness.h"
#include "text/line_store.h"
#include "window/window_commands.h"
#include "window/window_records.h"

namespace brim::test {
namespace {

namespace fs = std::filesystem;

// A headless machine that can be asked to end, as SIGTERM or SIGHUP asks
// the terminal machine: once the signal is set no key comes any more.
class SignalledMachine : public HeadlessMachine {
 public:
  using HeadlessMachine::HeadlessMachine;
  int signal = 0;
  bool keyPending() override { return signal == 0 && HeadlessMachine::keyPending(); }
  bool waitForInput() override { return signal == 0 && HeadlessMachine::waitForInput(); }
  bool inputClosed() const override { return signal != 0 || HeadlessMachine::inputClosed(); }
  int terminationSignal() const override { return signal; }
};

const char* const ORIGINAL = "first line\r\nsecond\r\n";

struct ProgramRun {
  int status = 0;
  std::string stderrText;
};

// The program on notes.txt: "abc" typed at its start, then what happens
// when the keys have run out.
ProgramRun runOnNotes(TempDir& dir, const std::function<void(SignalledMachine&)>& whenIdle) {
  dir.write("notes.txt", ORIGINAL);
  SignalledMachine m(dir.path());
  m.type("abc");
  if (whenIdle) m.onStarved = [&](HeadlessMachine&) { whenIdle(m); };
  testing::internal::CaptureStderr();
  ProgramRun run;
  run.status = runProgram(m, StartUp{"NOTES.TXT", "", "", {}});
  run.stderrText = testing::internal::GetCapturedStderr();
  return run;
}

TEST(EmergencySave, EveryWayOutWithoutTheUserRescuesTheText) {
  const struct {
    const char* what;
    std::function<void(SignalledMachine&)> whenIdle;
    int status;
    const char* cause;
  } cases[] = {
      {"SIGTERM", [](SignalledMachine& m) { m.signal = SIGTERM; }, 128 + SIGTERM, "ended by signal 15"},
      {"SIGHUP", [](SignalledMachine& m) { m.signal = SIGHUP; }, 128 + SIGHUP, "ended by signal 1"},
      {"input ends", nullptr, EXIT_INPUT_LOST, "the terminal's input ended"},
      {"out of memory", [](SignalledMachine&) { throw std::bad_alloc(); }, EXIT_FATAL_ERROR, "out of memory"},
      {"another failure", [](SignalledMachine&) { throw std::length_error("too long"); }, EXIT_FATAL_ERROR,
       "unexpected failure: too long"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const ProgramRun run = runOnNotes(dir, c.whenIdle);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(dir.read("notes.txt.sav"), "abcfirst line\r\nsecond\r\n");
    EXPECT_EQ(dir.read("notes.txt"), ORIGINAL);
    EXPECT_FALSE(dir.exists("notes.bak"));
    EXPECT_EQ(run.stderrText, "brimlock: " + std::string(c.cause) + "\nbrimlock: saved " + dir.path() +
                                  "/notes.txt to " + dir.path() + "/notes.txt.sav\n");
    // Private text stays private.
    EXPECT_EQ(fs::status(dir.path() + "/notes.txt.sav").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
  }
}

TEST(EmergencySave, NothingModifiedOrLeftByTheUserWritesNothing) {
  TempDir quiet;
  quiet.write("notes.txt", ORIGINAL);
  SignalledMachine m(quiet.path());
  m.onStarved = [](HeadlessMachine& hm) { static_cast<SignalledMachine&>(hm).signal = SIGTERM; };
  testing::internal::CaptureStderr();
  EXPECT_EQ(runProgram(m, StartUp{"NOTES.TXT", "", "", {}}), 128 + SIGTERM);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(quiet.exists("notes.txt.sav"));

  // Abandoning the changes is the user's own way out.
  TempDir left;
  left.write("notes.txt", ORIGINAL);
  HeadlessMachine lm(left.path());
  for (BiosKey k : parseKeys("abc<Ctrl-K>E<BS>n<Enter>")) lm.pushKey(k);
  EXPECT_EQ(runProgram(lm, StartUp{"NOTES.TXT", "", "", {}}), 0);
  EXPECT_EQ(fs::directory_iterator(left.path())->path().filename(), "notes.txt");
  EXPECT_EQ(std::distance(fs::directory_iterator(left.path()), fs::directory_iterator()), 1);
}

// A started editor with files loaded into windows, for the rescue itself.
struct Rescue : testing::Test {
  HeadlessEditor h;
  Editor& ed() { return *h.ed; }
  void SetUp() override {
    h.start();
    flushKeyQueue(ed());
  }
  // Load name into the current window and type keys into it.
  void edit(const std::string& name, const std::string& keys) {
    bool ok = false;
    loadFile(ed(), name, ok);
    ASSERT_TRUE(ok) << name;
    h.keys(keys);
    h.runUntilIdle();
  }
  // Split the current window in two; the lower half becomes current.
  WindowSlot openBelow() {
    const WindowState& ws = ed().window;
    const WindowSlot c = ws.currentWindow;
    const WindowSlot w = openWindowBelow(ed(), (ws.bottomRow[c] - ws.topRow[c] + 1) / 2);
    EXPECT_NE(w, NO_WINDOW);
    nextWindow(ed());
    return w;
  }
  std::vector<std::string> rescue() {
    emergencySave(ed());
    return ed().shell.rescue.reports;
  }
  std::string host(const std::string& rel) const { return h.dir.path() + "/" + rel; }
};

TEST_F(Rescue, BytesAsASaveWouldWriteThemAndEachTextOnce) {
  // LF line ends kept, trailing blanks dropped, blank lines empty, control
  // codes and high bytes as they are.
  h.dir.write("unix.txt", "one  \n\n   \n\x01\x7F\xE9\tz");
  edit("unix.txt", "X");
  const WindowSlot unixWindow = ed().window.currentWindow;
  // A second window on the same text: saved once.
  shareText(ed(), openBelow(), unixWindow);
  // A text that is not modified: not saved.
  openBelow();
  h.dir.write("plain.txt", "untouched");
  edit("plain.txt", "");
  EXPECT_EQ(rescue(), std::vector<std::string>{"saved " + host("unix.txt") + " to " + host("unix.txt.sav")});
  EXPECT_EQ(h.dir.read("unix.txt.sav"), "Xone\n\n\n\x01\x7F\xE9\tz");
  EXPECT_FALSE(h.dir.exists("plain.txt.sav"));
  // Only once per process.
  EXPECT_EQ(rescue().size(), 1u);
}

TEST_F(Rescue, TakenNamesAreLeftAloneAndTheNextOneIsUsed) {
  h.dir.write("notes.txt", "n");
  h.dir.write("notes.txt.sav", "older rescue");
  fs::create_directory(host("notes.txt.sv1"));
  fs::create_symlink(host("missing"), host("notes.txt.sv2"));  // dangling: taken all the same
  edit("notes.txt", "1");
  EXPECT_EQ(rescue(), std::vector<std::string>{"saved " + host("notes.txt") + " to " + host("notes.txt.sv3")});
  EXPECT_EQ(h.dir.read("notes.txt.sv3"), "1n");
  EXPECT_EQ(h.dir.read("notes.txt.sav"), "older rescue");
  EXPECT_FALSE(fs::exists(host("missing")));
  EXPECT_EQ(h.dir.read("notes.txt"), "n");
}

TEST_F(Rescue, ElsewhereWhenTheFilesDirectoryTakesNoFile) {
  // NONAME goes to the current directory; so does a file whose directory
  // has gone or whose names there are all taken; a text with nowhere to go
  // is reported.
  h.dir.write("sub/gone.txt", "g");
  h.dir.write("full/busy.txt", "b");
  for (const char* ext : {"sav", "sv1", "sv2", "sv3", "sv4", "sv5", "sv6", "sv7", "sv8", "sv9"})
    h.dir.write(std::string("full/busy.txt.") + ext, "taken");
  fs::create_directory(host("cwd"));
  ASSERT_EQ(ed().machine.dos().changeDirectory("C:\\CWD"), DOS_OK);
  for (const char* ext : {"sav", "sv1", "sv2", "sv3", "sv4", "sv5", "sv6", "sv7", "sv8", "sv9"}) {
    h.dir.write(std::string("taken.txt.") + ext, "taken");
    h.dir.write(std::string("cwd/taken.txt.") + ext, "taken");
  }
  h.dir.write("taken.txt", "t");

  edit("", "new text");  // the unnamed window becomes NONAME
  ASSERT_EQ(ed().window.fileName[ed().window.currentWindow], "NONAME");
  openBelow();
  edit("C:\\SUB\\GONE.TXT", "G");
  fs::remove_all(host("sub"));
  openBelow();
  edit("C:\\FULL\\BUSY.TXT", "B");
  openBelow();
  edit("C:\\TAKEN.TXT", "T");
  const std::vector<std::string> reports = rescue();
  ASSERT_EQ(reports.size(), 4u);
  EXPECT_EQ(reports[0], "saved NONAME to " + host("cwd/noname.sav"));
  // The text is named by the file it was loaded from, even with its directory gone.
  EXPECT_EQ(reports[1], "saved " + host("sub/gone.txt") + " to " + host("cwd/gone.txt.sav"));
  EXPECT_EQ(reports[2], "saved " + host("full/busy.txt") + " to " + host("cwd/busy.txt.sav"));
  EXPECT_EQ(reports[3], "could not save " + host("taken.txt") + " (" + h.dir.path() +
                            ": every recovery name is taken; " + host("cwd") + ": every recovery name is taken)");
  EXPECT_EQ(h.dir.read("cwd/noname.sav"), "new text");
  EXPECT_EQ(h.dir.read("cwd/gone.txt.sav"), "Gg");
  EXPECT_EQ(h.dir.read("cwd/busy.txt.sav"), "Bb");
  EXPECT_EQ(h.dir.read("full/busy.txt.sav"), "taken");
  EXPECT_EQ(h.dir.read("cwd/taken.txt.sv9"), "taken");
  EXPECT_EQ(h.dir.read("taken.txt"), "t");
}

TEST_F(Rescue, AFullDiskLeavesNoCutShortCopy) {
  SmallDisk disk(host("small"), "size=8k");
  if (!disk.mounted) GTEST_SKIP() << "cannot mount a small tmpfs here (needs the superuser)";
  std::string big;
  for (int i = 0; i < 200; ++i) big += std::string(200, 'q') + "\r\n";
  h.dir.write("small/big.txt", "");
  fs::create_directory(host("cwd"));
  ASSERT_EQ(ed().machine.dos().changeDirectory("C:\\CWD"), DOS_OK);
  h.dir.write("big.txt", big);
  edit("C:\\BIG.TXT", "");
  setWindowFileName(ed(), "C:\\SMALL\\BIG.TXT");
  h.keys("x");
  h.runUntilIdle();
  EXPECT_EQ(rescue(), std::vector<std::string>{"saved " + host("small/big.txt") + " to " + host("cwd/big.txt.sav")});
  EXPECT_FALSE(h.dir.exists("small/big.txt.sav"));
  EXPECT_EQ(h.dir.read("cwd/big.txt.sav"), "x" + big);
}

// The DOS name of the only file in a directory of drive C: (its alias when
// its host name cannot be typed).
std::string onlyFileIn(Editor& ed, const std::string& dosDir) {
  FindRecord rec;
  EXPECT_EQ(ed.machine.dos().findFirst(dosDir + "*.*", 0, rec), DOS_OK);
  return dosDir + rec.name();
}

// The files below a directory whose names start with prefix.
std::vector<std::string> entriesStarting(const std::string& dir, const std::string& prefix) {
  std::vector<std::string> found;
  if (!fs::exists(dir)) return found;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    const std::string name = entry.path().filename();
    if (name.rfind(prefix, 0) == 0) found.push_back(entry.path());
  }
  return found;
}

// A directory that takes no new file, even for the superuser: made
// read-only by its mode, or else by a read-only bind mount of itself.
struct ReadOnlyDir {
  explicit ReadOnlyDir(const std::string& dir) : path(dir) {
    fs::create_directories(dir);
    chmod(dir.c_str(), 0555);
    if (access(dir.c_str(), W_OK) != 0) {
      usable = true;
    } else if (mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) == 0) {
      mounted = true;
      usable = mount(nullptr, dir.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
  }
  ~ReadOnlyDir() {
    if (mounted) umount2(path.c_str(), MNT_DETACH);
    chmod(path.c_str(), 0755);
  }
  ReadOnlyDir(const ReadOnlyDir&) = delete;
  ReadOnlyDir& operator=(const ReadOnlyDir&) = delete;
  std::string path;
  bool mounted = false;
  bool usable = false;
};

// Where a copy goes when NAME.SAV cannot be made beside the file: the
// current directory under the file's own name where it can be used, else
// as noname.sav, then $HOME, then /tmp; the report says where, or for each
// directory why not.
TEST(RescueFallbacks, EachTextGoesToTheFirstPlaceThatTakesIt) {
  const std::string longName = std::string(249, 'l') + ".txt";  // 253 bytes: with .sav over 255
  const struct {
    const char* what;
    std::string file;  // host file below the drive, in sub/
    bool fileDirGone;
    bool fileDirReadOnly;
    bool cwdGone;
    std::vector<std::string> fallbacks;  // below the drive; made unless named "missing..."
    std::string copy;                    // where the copy is, below the drive; empty: nowhere
  } cases[] = {
      {"name too long", longName, false, false, false, {"home"}, "cwd/noname.sav"},
      {"control byte in the name", "esc\x1b[31m.txt", false, false, false, {"home"}, "cwd/noname.sav"},
      {"directory gone, current directory gone", "gone.txt", true, false, true, {"home", "tmp"}, "home/gone.txt.sav"},
      {"directories not writable", "locked.txt", false, true, false, {"home"}, "home/locked.txt.sav"},
      {"long name, nowhere but /tmp", longName, false, false, true, {"missing-home", "tmp"}, "tmp/noname.sav"},
      {"nowhere at all", "gone.txt", true, false, true, {"missing-home", "missing-tmp"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessEditor h;
    h.start();
    Editor& ed = *h.ed;
    flushKeyQueue(ed);
    const std::string root = h.dir.path() + "/";
    h.dir.write("sub/" + c.file, "old");
    fs::create_directory(root + "cwd");
    ASSERT_EQ(ed.machine.dos().changeDirectory("C:\\CWD"), DOS_OK);
    for (const std::string& dir : c.fallbacks) {
      if (dir.rfind("missing", 0) != 0) fs::create_directory(root + dir);
      ed.shell.rescue.fallbackDirs.push_back(root + dir);
    }
    bool ok = false;
    loadFile(ed, onlyFileIn(ed, "C:\\SUB\\"), ok);
    ASSERT_TRUE(ok);
    h.keys("new ");
    h.runUntilIdle();
    const std::string what = root + "sub/" + c.file;
    if (c.fileDirGone) fs::remove_all(root + "sub");
    if (c.cwdGone) fs::remove_all(root + "cwd");
    std::unique_ptr<ReadOnlyDir> lockedSub, lockedCwd;
    if (c.fileDirReadOnly) {
      lockedSub = std::make_unique<ReadOnlyDir>(root + "sub");
      lockedCwd = std::make_unique<ReadOnlyDir>(root + "cwd");
      if (!lockedSub->usable || !lockedCwd->usable) {
        std::cout << "skipped: no read-only directory can be had here\n";
        continue;
      }
    }

    emergencySave(ed);
    const std::vector<std::string>& reports = ed.shell.rescue.reports;
    ASSERT_EQ(reports.size(), 1u);
    if (c.copy.empty()) {
      // The text is named by the file it was loaded from, even with its
      // directory gone; a current directory that has gone has no host name
      // at all.
      EXPECT_EQ(reports[0], "could not save " + what + " (" + root + "sub: No such file or directory; " + root +
                                "missing-home: No such file or directory; " + root +
                                "missing-tmp: No such file or directory)");
    } else {
      EXPECT_EQ(reports[0], "saved " + what + " to " + root + c.copy);
      EXPECT_EQ(h.dir.read(c.copy), "new old");
    }
    // No copy is left anywhere under its temporary name.
    EXPECT_EQ(entriesStarting(h.dir.path(), ".brimlock-partial-"), std::vector<std::string>{});
    if (!c.fileDirGone) {
      EXPECT_EQ(h.dir.read("sub/" + c.file), "old");
    }
  }
}

// Host names reach the terminal with their control bytes escaped, so a
// name cannot smuggle an escape sequence into it.
TEST(RescueFallbacks, TheReportEscapesControlBytesInNames) {
  HeadlessEditor h;
  h.start();
  Editor& ed = *h.ed;
  flushKeyQueue(ed);
  const std::string name =
      "title\x1b]0;pwned\x07\x9b"
      "2J\xc2\x9b\xffok\u00e9.txt";
  h.dir.write("sub/" + name, "x");
  bool ok = false;
  loadFile(ed, onlyFileIn(ed, "C:\\SUB\\"), ok);
  ASSERT_TRUE(ok);
  h.keys("y");
  h.runUntilIdle();
  testing::internal::CaptureStderr();
  emergencySave(ed);
  reportRescue(ed);
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_EQ(printed, "brimlock: saved " + h.dir.path() +
                         "/sub/title\\x1B]0;pwned\\x07\\x9B2J\\xC2\\x9B\\xFFok\u00e9.txt to " + h.dir.path() +
                         "/noname.sav\n");
  EXPECT_EQ(h.dir.read("noname.sav"), "yx");
}

// An integrity failure ends the process; its child writes the files the
// test then reads.
TEST_F(Rescue, AnIntegrityFailureSavesFirst) {
  h.dir.write("notes.txt", ORIGINAL);
  edit("notes.txt", "abc");
  EXPECT_EXIT(static_cast<void>(getLine(ed(), handleAt(30000))), testing::ExitedWithCode(EXIT_INTEGRITY_FAILURE),
              "internal text store failure: line handle outside the pool\nbrimlock: saved .*/notes.txt to "
              ".*/notes.txt.sav\n");
  EXPECT_EQ(h.dir.read("notes.txt.sav"), "abcfirst line\r\nsecond\r\n");
  EXPECT_EQ(h.dir.read("notes.txt"), ORIGINAL);
}

// The current text's links are broken: walking it fails again during the
// rescue. The other text is saved first; the broken one is reported cut
// short, its unfinished copy is left under its temporary name, never under
// a recovery name, and the failure does not come round again.
TEST_F(Rescue, AFailureDuringTheRescueEndsWithWhatWasSaved) {
  h.dir.write("good.txt", "good");
  edit("good.txt", "1");
  openBelow();
  h.dir.write("broken.txt", "a\r\nb\r\nc");
  edit("broken.txt", "2");
  const WindowSlot w = ed().window.currentWindow;
  const LineHandle second = nextLine(ed(), ed().window.topLine[w]);
  setNextLine(ed(), handleAt(30000), second);
  EXPECT_EXIT(
      {
        // Going to the end of the text walks into the broken link.
        h.keys("<Ctrl-End>");
        h.runUntilIdle();
      },
      testing::ExitedWithCode(EXIT_INTEGRITY_FAILURE),
      "failure: line handle outside the pool\nbrimlock: saved .*/good.txt to .*/good.txt.sav\nbrimlock: the copy "
      "of .*/broken.txt was cut short; what was written is in .*/\\.brimlock-partial-[A-Za-z0-9]{6}\n$");
  EXPECT_EQ(h.dir.read("good.txt.sav"), "1good");
  EXPECT_FALSE(h.dir.exists("broken.txt.sav"));
  std::vector<std::string> partial;
  for (const auto& entry : fs::directory_iterator(h.dir.path())) {
    const std::string name = entry.path().filename();
    if (name.rfind(".brimlock-partial-", 0) == 0) partial.push_back(name);
  }
  ASSERT_EQ(partial.size(), 1u);
  EXPECT_EQ(h.dir.read(partial[0]), "2a\r\nb");
  EXPECT_EQ(h.dir.read("broken.txt"), "a\r\nb\r\nc");
}

}  // namespace
}  // namespace brim::test
