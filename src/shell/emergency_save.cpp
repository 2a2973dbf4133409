#include "shell/emergency_save.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/editor.h"
#include "file/text_encoding.h"
#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "platform/recovery_files.h"
#include "platform/terminal_safe_text.h"
#include "screen/file_names.h"
#include "text/line_store.h"
#include "window/window_state.h"

namespace brim {
namespace {

// Enough for the names and the line being written.
constexpr size_t RESERVE_BYTES = 64 * 1024;
// What a text without a usable name of its own is saved as.
constexpr const char* SHORT_NAME = "noname";

// Collects what goes out until it is flushed; the first failure is kept and
// later writes do nothing.
struct Output {
  RecoveryFile& file;
  std::string buffer;
  int error = 0;

  void flush() {
    if (error == 0) error = file.write(buffer.data(), buffer.size());
    buffer.clear();
  }
  void add(const std::string& bytes) { buffer += bytes; }
  bool ok() const { return error == 0; }
};

// The text's lines from its first, as saving would write them: trailing
// blanks dropped (a blank line is written empty), in the text's encoding,
// each line's own line end between lines. Links are followed at most once per handle, so broken
// ones cannot loop; a handle outside the store ends the program through the
// store's own check, so each line is on disk before the next is looked at.
void writeTextOf(Editor& ed, WindowSlot w, Output& out) {
  const WindowState& ws = ed.window;
  const int16_t encoding = ws.encoding[w];
  const int steps = maxLineIndex(ed) + 1;
  LineHandle h = ws.topLine[w];
  for (int i = 0; i < steps && prevLine(ed, h) != NO_LINE; ++i) h = prevLine(ed, h);
  LineHandle before = NO_LINE;
  for (int i = 0; i < steps && h != NO_LINE && out.ok(); ++i) {
    if (before != NO_LINE) out.add(std::string(lineEndOf(ed, before)));
    std::string text = getLine(ed, h);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    out.add(fileBytesOfLine(text, encoding));
    before = h;
    out.flush();
    h = nextLine(ed, h);
  }
}

std::string reasonFor(int error) {
  if (error == EEXIST) return "every recovery name is taken";
  if (diskFullError(error)) return "disk full";
  return std::strerror(error);
}

// A control byte in a recovery name would be an escape sequence in every
// listing of its directory.
bool plainName(const std::string& name) {
  return std::none_of(name.begin(), name.end(), [](char c) {
    const auto b = static_cast<uint8_t>(c);
    return b < 0x20 || b == 0x7F;
  });
}

void splitHostPath(const std::string& path, std::string& dir, std::string& name) {
  const size_t slash = path.rfind('/');
  dir = slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
  name = slash == std::string::npos ? path : path.substr(slash + 1);
}

// The host directory a DOS directory ("C:\WORK\") stands for.
std::string hostDirOf(Editor& ed, const std::string& dosDir) {
  std::string dir, name;
  splitHostPath(ed.machine.dos().hostPathOf(dosDir + NONAME), dir, name);
  return dir;
}

// Where a text's copy may go and under which name: beside its file under
// the file's own name, then in the current directory, $HOME and /tmp under
// that name or, where it cannot be used, the short one.
struct Plan {
  std::string what;     // the text, as the report names it
  std::string base;     // its own recovery name without the extension, or empty
  std::string fileDir;  // its file's host directory, or empty
  std::string currentDir;
  std::vector<std::string> dirs;
};

Plan planFor(Editor& ed, WindowSlot w) {
  Plan plan;
  DosFiles& dos = ed.machine.dos();
  const std::string& fileName = ed.window.fileName[w];
  const bool named = !fileName.empty() && fileName != NONAME;
  plan.what = NONAME;
  if (named) {
    // The file the text was loaded from or last saved to, whatever its
    // DOS name would find now.
    const std::string& kept = ed.window.fileIdentity[w].hostPath;
    const std::string host = kept.empty() ? dos.hostPathOf(fileName) : kept;
    plan.what = host.empty() ? cp437ToUtf8(fileName) : host;
    const std::string series = kept.empty() ? recoverySeriesOf(ed, fileName) : kept;
    std::string dir;
    splitHostPath(series, dir, plan.base);
    if (!host.empty()) plan.fileDir = dir;
    if (!plainName(plan.base)) plan.base.clear();
  }
  std::string currentDir, unused;
  resolvePath(ed, "", currentDir, unused);
  plan.currentDir = hostDirOf(ed, currentDir);
  std::vector<std::string> candidates = {plan.fileDir, plan.currentDir};
  for (const std::string& dir : ed.shell.rescue.fallbackDirs) candidates.push_back(dir);
  for (const std::string& dir : candidates) {
    if (!dir.empty() && std::find(plan.dirs.begin(), plan.dirs.end(), dir) == plan.dirs.end()) plan.dirs.push_back(dir);
  }
  return plan;
}

// Tries each directory in turn; the report says where the text went or,
// for each directory, why it took no copy.
void rescueText(Editor& ed, WindowSlot w) {
  RescueState& r = ed.shell.rescue;
  const Plan plan = planFor(ed, w);
  std::string reasons;
  for (const std::string& dir : plan.dirs) {
    // Beside the file only its own name tells what the copy is of; in the
    // current directory and after it the short name stands in.
    const bool ownNameOnly = dir == plan.fileDir && dir != plan.currentDir;
    const bool ownName = !plan.base.empty();
    if (ownNameOnly && !ownName) {
      reasons += (reasons.empty() ? "" : "; ") + dir + ": the name cannot be used";
      continue;
    }
    RecoveryFile file;
    int error = file.create(dir);
    if (error == 0) {
      r.pending = plan.what;
      r.pendingPath = file.temporaryPath();
      Output out{file, {}};
      writeTextOf(ed, w, out);
      error = out.error;
      std::string path;
      if (error == 0) {
        if (ownName) error = file.finish(plan.base, path);
        if (!ownNameOnly && (!ownName || error == ENAMETOOLONG)) error = file.finish(SHORT_NAME, path);
      }
      r.pending.clear();
      r.pendingPath.clear();
      if (error == 0) {
        r.reports.push_back("saved " + plan.what + " to " + path);
        return;
      }
      // A cut-short copy is no copy: another directory may have room.
      file.discard();
    }
    reasons += (reasons.empty() ? "" : "; ") + dir + ": " + reasonFor(error);
  }
  r.reports.push_back("could not save " + plan.what + " (" + reasons + ")");
}

}  // namespace

std::string recoverySeriesOf(Editor& ed, const std::string& fileName) {
  // An existing file by its host name, one not made yet in the spelling
  // it would be made in.
  std::string host = ed.machine.dos().hostPathOf(fileName);
  if (!host.empty()) return host;
  // Its directory has gone: the name part alone, as typed.
  std::string dosDir, namePart;
  resolvePath(ed, fileName, dosDir, namePart);
  return cp437ToUtf8(namePart);
}

// Capacity only: the reserve is there to be given back, so nothing needs to
// be written into it (which would make every page resident).
void reserveRescueMemory(Editor& ed) { ed.shell.rescue.memoryReserve.reserve(RESERVE_BYTES); }

void emergencySave(Editor& ed) {
  RescueState& r = ed.shell.rescue;
  if (r.inProgress) return;
  r.inProgress = TRUE_FLAG;
  // Another request to end waits until every copy is written.
  const TerminationHold hold(ed.machine);
  std::vector<char>().swap(r.memoryReserve);

  const WindowState& ws = ed.window;
  const WindowSlot current = ws.currentWindow;
  if (!ws.fileName.holds(current)) return;  // no window was made yet
  std::vector<int16_t> done;
  // Round the ring from the window after the current one, so the current
  // window comes last.
  WindowSlot w = current;
  for (size_t i = 0; i < ws.fileName.size(); ++i) {
    w = ws.ringNext[w];
    if (!ws.fileName.holds(w)) break;
    const int16_t text = ws.textId[w];
    bool seen = false;
    for (int16_t d : done) seen = seen || d == text;
    if (!seen && ws.modified[w] != 0) {
      done.push_back(text);
      rescueText(ed, w);
    }
    if (w == current) break;
  }
}

bool rescueHasReport(const Editor& ed) { return !ed.shell.rescue.reports.empty() || !ed.shell.rescue.pending.empty(); }

void reportRescue(const Editor& ed) {
  const RescueState& r = ed.shell.rescue;
  for (const std::string& line : r.reports) std::fprintf(stderr, "brimlock: %s\n", terminalSafeText(line).c_str());
  if (!r.pending.empty()) {
    const std::string line = "the copy of " + r.pending + " was cut short; what was written is in " + r.pendingPath;
    std::fprintf(stderr, "brimlock: %s\n", terminalSafeText(line).c_str());
  }
  std::fflush(stderr);
}

}  // namespace brim
