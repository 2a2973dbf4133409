// Writing lines to files, and the backup that keeps the previous version.
//
// A run of lines is written with one line end between lines and none after
// the last: each line's own, CR LF or LF alone, as its file had it (a line
// made in the editor takes its parent's; a text without a file has LF).
// Trailing blanks are not written, so a line that is empty or all blanks is
// written as an empty line. A UTF-8 text's code page bytes go out as UTF-8;
// in every other text each byte goes out as it is stored.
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
#include "file/text_encoding.h"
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

void showLastError(Editor& ed) { showMessage(ed, ed.shell.control.lastError); }

// The backup name: everything from the first "." of the name part on
// becomes ".BAK"; a name part without "." gets ".BAK" added.
std::string backupNameOf(const std::string& name) {
  const size_t separator = name.find_last_of("\\/:");
  const size_t namePart = separator == std::string::npos ? 0 : separator + 1;
  const size_t dot = name.find('.', namePart);
  return (dot == std::string::npos ? name : name.substr(0, dot)) + BACKUP_EXTENSION;
}

// Whether two names reach the same directory entry.
bool sameEntry(Editor& ed, const std::string& a, const std::string& b) {
  const DosFiles& dos = ed.machine.dos();
  const std::string hostA = dos.hostPathOf(a);
  if (!hostA.empty()) return hostA == dos.hostPathOf(b);
  return upperCase(a) == upperCase(b);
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

  const int16_t encoding = encodingOfLine(ed, first);
  for (LineHandle h = first;;) {
    trimTrailingBlanks(ed, h);
    std::string text = getLine(ed, h);
    if (text == " ") text.clear();  // empty or all blanks: an empty line
    bool written = false;
    writeText(ed, file, fileBytesOfLine(text, encoding), written);
    if (!written) return;
    if (h == last) break;
    const std::string lineEnd(lineEndOf(ed, h));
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
  const std::string backup = backupNameOf(file);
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
