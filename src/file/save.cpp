// Writing lines to files, and the backup that keeps the previous version.
//
// A run of lines is written with one line end between lines and none after
// the last: CR LF, or LF alone for a text whose first file came with LF
// line ends. Trailing blanks are not written, so a line that is empty or
// all blanks is written as an empty line; every other byte goes out as it
// is stored.
//
// The backup is made by renaming the file to its .BAK name before the new
// version is written, so the previous text is always on disk under one of
// the two names. The DOS layer puts an empty file back under the old name
// at once, with the old file's permission bits: the file keeps its exact
// host name and mode, and when no file can be made there the rename is
// undone. A name that is a symbolic link is saved through the link.
#include "file/save.h"

#include <algorithm>
#include <cstdint>

#include "file/file_errors.h"
#include "file/file_names.h"
#include "platform/char_case.h"
#include "prompt/messages.h"
#include "shell/control.h"
#include "shell/editor.h"
#include "text/line_store.h"
#include "window/window_state.h"

namespace brim {
namespace {

constexpr int MSG_NO_LINES = 2026;
constexpr const char* BACKUP_EXTENSION = ".BAK";
constexpr uint16_t MAX_WRITE = 0xFFFF;

size_t at(WindowSlot w) { return static_cast<size_t>(w); }

void showLastError(Editor& ed) { showMessage(ed, ed.shell.control.lastError); }

// The backup name: everything from the first "." of the name part on
// becomes ".BAK" (in the letter case of the file's name); a name part
// without "." gets it added. Leading dots belong to the name (.bashrc
// gives .bashrc.bak): else every dotfile of a directory would share the
// one backup ".bak", each save destroying another file's backup.
std::string backupNameOf(const Editor& ed, const std::string& typed) {
  const std::string name = hostSpelledName(ed, typed);
  const size_t separator = name.find_last_of("\\/:");
  const size_t namePart = separator == std::string::npos ? 0 : separator + 1;
  const size_t stem = name.find_first_not_of('.', namePart);
  const size_t dot = stem == std::string::npos ? std::string::npos : name.find('.', stem);
  return (dot == std::string::npos ? name : name.substr(0, dot)) + extensionFor(ed, name, BACKUP_EXTENSION);
}

// Whether two names reach the same directory entry.
bool sameEntry(Editor& ed, const std::string& a, const std::string& b) {
  const DosFiles& dos = ed.machine.dos();
  const std::string hostA = dos.hostPathOf(a);
  if (!hostA.empty()) return hostA == dos.hostPathOf(b);
  return upperCase(a) == upperCase(b);
}

LineHandle firstOfText(const Editor& ed, LineHandle h) {
  while (prevLine(ed, h) != NO_LINE) h = prevLine(ed, h);
  return h;
}

// The line ends of the text line h belongs to, as the windows showing it
// keep them; the current window's text is looked at first.
const char* lineEndOf(const Editor& ed, LineHandle h) {
  const WindowState& ws = ed.window;
  const LineHandle first = firstOfText(ed, h);
  const WindowSlot start = ws.currentWindow;
  WindowSlot w = start;
  do {
    if (firstOfText(ed, ws.topLine[at(w)]) == first) return ws.lineEnds[at(w)] == LINE_ENDS_LF ? "\n" : "\r\n";
    w = ws.ringNext[at(w)];
  } while (w != start);
  return "\r\n";
}

}  // namespace

void openOutput(Editor& ed, const std::string& name, DosHandle& file, int mode, bool& ok) {
  DosFiles& dos = ed.machine.dos();
  ok = false;
  int16_t error = DOS_OK;
  if (mode == 2) {
    error = dos.openFile(name, OPEN_WRITE, file);
    uint32_t end = 0;
    if (error == DOS_OK) {
      error = dos.seekFile(file, 0, SEEK_FROM_END, end);
      if (error != DOS_OK) static_cast<void>(dos.closeFile(file));
    }
  } else {
    error = dos.createFile(name, 0, file);
  }
  setFileError(ed, error);
  if (error != DOS_OK) {
    showLastError(ed);
    return;
  }
  ok = true;
}

void writeText(Editor& ed, DosHandle file, const std::string& text, bool& ok) {
  DosFiles& dos = ed.machine.dos();
  ok = false;
  size_t done = 0;
  int16_t failure = 0;
  // Never a write of nothing: DOS would cut the file at the current
  // position.
  while (done < text.size() && failure == 0) {
    const auto count = static_cast<uint16_t>(std::min<size_t>(text.size() - done, MAX_WRITE));
    uint16_t written = 0;
    const int16_t error =
        dos.writeFile(file, reinterpret_cast<const uint8_t*>(text.data()) + done, count, written);
    if (error != DOS_OK) {
      failure = fileErrorMessage(error);
    } else if (written < count) {
      failure = MSG_DISK_FULL;  // DOS reports a full disk as a short count
    }
    done += written;
  }
  if (failure == 0) {
    setFileError(ed, DOS_OK);
    ok = true;
    return;
  }
  setLastError(ed, failure);
  showLastError(ed);
  // The file is closed at once; a failing close has its own message, but
  // the write's failure is the one the caller sees.
  const int16_t closeError = dos.closeFile(file);
  if (closeError != DOS_OK) {
    setFileError(ed, closeError);
    showLastError(ed);
    setLastError(ed, failure);
  }
}

void closeFile(Editor& ed, DosHandle file, bool& ok) {
  const int16_t error = ed.machine.dos().closeFile(file);
  setFileError(ed, error);
  ok = error == DOS_OK;
  if (!ok) showLastError(ed);
}

void writeLines(Editor& ed, const std::string& name, LineHandle first, LineHandle last, bool& ok) {
  ok = false;
  if (name.empty()) return;
  if (first == NO_LINE) {
    showMessage(ed, MSG_NO_LINES);
    return;
  }
  DosHandle file = -1;
  bool opened = false;
  openOutput(ed, name, file, 0, opened);
  if (!opened) return;

  const std::string lineEnd = lineEndOf(ed, first);
  for (LineHandle h = first;;) {
    trimTrailingBlanks(ed, h);
    std::string text = getLine(ed, h);
    if (text == " ") text.clear();  // empty or all blanks: an empty line
    bool written = false;
    writeText(ed, file, text, written);
    if (!written) return;
    if (h == last) break;
    h = nextLine(ed, h);
    if (h == NO_LINE) break;
    writeText(ed, file, lineEnd, written);
    if (!written) return;
  }
  closeFile(ed, file, ok);
}

void makeBackup(Editor& ed, const std::string& name) {
  DosFiles& dos = ed.machine.dos();
  // Through a link, the file behind it is backed up and rewritten, and the
  // link stays.
  std::string file = dos.linkTargetOf(name);
  if (file.empty()) file = name;
  const std::string backup = backupNameOf(ed, file);
  // Only a plain, writable file is moved aside: its place must take the
  // new version. A file that is its own backup name (a .BAK file) is
  // written over without a backup; deleting "the old backup" would delete
  // the file itself. And an older backup is only replaced by a newer one.
  const int attr = probeFile(ed, file);
  const bool plain = attr == 0 || attr == ATTR_ARCHIVE;
  if (plain && !sameEntry(ed, backup, file) && !sameEntry(ed, backup, name)) {
    // Neither failure stops the save: without a backup the file is
    // written in place.
    static_cast<void>(dos.deleteFile(backup));
    static_cast<void>(dos.renameToBackup(file, backup));
  }
  setFileError(ed, DOS_OK);
}

}  // namespace brim
