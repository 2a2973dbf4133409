// Every command that writes a file holds off a repeated request to end for
// the whole write: when the hold is let go, the file is already complete.
// (The terminal machine's side, a second signal during a hold, is tested
// in tests/terminal and through the real binary in tests/e2e/signals.sh.)
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/editor.h"
#include "file/load.h"
#include "screen/key_queue.h"
#include "shell/emergency_save.h"
#include "shell/entry.h"
#include "shell/main_loop.h"
#include "support/harness.h"

namespace brim::test {
namespace {

// Takes a copy of one file each time the last hold is let go.
class HoldWatchingMachine : public HeadlessMachine {
 public:
  HoldWatchingMachine(const TempDir& dir, std::string watched)
      : HeadlessMachine(dir.path()), dir_(dir), watched_(std::move(watched)) {}
  void holdTermination() override { ++depth; }
  void releaseTermination() override {
    if (--depth == 0) seenAtRelease.push_back(dir_.exists(watched_) ? dir_.read(watched_) : "(none)");
  }
  int depth = 0;
  std::vector<std::string> seenAtRelease;

 private:
  const TempDir& dir_;
  std::string watched_;
};

TEST(WriteHold, EachWriteIsCompleteBeforeItsHoldIsLetGo) {
  std::string big;
  for (int i = 0; i < 2000; ++i) big += "line " + std::to_string(i) + "\r\n";
  const struct {
    const char* what;
    const char* keys;
    const char* watched;
    std::string expected;
  } cases[] = {
      {"save", "X<Ctrl-K>S", "notes.txt", "X" + big},
      {"write to another file", "X<Ctrl-K>Aother.txt<Enter>", "other.txt", "X" + big},
      {"block to a file", "<Ctrl-K>B<Down><Down><Ctrl-K>K<Ctrl-K>Wblock.txt<Enter>", "block.txt",
       "line 0\r\nline 1\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.write("notes.txt", big);
    HoldWatchingMachine m(dir, c.watched);
    Editor ed(m);
    takeCommandTail(ed, "NOTES.TXT");
    initialise(ed);
    flushKeyQueue(ed);
    bool ok = false;
    loadFile(ed, "NOTES.TXT", ok);
    ASSERT_TRUE(ok);
    for (BiosKey k : parseKeys(c.keys)) m.pushKey(k);
    for (int turn = 0; turn < 100000 && (runTurn(ed) || m.keysWaiting() > 0); ++turn) {
    }
    EXPECT_EQ(m.depth, 0);
    ASSERT_FALSE(m.seenAtRelease.empty());
    EXPECT_EQ(m.seenAtRelease.back(), c.expected);
    EXPECT_EQ(dir.read(c.watched), c.expected);
  }
  // The rescue holds too, from its first copy to its last.
  TempDir dir;
  dir.write("notes.txt", big);
  HoldWatchingMachine m(dir, "notes.txt.sav");
  Editor ed(m);
  initialise(ed);
  flushKeyQueue(ed);
  bool ok = false;
  loadFile(ed, "NOTES.TXT", ok);
  ASSERT_TRUE(ok);
  m.type("R");
  for (int turn = 0; turn < 100000 && (runTurn(ed) || m.keysWaiting() > 0); ++turn) {
  }
  emergencySave(ed);
  EXPECT_EQ(m.seenAtRelease, std::vector<std::string>{"R" + big});
}

}  // namespace
}  // namespace brim::test
