#include "file/file_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/char_case.h"
#include "screen/key_queue.h"
#include "shell/entry.h"
#include "shell/main_loop.h"
#include "support/harness.h"
#include "text/line_store.h"
#include "window/window_fixture.h"
#include "window/window_records.h"

namespace brim {
namespace {

using test::HeadlessEditor;
using test::layOutWindows;
using test::setText;
using test::slot;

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
  const std::string& name() { return ws().fileName[slot(cw())]; }
  bool modified() { return ws().modified[slot(cw())] != 0; }
  bool aborted() { return ed.shell.control.abortRequested != 0; }
  // The current window's text and name, as a loaded file would leave them.
  void text(const std::vector<std::string>& lines, const std::string& fileName, bool changed = true) {
    setText(ed, cw(), lines);
    setWindowFileName(ed, fileName);
    if (changed) markModified(ed, cw());
  }
  std::vector<std::string> lines(WindowSlot w) {
    LineHandle h = ws().topLine[slot(w)];
    while (prevLine(ed, h) != NO_LINE) h = prevLine(ed, h);
    std::vector<std::string> out;
    for (; h != NO_LINE; h = nextLine(ed, h)) out.push_back(getLine(ed, h));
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
      v = ws().ringNext[slot(v)];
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
  void readOnly(const std::string& relative) {
    ASSERT_EQ(chmod((h.dir.path() + "/" + relative).c_str(), 0444), 0);
  }
};

std::string trimmedRow(const std::string& row) { return row.substr(0, row.find_last_not_of(' ') + 1); }

TEST(ReadFile, AsksForTheNameAndReadsTheFileIntoAnUnnamedWindow) {
  Session s;
  s.h.dir.write("a.txt", "one\r\ntwo");
  s.answers = {"a.txt<Enter>"};
  readFile(s.ed);
  ASSERT_EQ(s.seen.size(), 1u);
  EXPECT_EQ(trimmedRow(s.seen[0]), "<Read file>:");
  EXPECT_EQ(s.name(), "C:\\A.TXT");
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
    s.text({"kept"}, "C:\\A.TXT", false);
    s.answers = {"<Esc>"};
    readFile(s.ed);
    EXPECT_EQ(s.name(), "C:\\A.TXT");
    EXPECT_TRUE(s.modified());
    EXPECT_EQ(s.lines(s.cw()), std::vector<std::string>{"kept"});
  }
}

TEST(SaveFile, NamedWindowIsSavedOverItsFileWhoseOldVersionBecomesTheBackup) {
  Session s;
  s.h.dir.write("a.txt", "old");
  s.text({"new", "text"}, "C:\\A.TXT");
  saveFile(s.ed);
  EXPECT_TRUE(s.seen.empty());  // no question
  EXPECT_EQ(trimmedRow(s.h.row(1)), "<Save file><Name>:C:\\A.TXT  [Standby 1...]");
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
      "<Enter>",        // empty: asked again
      "r.txt<Enter>",   // read-only: 2056, asked again
      "<Esc>",          // (the message)
      "b.txt<Enter>",   // exists: overwrite?
      "<Enter>",        // the default N: asked again
      "b.txt<Enter>",
      "yes<Enter>",     // judged by its first letter
  };
  saveFile(s.ed);
  ASSERT_EQ(s.seen.size(), 7u);
  for (size_t i : {0u, 1u, 3u, 5u}) EXPECT_EQ(trimmedRow(s.seen[i]), kNameQuestion) << i;
  EXPECT_NE(s.seen[2].find("2056"), std::string::npos) << s.seen[2];
  for (size_t i : {4u, 6u}) EXPECT_EQ(trimmedRow(s.seen[i]), "<Overwrite old C:\\B.TXT?>:N") << i;
  EXPECT_EQ(s.name(), "C:\\B.TXT");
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
  EXPECT_EQ(s.name(), "C:\\C.TXT");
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
    s.text({"x"}, "C:\\NODIR\\X.TXT");
    saveFile(s.ed);
    EXPECT_EQ(s.seen.size(), 1u);  // the message
    EXPECT_EQ(s.name(), "C:\\NODIR\\X.TXT");
    EXPECT_TRUE(s.modified());
    EXPECT_TRUE(s.aborted());
  }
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
    s.text({"first", "", "last"}, "C:\\A.TXT");
    s.answers = c.answers;
    writeFile(s.ed);
    const std::string target = c.answers[0].rfind("old", 0) == 0 ? "old.txt" : "new.txt";
    EXPECT_NE(s.seen.at(0).find("<Write to file>:"), std::string::npos) << c.answers[0];
    if (c.written) {
      EXPECT_EQ(s.h.dir.read(target), "first\n\nlast") << c.answers[0];
      EXPECT_EQ(s.name(), "C:\\" + upperCase(target));
      EXPECT_FALSE(s.modified());
    } else {
      EXPECT_EQ(s.h.dir.read("old.txt"), "previous") << c.answers.back();
      EXPECT_FALSE(s.present("new.txt"));
      EXPECT_EQ(s.name(), "C:\\A.TXT");
      EXPECT_TRUE(s.modified());
    }
    // Writing under another name makes no backup.
    EXPECT_FALSE(s.present("old.bak"));
    EXPECT_FALSE(s.present("a.bak"));
  }
}

TEST(WriteFile, AFailedWriteStillNamesTheWindowButLeavesItModified) {
  Session s;
  s.text({"x"}, "C:\\A.TXT");
  s.answers = {"nodir\\b.txt<Enter>", "<Esc>"};
  writeFile(s.ed);
  EXPECT_EQ(s.name(), "C:\\NODIR\\B.TXT");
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
    s.text({"edited"}, "C:\\A.TXT");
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
      EXPECT_EQ(s.name(), "C:\\A.TXT");
      EXPECT_EQ(s.lines(s.cw()), std::vector<std::string>{"edited"});
      EXPECT_TRUE(s.aborted());
    }
  }
}

