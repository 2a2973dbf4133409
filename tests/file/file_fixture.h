// A started editor over a temporary drive C: for the loader and the writer:
// files written and read back byte for byte, the current window's text as
// strings, and the numbers of the messages shown (each answered with Esc).
#pragma once

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/editor.h"
#include "file/load.h"
#include "file/save.h"
#include "screen/key_queue.h"
#include "support/harness.h"
#include "text/line_store.h"
#include "window/window_records.h"

namespace brim::test {

// Every message the loader and the writer may show; each text names its
// number so a test can tell which one came.
inline std::string numberedMessages() {
  std::string file;
  for (int n : {7,    51,   53,   61,   67,   70,   75,   76,   2026, 2035, 2037, 2038,
                2040, 2041, 2042, 2043, 2044, 2048, 2049, 2050, 2051, 2056, 2061}) {
    std::string number = std::to_string(n);
    file += std::string(4 - number.size(), ' ') + number + " M" + number + "\r\n";
  }
  return file;
}

// A tmpfs mounted over a directory for one test, unmounted however the
// test ends. Mounting needs the superuser; mounted tells whether it worked.
struct SmallDisk {
  SmallDisk(const std::string& dir, const char* options) : path(dir) {
    std::filesystem::create_directories(dir);
    mounted = mount("tmpfs", dir.c_str(), "tmpfs", 0, options) == 0;
  }
  ~SmallDisk() {
    if (mounted) umount2(path.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  std::string path;
  bool mounted = false;
};

// One editor; its constructor starts it with the command tail given.
class FileSession {
 public:
  explicit FileSession(const std::string& commandTail = "", HeadlessSettings settings = {}) : h(settings) {
    h.dir.write("BRIMLOCK.MSG", numberedMessages());
    h.start(commandTail);
    EXPECT_EQ(h.ed->shell.initFailed, 0);
    // Start-up queues the (empty) command-line name for the main loop;
    // these tests call the loader and the writer themselves.
    flushKeyQueue(*h.ed);
    h.machine->onStarved = [this](HeadlessMachine& m) {
      const std::string row = m.rowText(1);
      const size_t mark = row.find(" M");
      if (mark != std::string::npos) shownNumbers.push_back(std::stoi(row.substr(mark + 2)));
      m.pushKey({0x1B, 0x01});
    };
  }

  Editor& ed() { return *h.ed; }
  WindowState& ws() { return h.ed->window; }
  WindowSlot cw() { return h.ed->window.currentWindow; }
  size_t cs() { return static_cast<size_t>(h.ed->window.currentWindow); }
  std::string host(const std::string& rel) const { return h.dir.path() + "/" + rel; }

  bool load(const std::string& name) {
    bool ok = false;
    loadFile(ed(), name, ok);
    return ok;
  }

  // The first line of the current window's text.
  LineHandle firstLine() {
    LineHandle l = ws().topLine[cs()];
    while (prevLine(ed(), l) != NO_LINE) l = prevLine(ed(), l);
    return l;
  }

  // The current window's text; a line of one blank (an empty line) as "".
  std::vector<std::string> lines() {
    std::vector<std::string> out;
    for (LineHandle l = firstLine(); l != NO_LINE; l = nextLine(ed(), l)) {
      const std::string text = getLine(ed(), l);
      out.push_back(text == " " ? "" : text);
    }
    return out;
  }

  // Which lines end soft ('s') or hard ('h'), in order.
  std::string ends() {
    std::string out;
    for (LineHandle l = firstLine(); l != NO_LINE; l = nextLine(ed(), l))
      out += (lineFlags(ed(), l) & LineFlag::softEnd) ? 's' : 'h';
    return out;
  }

  // Replace the current window's one-line text by these lines.
  std::vector<LineHandle> setLines(const std::vector<std::string>& text) {
    std::vector<LineHandle> handles;
    LineHandle prev = NO_LINE;
    for (size_t i = 0; i < text.size(); ++i) {
      const LineHandle l = i == 0 ? firstLine() : allocLine(ed(), 1);
      EXPECT_NE(l, NO_LINE);
      putLine(ed(), text[i].empty() ? " " : text[i], l);
      setPrevLine(ed(), prev, l);
      setNextLine(ed(), NO_LINE, l);
      if (prev != NO_LINE) setNextLine(ed(), l, prev);
      handles.push_back(l);
      prev = l;
    }
    return handles;
  }

  // Save the current window's text over its file as the save command
  // does, backup included.
  bool save() {
    bool ok = false;
    saveText(ed(), cw(), ok);
    return ok;
  }

  mode_t modeOf(const std::string& rel) const {
    struct stat st {};
    return stat(host(rel).c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  }

  HeadlessEditor h;
  std::vector<int> shownNumbers;
};

class FileFixture : public ::testing::Test, public FileSession {};

}  // namespace brim::test
