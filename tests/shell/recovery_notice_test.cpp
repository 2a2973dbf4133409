// Loading a file beside a recovery file newer than itself: the notice
// names the recovery file, once per run, and stays quiet otherwise.
#include "shell/recovery_notice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "file/file_commands.h"
#include "screen/key_queue.h"
#include "support/harness.h"

namespace brim::test {
namespace {

namespace fs = std::filesystem;

struct NoticeRun {
  HeadlessEditor h;
  std::vector<std::string> notices;  // the prompt row of each message shown

  NoticeRun() {
    h.dir.write("BRIMLOCK.MSG", "2045 Newer recovery file beside it:\r\n");
    h.machine->onStarved = [this](HeadlessMachine& m) {
      const std::string row = m.rowText(1);
      if (row.find("Press <Esc>") != std::string::npos) notices.push_back(row.substr(0, row.find_last_not_of(' ') + 1));
      m.pushKey({0x1B, 0x01});
    };
  }
  // The file read as the command line's file is.
  void read(const std::string& name) {
    h.start(name);
    readFile(*h.ed);
  }
  void age(const std::string& relative, int seconds) const {
    fs::last_write_time(h.dir.path() + "/" + relative,
                        fs::file_time_type::clock::now() - std::chrono::seconds(seconds));
  }
};

TEST(RecoveryNotice, ANewerRecoveryFileIsNamedOnce) {
  NoticeRun run;
  run.h.dir.write("notes.txt", "text");
  run.h.dir.write("notes.txt.sav", "rescued");
  run.h.dir.write("notes.txt.sv1", "rescued later");
  run.age("notes.txt", 60);
  run.age("notes.txt.sav", 30);
  run.age("notes.txt.sv1", 10);
  run.read("NOTES.TXT");
  EXPECT_EQ(run.notices, std::vector<std::string>{" Newer recovery file beside it: notes.txt.sv1 - Press <Esc>"});
  // Read again, into the same text: the user knows already.
  run.h.keys("<Ctrl-K>Rnotes.txt<Enter>");
  run.h.runUntilIdle();
  EXPECT_EQ(run.notices.size(), 1u);
  EXPECT_EQ(run.h.row(3).substr(0, 8), "texttext");
}

TEST(RecoveryNotice, NothingToSayStaysQuiet) {
  const struct {
    const char* what;
    std::vector<std::string> files;
    std::string older;  // aged past the file
  } cases[] = {
      {"no recovery file", {"notes.txt"}, ""},
      {"an older recovery file", {"notes.txt", "notes.txt.sav"}, "notes.txt.sav"},
      {"a recovery file of another name", {"notes.txt", "other.txt.sav"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NoticeRun run;
    for (const std::string& f : c.files) run.h.dir.write(f, "x");
    if (!c.older.empty()) run.age(c.older, 120);
    run.read("NOTES.TXT");
    EXPECT_EQ(run.notices, std::vector<std::string>{});
  }
}

// A file that is not there any more, with its rescued copy beside it; and a
// long name gives way from its start so that the row still ends with the
// key to press.
TEST(RecoveryNotice, AMissingFileOrALongName) {
  NoticeRun gone;
  // A file never made is spelled as typed, and so is its rescued copy.
  gone.h.dir.write("LOST.TXT.sav", "rescued");
  gone.read("LOST.TXT");
  EXPECT_EQ(gone.notices, std::vector<std::string>{" Newer recovery file beside it: LOST.TXT.sav - Press <Esc>"});

  NoticeRun longName;
  const std::string name = std::string(60, 'n') + ".txt";
  longName.h.dir.write(name, "x");
  longName.h.dir.write(name + ".sav", "rescued");
  longName.age(name, 60);
  longName.read(name);
  ASSERT_EQ(longName.notices.size(), 1u);
  const std::string& row = longName.notices[0];
  EXPECT_EQ(row.size(), 80u);
  EXPECT_EQ(row.substr(0, 35), " Newer recovery file beside it: ...");
  EXPECT_EQ(row.substr(row.size() - 23), "n.txt.sav - Press <Esc>");
}

}  // namespace
}  // namespace brim::test
