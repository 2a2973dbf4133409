#include "file/file_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fcntl.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "file/load.h"
#include "platform/char_case.h"
#include "screen/key_queue.h"
#include "shell/entry.h"
#include "shell/main_loop.h"
#include "support/harness.h"
#include "support/ordinary_user.h"
#include "support/state_setup.h"
#include "text/line_store.h"
#include "window/window_fixture.h"
#include "window/window_records.h"

namespace brim {
namespace {

using test::HeadlessEditor;
using test::layOutWindows;
using test::setText;

const std::string kModifiedQuestion = "<File has been modified.><Save?>:";
const std::string kNameQuestion = "<Save file><Name>:";

// A started editor without the start-up file answer in the key queue. Each
// time the editor waits for a key, the prompt row is recorded and the next
// scripted answer typed; with the answers used up, input ends (a question
// is then left as with Esc, a message as with Esc).
struct Session {
  HeadlessEditor h;
  Editor& ed;
  std::vector<std::string> seen;
  std::vector<std::string> answers;
  size_t next = 0;

  explicit Session(bool started = true) : h(), ed(*h.ed) {
    if (started) {
      h.start();
      flushKeyQueue(ed);
    }
    h.machine->onStarved = [this](HeadlessMachine& m) {
      seen.push_back(m.rowText(1));
      if (next < answers.size()) h.keys(answers[next++]);
    };
  }
  WindowState& ws() { return ed.window; }
  WindowSlot cw() { return ws().currentWindow; }
  const std::string& name() { return ws().fileName[cw()]; }
  bool modified() { return ws().modified[cw()] != 0; }
  bool aborted() { return ed.control.abortRequested != 0; }
  // The current window's text and name, as a loaded file would leave them.
  void text(const std::vector<std::string>& lines, const std::string& fileName, bool changed = true) {
    setText(ed, cw(), lines);
    setWindowFileName(ed, fileName);
    if (changed) markModified(ed, cw());
  }
  std::vector<std::string> lines(WindowSlot w) {
    LineHandle line = ws().topLine[w];
    while (prevLine(ed, line) != NO_LINE) line = prevLine(ed, line);
    std::vector<std::string> out;
    for (; line != NO_LINE; line = nextLine(ed, line)) out.push_back(getLine(ed, line));
    return out;
  }
  // How many waits showed this text on the prompt row.
  int count(const std::string& text) const {
    int n = 0;
    for (const auto& s : seen) n += s.find(text) != std::string::npos ? 1 : 0;
    return n;
  }
  size_t windows() {
    size_t n = 0;
    WindowSlot v = ws().firstWindow;
    do {
      ++n;
      v = ws().ringNext[v];
    } while (v != ws().firstWindow);
    return n;
  }
  // Whether the directory holds this name in any letter case.
  bool present(const std::string& name) const {
    for (const auto& e : std::filesystem::directory_iterator(h.dir.path())) {
      if (upperCase(e.path().filename().string()) == upperCase(name)) return true;
    }
    return false;
  }
  void readOnly(const std::string& relative) { ASSERT_EQ(chmod((h.dir.path() + "/" + relative).c_str(), 0444), 0); }
};

std::string trimmedRow(const std::string& row) { return row.substr(0, row.find_last_not_of(' ') + 1); }

TEST(ReadFile, AsksForTheNameAndReadsTheFileIntoAnUnnamedWindow) {
  Session s;
  s.h.dir.write("a.txt", "one\r\ntwo");
  s.answers = {"a.txt<Enter>"};
  readFile(s.ed);
  ASSERT_EQ(s.seen.size(), 1u);
  EXPECT_EQ(trimmedRow(s.seen[0]), "<Read file>:");
  EXPECT_EQ(s.name(), "C:\\a.txt");
  EXPECT_EQ(s.lines(s.cw()), (std::vector<std::string>{"one", "two"}));
  EXPECT_FALSE(s.modified());
  EXPECT_EQ(trimmedRow(s.h.row(1)), "");
}

TEST(ReadFile, EscNamesAnUnnamedWindowNonameAndMarksANamedOneModified) {
  {
    Session s;
    s.answers = {"<Esc>"};
    readFile(s.ed);
    EXPECT_EQ(s.name(), NONAME);
    EXPECT_FALSE(s.modified());
    EXPECT_EQ(s.lines(s.cw()), std::vector<std::string>{" "});
  }
  {
    Session s;
    s.text({"kept"}, "C:\\a.txt", false);
    s.answers = {"<Esc>"};
    readFile(s.ed);
    EXPECT_EQ(s.name(), "C:\\a.txt");
    EXPECT_TRUE(s.modified());
    EXPECT_EQ(s.lines(s.cw()), std::vector<std::string>{"kept"});
  }
}

TEST(SaveFile, NamedWindowIsSavedOverItsFileWhoseOldVersionBecomesTheBackup) {
  Session s;
  s.h.dir.write("a.txt", "old");
  s.text({"new", "text"}, "C:\\a.txt");
  saveFile(s.ed);
  EXPECT_TRUE(s.seen.empty());  // no question
  EXPECT_EQ(trimmedRow(s.h.row(1)), "<Save file><Name>:C:\\a.txt  [Standby 1...]");
  EXPECT_EQ(s.h.dir.read("a.txt"), "new\ntext");  // lines made here end with LF
  EXPECT_EQ(s.h.dir.read("a.bak"), "old");
  EXPECT_FALSE(s.modified());
  EXPECT_FALSE(s.aborted());
}

TEST(SaveFile, NonameAsksUntilAUsableNameIsGiven) {
  Session s;
  s.h.dir.write("b.txt", "keep");
  s.h.dir.write("r.txt", "read only");
  s.readOnly("r.txt");
  s.text({"x"}, NONAME);
  s.answers = {
      "<Enter>",       // empty: asked again
      "r.txt<Enter>",  // read-only: 2056, asked again
      "<Esc>",         // (the message)
      "b.txt<Enter>",  // exists: overwrite?
      "<Enter>",       // the default N: asked again
      "b.txt<Enter>",
      "yes<Enter>",  // judged by its first letter
  };
  saveFile(s.ed);
  ASSERT_EQ(s.seen.size(), 7u);
  for (size_t i : {0u, 1u, 3u, 5u}) EXPECT_EQ(trimmedRow(s.seen[i]), kNameQuestion) << i;
  EXPECT_NE(s.seen[2].find("2056"), std::string::npos) << s.seen[2];
  for (size_t i : {4u, 6u}) EXPECT_EQ(trimmedRow(s.seen[i]), "<Overwrite old C:\\b.txt?>:N") << i;
  EXPECT_EQ(s.name(), "C:\\b.txt");
  EXPECT_EQ(s.h.dir.read("b.txt"), "x");
  EXPECT_EQ(s.h.dir.read("b.bak"), "keep");
  EXPECT_EQ(s.h.dir.read("r.txt"), "read only");
  EXPECT_FALSE(s.modified());
  EXPECT_FALSE(s.aborted());
}

TEST(SaveFile, NewNameIsTakenWithoutAnOverwriteQuestion) {
  Session s;
  s.text({"fresh"}, NONAME);
  s.answers = {"c.txt<Enter>"};
  saveFile(s.ed);
  EXPECT_EQ(s.seen.size(), 1u);
  EXPECT_EQ(s.name(), "C:\\c.txt");
  EXPECT_EQ(s.h.dir.read("c.txt"), "fresh");
  EXPECT_FALSE(s.present("c.bak"));
  EXPECT_FALSE(s.modified());
}

TEST(SaveFile, EscAtEitherQuestionStopsWithNothingWritten) {
  for (const std::vector<std::string>& answers :
       {std::vector<std::string>{"<Esc>"}, std::vector<std::string>{"b.txt<Enter>", "<Esc>"}}) {
    Session s;
    s.h.dir.write("b.txt", "keep");
    s.text({"x"}, NONAME);
    s.answers = answers;
    saveFile(s.ed);
    EXPECT_TRUE(s.aborted());
    EXPECT_EQ(s.name(), NONAME);
    EXPECT_TRUE(s.modified());
    EXPECT_EQ(s.h.dir.read("b.txt"), "keep");
    EXPECT_FALSE(s.present("b.bak"));
  }
}

TEST(SaveFile, AFailedSaveLeavesTheTextModifiedAndANewNameTakenBack) {
  {
    Session s;
    s.text({"x"}, NONAME);
    s.answers = {"nodir\\x.txt<Enter>", "<Esc>"};
    saveFile(s.ed);
    EXPECT_EQ(s.count(kNameQuestion), 1);
    EXPECT_EQ(s.seen.size(), 2u);  // the question, then the failure's message
    EXPECT_EQ(s.name(), NONAME);
    EXPECT_TRUE(s.modified());
    EXPECT_TRUE(s.aborted());
  }
  {
    Session s;
    s.text({"x"}, "C:\\nodir\\x.txt");
    saveFile(s.ed);
    EXPECT_EQ(s.seen.size(), 1u);  // the message
    EXPECT_EQ(s.name(), "C:\\nodir\\x.txt");
    EXPECT_TRUE(s.modified());
    EXPECT_TRUE(s.aborted());
  }
}

// The editor's own message file, so that questions and messages show
// their real texts.
void useMessageFile(Session& s) {
  std::ifstream in(std::string(BRIM_SOURCE_DIR) + "/data/BRIMLOCK.MSG", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  s.h.dir.write("BRIMLOCK.MSG", text.str());
}

// Load a file by the name the user would type, and change its text.
void loadAndEdit(Session& s, const std::string& typed) {
  bool ok = false;
  loadFile(s.ed, typed, ok);
  ASSERT_TRUE(ok) << typed;
  EXPECT_EQ(s.lines(s.cw()), (std::vector<std::string>{"mine"})) << typed;
  setText(s.ed, s.cw(), {"edited"});
  markModified(s.ed, s.cw());
}

// Whatever another program creates or removes beside the file while it is
// open, and however that changes what its DOS name would reach now, the
// save goes to the file that was loaded, and nothing else is written.
TEST(SaveFile, GoesToTheLoadedFileWhateverAppearsOrGoesBesideIt) {
  const struct {
    std::string what, loaded, typed, before, after;
  } cases[] = {
      {"a copy beside it", "project notes.txt", "PROJEC~1.TXT", "", "project notes (copy).txt"},
      {"a sibling that sorts first", "long file name b.txt", "LONGFI~1.TXT", "", "long file name a.txt"},
      {"a case twin", "readme.md", "README.MD", "", "README.MD"},
      {"a directory beside its directory", "my project b/notes.txt", "MYPROJ~1\\NOTES.TXT", "",
       "my project a/notes.txt"},
      {"a sibling removed", "long file name b.txt", "LONGFI~2.TXT", "long file name a.txt", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    s.h.dir.write(c.loaded, "mine");
    if (!c.before.empty()) s.h.dir.write(c.before, "other");
    loadAndEdit(s, c.typed);
    if (!c.after.empty()) s.h.dir.write(c.after, "other");
    if (!c.before.empty()) std::filesystem::remove(s.h.dir.path() + "/" + c.before);
    saveFile(s.ed);
    EXPECT_TRUE(s.seen.empty());
    EXPECT_FALSE(s.modified());
    EXPECT_EQ(s.h.dir.read(c.loaded), "edited");
    if (!c.after.empty()) {
      EXPECT_EQ(s.h.dir.read(c.after), "other");
    }
    // The only other new entry is the backup, beside the loaded file.
    const std::string dir = std::filesystem::path(s.h.dir.path() + "/" + c.loaded).parent_path().string();
    int entries = 0, backups = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
      ++entries;
      if (e.path().extension() == ".bak") {
        ++backups;
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream held;
        held << in.rdbuf();
        EXPECT_EQ(held.str(), "mine");
      }
    }
    EXPECT_EQ(backups, 1);
    EXPECT_EQ(entries, (c.after.empty() || c.after.find('/') != std::string::npos ? 2 : 3));
  }
}

// Someone else changed or replaced the file since it was loaded: the save
// asks first, N by default. A file deleted meanwhile is simply made again,
// under its own host name.
TEST(SaveFile, AsksBeforeSavingOverAFileChangedOnDisk) {
  const std::string question = "<File changed on disk since it was loaded><Save anyway?>:N";
  const auto rewrite = [](Session& s) { s.h.dir.write("My Notes.txt", "theirs, a little longer"); };
  const auto replace = [](Session& s) {
    s.h.dir.write("elsewhere.tmp", "tHeIr");
    std::filesystem::rename(s.h.dir.path() + "/elsewhere.tmp", s.h.dir.path() + "/My Notes.txt");
  };
  const auto touch = [](Session& s) {
    s.h.dir.write("My Notes.txt", "tHeIr");
    const timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (s.h.dir.path() + "/My Notes.txt").c_str(), times, 0), 0);
  };
  const auto remove = [](Session& s) { std::filesystem::remove(s.h.dir.path() + "/My Notes.txt"); };
  const struct {
    std::string what;
    std::function<void(Session&)> change;
    std::vector<std::string> answers;
    bool asked, saved;
  } cases[] = {
      {"rewritten, answered with the default", rewrite, {"<Enter>"}, true, false},
      {"rewritten, answered no", rewrite, {"no<Enter>"}, true, false},
      {"rewritten, question left", rewrite, {"<Esc>"}, true, false},
      {"rewritten, answered yes", rewrite, {"y<Enter>"}, true, true},
      {"replaced by another file", replace, {"<Enter>"}, true, false},
      {"the same size, another time", touch, {"<Enter>"}, true, false},
      {"deleted", remove, {}, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    useMessageFile(s);
    s.h.dir.write("My Notes.txt", "mine");
    loadAndEdit(s, "MYNOTE~1.TXT");
    c.change(s);
    const std::string theirs = s.h.dir.exists("My Notes.txt") ? s.h.dir.read("My Notes.txt") : "";
    s.answers = c.answers;
    saveFile(s.ed);
    EXPECT_EQ(s.count(question), c.asked ? 1 : 0) << (s.seen.empty() ? "" : s.seen[0]);
    EXPECT_EQ(s.modified(), !c.saved);
    EXPECT_EQ(s.aborted(), !c.saved);
    if (c.saved) {
      EXPECT_EQ(s.h.dir.read("My Notes.txt"), "edited");
      EXPECT_EQ(trimmedRow(s.h.row(1)), "<Save file><Name>:C:\\MYNOTE~1.TXT  [Standby 1...]");
    } else {
      EXPECT_EQ(s.h.dir.read("My Notes.txt"), theirs);
      EXPECT_FALSE(s.present("mynote~1.bak"));
    }
    // Made again under its own name, never under its alias.
    EXPECT_FALSE(s.h.dir.exists("mynote~1.txt"));
  }
  // After a save the file as written is the one compared against: the
  // next save asks nothing.
  Session s;
  s.h.dir.write("a.txt", "old");
  s.text({"one"}, "C:\\A.TXT");
  saveFile(s.ed);
  s.text({"two"}, "C:\\A.TXT");
  markModified(s.ed, s.cw());
  saveFile(s.ed);
  EXPECT_TRUE(s.seen.empty());
  EXPECT_EQ(s.h.dir.read("a.txt"), "two");
}

// A file the user may read but not write (it has a write bit, for its
// group only): it loads, with a notice that it cannot be saved under its
// name, and Ctrl-K S reports access denied and changes nothing.
TEST(SaveFile, AFileTheUserMayNotWriteLoadsWithANoticeAndIsNeverSavedOver) {
  Session s;
  useMessageFile(s);
  s.h.dir.write("theirs.txt", "mine");
  ASSERT_EQ(chmod((s.h.dir.path() + "/theirs.txt").c_str(), 0464), 0);
  const test::OrdinaryUser user(s.h.dir.path());
  s.answers = {"<Esc>", "<Esc>"};
  loadAndEdit(s, "THEIRS.TXT");
  ASSERT_EQ(s.seen.size(), 1u);
  EXPECT_NE(s.seen[0].find("You may not write this file: it cannot be saved under its name"), std::string::npos)
      << s.seen[0];
  saveFile(s.ed);
  ASSERT_EQ(s.seen.size(), 2u);
  EXPECT_NE(s.seen[1].find("Access denied"), std::string::npos) << s.seen[1];
  EXPECT_EQ(s.h.dir.read("theirs.txt"), "mine");
  EXPECT_FALSE(s.present("theirs.bak"));
  EXPECT_TRUE(s.modified());
  EXPECT_TRUE(s.aborted());
}

TEST(WriteFile, WritesTheWholeTextUnderANewNameWhichTheWindowTakes) {
  const struct {
    std::vector<std::string> answers;
    bool written;
  } cases[] = {
      {{"new.txt<Enter>"}, true},
      {{"old.txt<Enter>", "<Enter>"}, false},  // overwrite? the default N
      {{"old.txt<Enter>", "x<Enter>"}, false},
      {{"old.txt<Enter>", "<Esc>"}, false},
      {{"old.txt<Enter>", "y<Enter>"}, true},
      {{"<Esc>"}, false},
      {{"<Enter>"}, false},
  };
  for (const auto& c : cases) {
    Session s;
    s.h.dir.write("old.txt", "previous");
    s.text({"first", "", "last"}, "C:\\a.txt");
    s.answers = c.answers;
    writeFile(s.ed);
    const std::string target = c.answers[0].rfind("old", 0) == 0 ? "old.txt" : "new.txt";
    EXPECT_NE(s.seen.at(0).find("<Write to file>:"), std::string::npos) << c.answers[0];
    if (c.written) {
      EXPECT_EQ(s.h.dir.read(target), "first\n\nlast") << c.answers[0];
      EXPECT_EQ(s.name(), "C:\\" + target);
      EXPECT_FALSE(s.modified());
    } else {
      EXPECT_EQ(s.h.dir.read("old.txt"), "previous") << c.answers.back();
      EXPECT_FALSE(s.present("new.txt"));
      EXPECT_EQ(s.name(), "C:\\a.txt");
      EXPECT_TRUE(s.modified());
    }
    // Writing under another name makes no backup.
    EXPECT_FALSE(s.present("old.bak"));
    EXPECT_FALSE(s.present("a.bak"));
  }
}

TEST(WriteFile, AFailedWriteStillNamesTheWindowButLeavesItModified) {
  Session s;
  s.text({"x"}, "C:\\a.txt");
  s.answers = {"nodir\\b.txt<Enter>", "<Esc>"};
  writeFile(s.ed);
  EXPECT_EQ(s.name(), "C:\\nodir\\b.txt");
  EXPECT_TRUE(s.modified());
}

TEST(CloseWindow, ModifiedQuestionRepeatsUntilYesOrNo) {
  const struct {
    std::vector<std::string> answers;
    int asked;
    bool closed;
    bool saved;
  } cases[] = {
      {{"x<Enter>", "x<Enter>", "n<Enter>"}, 3, true, false},
      {{"<BS><Enter>", "No<Enter>"}, 2, true, false},  // an empty answer asks again
      {{"<Enter>"}, 1, true, true},                    // the default Y saves first
      {{"x<Enter>", "<Esc>"}, 2, false, false},
  };
  for (const auto& c : cases) {
    Session s;
    s.h.dir.write("a.txt", "disk");
    s.text({"edited"}, "C:\\a.txt");
    s.answers = c.answers;
    closeWindow(s.ed);
    EXPECT_EQ(s.count(kModifiedQuestion), c.asked) << c.answers[0];
    EXPECT_EQ(s.h.dir.read("a.txt"), c.saved ? "edited" : "disk") << c.answers[0];
    if (c.closed) {
      // The only window stays with an empty text and no name, so the main
      // loop asks for the next file.
      EXPECT_EQ(s.name(), "") << c.answers[0];
      EXPECT_EQ(s.lines(s.cw()), std::vector<std::string>{" "});
      EXPECT_FALSE(s.modified());
    } else {
      EXPECT_EQ(s.name(), "C:\\a.txt");
      EXPECT_EQ(s.lines(s.cw()), std::vector<std::string>{"edited"});
      EXPECT_TRUE(s.aborted());
    }
  }
}

TEST(CloseWindow, AFailedSaveKeepsTheWindow) {
  Session s;
  const auto w = layOutWindows(s.ed, {12, 12});
  test::makeCurrent(s.ed, w[1]);
  s.text({"edited"}, "C:\\nodir\\a.txt");
  s.answers = {"y<Enter>", "<Esc>"};
  closeWindow(s.ed);
  EXPECT_EQ(s.windows(), 2u);
  EXPECT_EQ(s.cw(), w[1]);
  EXPECT_TRUE(s.modified());
}

TEST(CloseWindow, LinkedOrUnmodifiedWindowsCloseWithoutAQuestion) {
  Session s;
  const auto w = layOutWindows(s.ed, {8, 8, 8});
  test::makeCurrent(s.ed, w[0]);
  s.text({"shared"}, "C:\\a.txt");
  test::shareText(s.ed, w[0], w[1]);
  closeWindow(s.ed);  // linked: the text lives on in window w[1]
  EXPECT_EQ(s.windows(), 2u);
  EXPECT_EQ(s.ws().modified[w[1]], TRUE_FLAG);
  test::makeCurrent(s.ed, w[2]);
  closeWindow(s.ed);  // unmodified
  EXPECT_EQ(s.windows(), 1u);
  EXPECT_EQ(s.cw(), w[1]);
  EXPECT_TRUE(s.seen.empty());
}

TEST(ExitWindow, EndsTheEditorOnlyWhenTheLastWindowCloses) {
  {
    Session s;
    s.text({"x"}, "C:\\a.txt", false);
    exitWindow(s.ed);
    EXPECT_NE(s.ed.control.quitRequested, 0);
  }
  {
    Session s;
    layOutWindows(s.ed, {12, 12});
    exitWindow(s.ed);
    EXPECT_EQ(s.windows(), 1u);
    EXPECT_EQ(s.ed.control.quitRequested, 0);
  }
  {
    Session s;
    s.text({"x"}, "C:\\a.txt");
    s.answers = {"<Esc>"};
    exitWindow(s.ed);
    EXPECT_EQ(s.count(kModifiedQuestion), 1);
    EXPECT_EQ(s.ed.control.quitRequested, 0);
    EXPECT_EQ(s.name(), "C:\\a.txt");
  }
}

TEST(SaveAndExit, SavesThenEndsButAFailedSaveKeepsTheEditorRunning) {
  {
    Session s;
    s.text({"done"}, "C:\\a.txt");
    saveAndExit(s.ed);
    EXPECT_TRUE(s.seen.empty());  // saved, so closing asks nothing
    EXPECT_EQ(s.h.dir.read("a.txt"), "done");
    EXPECT_NE(s.ed.control.quitRequested, 0);
  }
  {
    Session s;
    s.text({"done"}, "C:\\nodir\\a.txt");
    saveAndExit(s.ed);
    EXPECT_EQ(s.seen.size(), 1u);  // the failure's message
    EXPECT_EQ(s.ed.control.quitRequested, 0);
    EXPECT_TRUE(s.modified());
    EXPECT_EQ(s.lines(s.cw()), std::vector<std::string>{"done"});
  }
}

TEST(SaveAndClose, SavesThenClosesWithoutAsking) {
  Session s;
  const auto w = layOutWindows(s.ed, {12, 12});
  test::makeCurrent(s.ed, w[1]);
  s.text({"done"}, "C:\\a.txt");
  saveAndClose(s.ed);
  EXPECT_TRUE(s.seen.empty());
  EXPECT_EQ(s.h.dir.read("a.txt"), "done");
  EXPECT_EQ(s.windows(), 1u);
  EXPECT_EQ(s.cw(), w[0]);
}

TEST(JoinWindow, NamedWindowTakesItsTextAfterTheAbandonQuestion) {
  const struct {
    std::vector<std::string> answers;
    bool modified;  // the current window's own text
    bool joined;
  } cases[] = {
      {{"1<Enter>"}, false, true},
      {{"1<Enter>", "y<Enter>"}, true, true},
      {{"1<Enter>", "<Enter>"}, true, false},  // the default N
      {{"1<Enter>", "<Esc>"}, true, false},
      {{"0<Enter>"}, false, false},
      {{"3<Enter>"}, true, false},  // no such window: silently nothing
      {{"<Enter>"}, false, false},
      {{"<Esc>"}, false, false},
  };
  for (const auto& c : cases) {
    Session s;
    const auto w = layOutWindows(s.ed, {12, 12});
    setText(s.ed, w[0], {"theirs"});
    test::makeCurrent(s.ed, w[1]);
    s.text({"mine"}, "C:\\mine.txt", c.modified);
    s.answers = c.answers;
    joinWindow(s.ed);
    EXPECT_NE(s.seen.at(0).find("<Join to which window>:"), std::string::npos);
    EXPECT_EQ(s.count("<Abandon modified file in current window?>:N"), c.modified && c.answers[0] == "1<Enter>" ? 1 : 0)
        << c.answers[0];
    EXPECT_EQ(s.lines(w[1]), std::vector<std::string>{c.joined ? "theirs" : "mine"}) << c.answers.back();
    EXPECT_EQ(s.ws().textId[w[1]] == s.ws().textId[w[0]], c.joined);
    EXPECT_EQ(s.count("2060"), 0);
  }
}

TEST(CreateWindow, OpensBelowWithTheAnsweredOrHalfTheRows) {
  const struct {
    std::vector<int> layout;
    std::string answer;
    int rows;  // of the new window; 0: none
  } cases[] = {
      {{24}, "<Enter>", 12},  {{24}, "0<Enter>", 12},   {{24}, "5<Enter>", 5},
      {{24}, "x<Enter>", 12}, {{24}, "2<Enter>", 0},    {{24}, "22<Enter>", 0},
      {{24}, "<Esc>", 0},     {{20, 4}, "<Enter>", 10}, {{24}, "99999<Enter>", 12},  // out of range: the default
  };
  for (const auto& c : cases) {
    Session s;
    const auto w = layOutWindows(s.ed, c.layout);
    test::makeCurrent(s.ed, w[0]);
    s.text({"x"}, "C:\\a.txt", false);
    s.answers = {c.answer, "<Esc>"};
    createWindow(s.ed);
    EXPECT_NE(s.seen.at(0).find("<Create><How many lines>:"), std::string::npos);
    if (c.rows == 0) {
      EXPECT_EQ(s.windows(), c.layout.size()) << c.answer;
      EXPECT_EQ(s.cw(), w[0]);
      EXPECT_EQ(s.count("2022"), c.answer == "<Esc>" ? 0 : 1) << c.answer;
      continue;
    }
    EXPECT_EQ(s.windows(), c.layout.size() + 1) << c.answer;
    const WindowSlot added = s.ws().ringNext[w[0]];
    EXPECT_EQ(s.cw(), added) << c.answer;
    EXPECT_EQ(s.ws().bottomRow[added] - s.ws().topRow[added] + 1, c.rows) << c.answer;
    EXPECT_EQ(s.name(), "");
  }
}

// The whole loop: the file named on the command line arrives through the
// file question; closing the only window asks for the next file; leaving
// the last one ends the loop.
TEST(MainLoop, FileQuestionForEveryWindowWithoutAName) {
  Session s(false);
  s.h.dir.write("notes.txt", "hello\r\n");
  s.answers = {"<Ctrl-K>q", "<Esc>", "<Ctrl-O>o<Enter>", "b.txt<Enter>", "<Ctrl-K>e", "<Ctrl-K>e"};
  takeCommandTail(s.ed, "notes.txt");
  runEditor(s.ed);
  EXPECT_NE(s.ed.control.quitRequested, 0);
  EXPECT_EQ(s.next, s.answers.size());
  // Idle with the file; the question after closing; idle with NONAME; the
  // new window's question; idle twice.
  ASSERT_EQ(s.seen.size(), 6u);
  EXPECT_EQ(trimmedRow(s.seen[1]), "<Read file>:");
  EXPECT_EQ(trimmedRow(s.seen[3]), "<Read file>:");
  EXPECT_EQ(s.count("<Read file>:"), 2);
}

TEST(MainLoop, TheFirstWindowShowsTheFileFromTheCommandLine) {
  Session s(false);
  s.h.dir.write("notes.txt", "hello\r\nworld");
  takeCommandTail(s.ed, "notes.txt /7");
  runEditor(s.ed);  // returns when input ends
  EXPECT_EQ(s.name(), "C:\\NOTES.TXT");
  EXPECT_EQ(s.lines(s.cw()), (std::vector<std::string>{"hello", "world"}));
  EXPECT_EQ(s.seen.size(), 1u);  // no question waited for an answer
}

TEST(MainLoop, ClosedInputEndsTheFileQuestion) {
  Session s(false);
  s.h.dir.write("r.txt", "read only");
  s.readOnly("r.txt");
  takeCommandTail(s.ed, "r.txt");  // refused with 2056
  runEditor(s.ed);
  // The message, then the idle wait that found input gone: the question
  // was not asked again, and the loop has returned.
  ASSERT_EQ(s.seen.size(), 2u);
  EXPECT_NE(s.seen[0].find("2056"), std::string::npos) << s.seen[0];
  EXPECT_EQ(s.name(), "");
  EXPECT_EQ(s.ed.control.quitRequested, 0);
}

}  // namespace
}  // namespace brim
