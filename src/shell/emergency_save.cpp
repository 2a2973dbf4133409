#include "shell/emergency_save.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "file/file_errors.h"
#include "file/file_names.h"
#include "file/text_encoding.h"
#include "platform/dos_files.h"
#include "prompt/messages.h"
#include "shell/editor.h"
#include "text/line_store.h"
#include "window/window_state.h"

namespace brim {
namespace {

// Enough for the names and the line being written.
constexpr size_t RESERVE_BYTES = 64 * 1024;
constexpr size_t OUTPUT_CHUNK = 0xFFFF;  // the most one DOS write takes
constexpr const char* EXTENSIONS[] = {".SAV", ".SV1", ".SV2", ".SV3", ".SV4", ".SV5", ".SV6", ".SV7", ".SV8", ".SV9"};

size_t at(WindowSlot w) { return static_cast<size_t>(w); }

// A name as the user knows it on this system.
std::string shownName(const Editor& ed, const std::string& dosName) {
  const std::string host = ed.machine.dos().hostPathOf(dosName);
  return host.empty() ? dosName : host;
}

// Collects what goes out until it is flushed; the first failure is kept and
// later writes do nothing.
struct Output {
  DosFiles& dos;
  DosHandle file;
  std::string buffer;
  int16_t error = DOS_OK;
  bool full = false;  // a write came back short: the disk is full

  void flush() {
    size_t done = 0;
    while (error == DOS_OK && !full && done < buffer.size()) {
      const auto count = static_cast<uint16_t>(std::min<size_t>(buffer.size() - done, OUTPUT_CHUNK));
      uint16_t written = 0;
      error = dos.writeFile(file, reinterpret_cast<const uint8_t*>(buffer.data()) + done, count, written);
      if (error == DOS_OK && written < count) full = true;  // a short count: the disk is full
      done += written;
    }
    buffer.clear();
  }
  void add(const std::string& bytes) { buffer += bytes; }
  bool ok() const { return error == DOS_OK && !full; }
};

// The text's lines from its first, as saving would write them: trailing
// blanks dropped (a blank line is written empty), in the text's encoding,
// each line's own line end between lines. Links are followed at most once per handle, so broken
// ones cannot loop; a handle outside the store ends the program through the
// store's own check, so each line is on disk before the next is looked at.
void writeTextOf(Editor& ed, WindowSlot w, Output& out) {
  const WindowState& ws = ed.window;
  const int16_t encoding = ws.encoding[at(w)];
  const int steps = maxLineIndex(ed) + 1;
  LineHandle h = ws.topLine[at(w)];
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

std::string reasonFor(Editor& ed, int16_t messageNumber) {
  std::string text;
  lookupMessage(ed, messageNumber, text);
  const size_t start = text.find_first_not_of(' ');
  return start == std::string::npos ? std::string() : text.substr(start);
}

// Tries each free recovery name in each directory in turn; the report says
// where the text went or why it could not go anywhere.
void rescueText(Editor& ed, WindowSlot w) {
  RescueState& r = ed.shell.rescue;
  DosFiles& dos = ed.machine.dos();
  const std::string& fileName = ed.window.fileName[at(w)];
  const bool named = !fileName.empty() && fileName != NONAME;
  const std::string what = named ? shownName(ed, fileName) : std::string(NONAME);

  std::string currentDir, unused;
  resolvePath(ed, "", currentDir, unused);
  std::string fileDir = currentDir, namePart = NONAME;
  if (named) resolvePath(ed, fileName, fileDir, namePart);
  std::vector<std::string> dirs = {fileDir};
  if (fileDir != currentDir) dirs.push_back(currentDir);

  std::string reason;  // why the last directory tried took no copy
  for (const std::string& dir : dirs) {
    reason = "every recovery name is taken";
    for (const char* extension : EXTENSIONS) {
      const std::string name = dir + namePart + extension;
      DosHandle file = -1;
      const int16_t error = dos.createNewFile(name, file);
      if (error == DOS_FILE_EXISTS) continue;
      if (error != DOS_OK) {
        reason = reasonFor(ed, fileErrorMessage(error));
        break;  // this directory takes no new file
      }
      const std::string saved = "saved " + what + " to " + shownName(ed, name);
      r.pending = saved;
      Output out{dos, file, {}};
      writeTextOf(ed, w, out);
      const int16_t closeError = dos.closeFile(file);
      r.pending.clear();
      if (out.ok() && closeError == DOS_OK) {
        r.reports.push_back(saved);
        return;
      }
      // A cut-short copy is no copy: another directory may have room.
      static_cast<void>(dos.deleteFile(name));
      reason = reasonFor(ed, out.full ? MSG_DISK_FULL : fileErrorMessage(out.error != DOS_OK ? out.error : closeError));
      break;
    }
  }
  r.reports.push_back("could not save " + what + ": " + reason);
}

}  // namespace

// Capacity only: the reserve is there to be given back, so nothing needs to
// be written into it (which would make every page resident).
void reserveRescueMemory(Editor& ed) { ed.shell.rescue.memoryReserve.reserve(RESERVE_BYTES); }

void emergencySave(Editor& ed) {
  RescueState& r = ed.shell.rescue;
  if (r.inProgress) return;
  r.inProgress = TRUE_FLAG;
  std::vector<char>().swap(r.memoryReserve);

  const WindowState& ws = ed.window;
  const auto slots = static_cast<WindowSlot>(ws.fileName.size());
  const WindowSlot current = ws.currentWindow;
  if (current < 0 || current >= slots) return;  // no window was made yet
  std::vector<int16_t> done;
  // Round the ring from the window after the current one, so the current
  // window comes last.
  WindowSlot w = current;
  for (WindowSlot i = 0; i < slots; ++i) {
    w = ws.ringNext[at(w)];
    if (w < 0 || w >= slots) break;
    const int16_t text = ws.textId[at(w)];
    bool seen = false;
    for (int16_t d : done) seen = seen || d == text;
    if (!seen && ws.modified[at(w)] != 0) {
      done.push_back(text);
      rescueText(ed, w);
    }
    if (w == current) break;
  }
}

bool rescueHasReport(const Editor& ed) {
  return !ed.shell.rescue.reports.empty() || !ed.shell.rescue.pending.empty();
}

void reportRescue(const Editor& ed) {
  const RescueState& r = ed.shell.rescue;
  for (const std::string& line : r.reports) std::fprintf(stderr, "brimlock: %s\n", line.c_str());
  if (!r.pending.empty()) std::fprintf(stderr, "brimlock: %s, but that copy was cut short\n", r.pending.c_str());
  std::fflush(stderr);
}

}  // namespace brim
