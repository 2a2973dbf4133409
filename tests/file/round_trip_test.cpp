// The round trip over real files: text files of this machine, from
// /usr/share/doc and /usr/include, are read with the loader and written to
// a new name with the writer, and must come back byte for byte.
//
// Files the editor cannot hold are left out: more than 5,460 lines, a line
// over 255 characters, trailing blanks (they are not written), NUL bytes,
// and a Ctrl-Z (it ends a text file). Every other file goes through in a
// UTF-8 locale or a plain one by turns. The run stops after a few thousand
// files or some seconds, so that it suits every build.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/editor.h"
#include "file/load.h"
#include "file/save.h"
#include "platform/dos_files.h"
#include "platform/headless_machine.h"
#include "screen/key_queue.h"
#include "shell/entry.h"
#include "shell/main_loop.h"
#include "support/harness.h"
#include "text/line_store.h"
#include "window/window_commands.h"
#include "window/window_records.h"

namespace brim::test {
namespace {

namespace fs = std::filesystem;

// BRIM_ROUND_TRIP_FILES=n raises (or lowers) the file count, and lifts
// the time limit, for a full run by hand.
constexpr size_t MAX_FILES = 2000;
constexpr auto MAX_TIME = std::chrono::seconds(20);
constexpr size_t MAX_LINES = 5460;

// Why a file was left out, or "" when the editor can hold it.
std::string exclusion(const std::string& bytes) {
  if (bytes.find('\0') != std::string::npos) return "NUL bytes";
  if (bytes.find('\x1A') != std::string::npos) return "a Ctrl-Z, which ends a text file";
  size_t lines = 1;
  size_t start = 0;
  for (;;) {
    const size_t end = bytes.find('\n', start);
    std::string line = bytes.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (end != std::string::npos && !line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > 255) return "a line over 255 characters";
    if (!line.empty() && line.back() == ' ') return "trailing blanks";
    if (end == std::string::npos) break;
    ++lines;
    start = end + 1;
  }
  if (lines > MAX_LINES) return "more than 5,460 lines";
  return "";
}

// A host path as a DOS name on a drive C: over "/"; "" when a component
// cannot be typed as it is.
std::string dosNameOf(const DosFiles& dos, const std::string& hostPath) {
  std::string name = "C:";
  for (const auto& part : fs::path(hostPath).relative_path()) {
    const std::string p = part.string();
    if (p.find('\\') != std::string::npos) return "";
    name += "\\" + p;
  }
  return dos.hostPathOf(name) == hostPath ? name : "";
}

// Regular files below root, in name order.
std::vector<std::string> filesBelow(const std::string& root) {
  std::vector<std::string> out;
  std::error_code ec;
  fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
  for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    std::error_code kind;
    if (it->is_regular_file(kind) && !it->is_symlink(kind)) out.push_back(it->path().string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::string readHost(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(RoundTrip, RealTextFilesComeBackByteForByte) {
  // One list from each tree, taken in turns, so a stopped run still covers both.
  const std::vector<std::string> doc = filesBelow("/usr/share/doc");
  const std::vector<std::string> include = filesBelow("/usr/include");
  std::vector<std::string> files;
  for (size_t i = 0; i < std::max(doc.size(), include.size()); ++i) {
    if (i < doc.size()) files.push_back(doc[i]);
    if (i < include.size()) files.push_back(include[i]);
  }
  if (files.empty()) GTEST_SKIP() << "no files under /usr/share/doc or /usr/include";

  TempDir out;
  HeadlessMachine machine("/");
  Editor ed(machine);
  takeCommandTail(ed, "");
  initialise(ed);
  ASSERT_EQ(ed.shell.initFailed, 0);
  flushKeyQueue(ed);
  int messages = 0;
  machine.onStarved = [&messages](HeadlessMachine& m) {
    ++messages;
    m.pushKey({0x1B, 0x01});
  };
  const std::string target = dosNameOf(machine.dos(), out.path() + "/out.txt");
  ASSERT_FALSE(target.empty()) << out.path();

  size_t maxFiles = MAX_FILES;
  auto maxTime = std::chrono::steady_clock::duration(MAX_TIME);
  if (const char* wanted = std::getenv("BRIM_ROUND_TRIP_FILES")) {
    maxFiles = std::strtoul(wanted, nullptr, 10);
    maxTime = std::chrono::hours(24);
  }
  const auto started = std::chrono::steady_clock::now();
  std::map<std::string, size_t> skipped;
  size_t covered = 0, looked = 0;
  std::vector<std::string> differing;
  for (const std::string& path : files) {
    if (covered >= maxFiles || std::chrono::steady_clock::now() - started > maxTime) break;
    ++looked;
    const std::string bytes = readHost(path);
    std::string why = exclusion(bytes);
    const std::string name = why.empty() ? dosNameOf(machine.dos(), path) : "";
    if (why.empty() && name.empty()) why = "a name that cannot be typed";
    if (!why.empty()) {
      ++skipped[why];
      continue;
    }

    // Every other file in a UTF-8 locale, where UTF-8 files are converted
    // on the way in and out.
    machine.settings().utf8Locale = covered % 2 == 0;
    emptyWindow(ed, ed.window.currentWindow);
    messages = 0;
    bool ok = false;
    loadFile(ed, name, ok);
    if (!ok || ed.window.fileName[ed.window.currentWindow] == "NONAME") {
      // The line pool (its reserve for windows) or the text memory ran out
      // first: only big files may do that.
      EXPECT_GT(bytes.size(), 64000u) << path << " stopped loading";
      ++skipped["too big for the text store"];
      continue;
    }
    LineHandle first = ed.window.topLine[ed.window.currentWindow];
    while (prevLine(ed, first) != NO_LINE) first = prevLine(ed, first);
    writeLines(ed, target, first, NO_LINE, ok);
    ASSERT_TRUE(ok) << path;
    // Only the notice for UTF-8 kept as bytes may come.
    EXPECT_LE(messages, ed.window.encoding[ed.window.currentWindow] == TEXT_UTF8_BYTES ? 1 : 0) << path;
    ++covered;
    if (readHost(out.path() + "/out.txt") != bytes && differing.size() < 10) differing.push_back(path);
  }
  for (const auto& path : differing) ADD_FAILURE() << "differs after the round trip: " << path;

  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("[ round trip ] %zu files byte-identical of %zu looked at (%zu found), %.1f s\n", covered, looked,
              files.size(), seconds);
  for (const auto& [why, count] : skipped) std::printf("[ round trip ]   left out, %s: %zu\n", why.c_str(), count);
  EXPECT_GT(covered, 0u);
}

}  // namespace
}  // namespace brim::test