TEST(CloseWindow, AFailedSaveKeepsTheWindow) {
  Session s;
  const auto w = layOutWindows(s.ed, {12, 12});
  s.ws().currentWindow = w[1];
  s.text({"edited"}, "C:\\NODIR\\A.TXT");
  s.answers = {"y<Enter>", "<Esc>"};
  closeWindow(s.ed);
  EXPECT_EQ(s.windows(), 2u);
  EXPECT_EQ(s.cw(), w[1]);
  EXPECT_TRUE(s.modified());
}

TEST(CloseWindow, LinkedOrUnmodifiedWindowsCloseWithoutAQuestion) {
  Session s;
  const auto w = layOutWindows(s.ed, {8, 8, 8});
  s.ws().currentWindow = w[0];
  s.text({"shared"}, "C:\\A.TXT");
  test::shareText(s.ed, w[0], w[1]);
  closeWindow(s.ed);  // linked: the text lives on in window w[1]
  EXPECT_EQ(s.windows(), 2u);
  EXPECT_EQ(s.ws().modified[slot(w[1])], TRUE_FLAG);
  s.ws().currentWindow = w[2];
  closeWindow(s.ed);  // unmodified
  EXPECT_EQ(s.windows(), 1u);
  EXPECT_EQ(s.cw(), w[1]);
  EXPECT_TRUE(s.seen.empty());
}

TEST(ExitWindow, EndsTheEditorOnlyWhenTheLastWindowCloses) {
  {
    Session s;
    s.text({"x"}, "C:\\A.TXT", false);
    exitWindow(s.ed);
    EXPECT_NE(s.ed.shell.control.quitRequested, 0);
  }
  {
    Session s;
    layOutWindows(s.ed, {12, 12});
    exitWindow(s.ed);
    EXPECT_EQ(s.windows(), 1u);
    EXPECT_EQ(s.ed.shell.control.quitRequested, 0);
  }
  {
    Session s;
    s.text({"x"}, "C:\\A.TXT");
    s.answers = {"<Esc>"};
    exitWindow(s.ed);
    EXPECT_EQ(s.count(kModifiedQuestion), 1);
    EXPECT_EQ(s.ed.shell.control.quitRequested, 0);
    EXPECT_EQ(s.name(), "C:\\A.TXT");
  }
}

TEST(SaveAndExit, SavesThenEndsButAFailedSaveKeepsTheEditorRunning) {
  {
    Session s;
    s.text({"done"}, "C:\\A.TXT");
    saveAndExit(s.ed);
    EXPECT_TRUE(s.seen.empty());  // saved, so closing asks nothing
    EXPECT_EQ(s.h.dir.read("a.txt"), "done");
    EXPECT_NE(s.ed.shell.control.quitRequested, 0);
  }
  {
    Session s;
    s.text({"done"}, "C:\\NODIR\\A.TXT");
    saveAndExit(s.ed);
    EXPECT_EQ(s.seen.size(), 1u);  // the failure's message
    EXPECT_EQ(s.ed.shell.control.quitRequested, 0);
    EXPECT_TRUE(s.modified());
    EXPECT_EQ(s.lines(s.cw()), std::vector<std::string>{"done"});
  }
}

TEST(SaveAndClose, SavesThenClosesWithoutAsking) {
  Session s;
  const auto w = layOutWindows(s.ed, {12, 12});
  s.ws().currentWindow = w[1];
  s.text({"done"}, "C:\\A.TXT");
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
    s.ws().currentWindow = w[1];
    s.text({"mine"}, "C:\\MINE.TXT", c.modified);
    s.answers = c.answers;
    joinWindow(s.ed);
    EXPECT_NE(s.seen.at(0).find("<Join to which window>:"), std::string::npos);
    EXPECT_EQ(s.count("<Abandon modified file in current window?>:N"), c.modified && c.answers[0] == "1<Enter>" ? 1 : 0)
        << c.answers[0];
    EXPECT_EQ(s.lines(w[1]), std::vector<std::string>{c.joined ? "theirs" : "mine"}) << c.answers.back();
    EXPECT_EQ(s.ws().textId[slot(w[1])] == s.ws().textId[slot(w[0])], c.joined);
    EXPECT_EQ(s.count("2060"), 0);
  }
}

TEST(CreateWindow, OpensBelowWithTheAnsweredOrHalfTheRows) {
  const struct {
    std::vector<int> layout;
    std::string answer;
    int rows;  // of the new window; 0: none
  } cases[] = {
      {{24}, "<Enter>", 12}, {{24}, "0<Enter>", 12}, {{24}, "5<Enter>", 5},      {{24}, "x<Enter>", 12},
      {{24}, "2<Enter>", 0}, {{24}, "22<Enter>", 0}, {{24}, "<Esc>", 0},         {{20, 4}, "<Enter>", 10},
      {{24}, "99999<Enter>", 12},  // out of range: the default
  };
  for (const auto& c : cases) {
    Session s;
    const auto w = layOutWindows(s.ed, c.layout);
    s.ws().currentWindow = w[0];
    s.text({"x"}, "C:\\A.TXT", false);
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
    const WindowSlot added = s.ws().ringNext[slot(w[0])];
    EXPECT_EQ(s.cw(), added) << c.answer;
    EXPECT_EQ(s.ws().bottomRow[slot(added)] - s.ws().topRow[slot(added)] + 1, c.rows) << c.answer;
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
  EXPECT_NE(s.ed.shell.control.quitRequested, 0);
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
  EXPECT_EQ(s.ed.shell.control.quitRequested, 0);
}

}  // namespace
}  // namespace brim
