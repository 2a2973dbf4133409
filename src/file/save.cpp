// Writing lines to files, and the backup that keeps the previous version.
//
// A run of lines is written with one line end between lines and none after
// the last: each line's own, CR LF or LF alone, as its file had it (a line
// made in the editor takes its parent's; a text without a file has LF).
// Trailing blanks are not written, so a line that is empty or all blanks is
// written as an empty line. A UTF-8 text's code page bytes go out as UTF-8;
// in every other text each byte goes out as it is stored.
//
// Writing a text or a block over another existing file, or adding a block
// at its end, is as safe: a write that fails leaves that file as it was.
//
// A save over a text's own file goes to the host file its name was tied
// to when it was loaded or last saved, never to whatever the name would
// reach now. The previous version stays complete on disk at every moment,
// in the file or in its .BAK backup, however the save ends: the DOS layer
// writes the new version beside the file, or over it with the old bytes
// kept, and puts it in place only once every byte is written.
#include "file/save.h"

#include <algorithm>
#include <cstdint>

#include "core/control.h"
#include "core/editor.h"
#include "core/file_errors.h"
#include "core/msg.h"
#include "file/text_encoding.h"
#include "platform/char_case.h"
#include "prompt/messages.h"
#include "screen/file_names.h"
#include "text/line_store.h"
#include "window/window_records.h"
#include "window/window_state.h"

namespace brim {
namespace {

constexpr uint16_t MAX_WRITE = 0xFFFF;
constexpr size_t OUTPUT_RUN = 60000;

size_t at(WindowSlot w) { return static_cast<size_t>(w); }

void showLastError(Editor& ed) { showMessage(ed, ed.control.lastError); }

// The backup's host name for a file's host name: everything from the
// first "." on becomes ".bak", or ".BAK" when the name's letters are all
// capitals; a name without "." gets it added. Leading dots belong to the
// name (.bashrc gives .bashrc.bak): else every dotfile of a directory
// would share the one backup ".bak", each save destroying another file's
// backup. Worked out from the host name itself, so that a name the code
// page cannot spell, or a case twin beside the file, never changes which
// backup a file gets.
std::string backupHostNameOf(const std::string& hostPath) {
  const std::string name = hostPath.substr(hostPath.find_last_of('/') + 1);
  const size_t stem = name.find_first_not_of('.');
  const size_t dot = stem == std::string::npos ? std::string::npos : name.find('.', stem);
  const bool lower = std::any_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; });
  const bool upper = std::any_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
  return (dot == std::string::npos ? name : name.substr(0, dot)) + (upper && !lower ? ".BAK" : ".bak");
}

LineHandle firstOfText(const Editor& ed, LineHandle h) {
  while (prevLine(ed, h) != NO_LINE) h = prevLine(ed, h);
  return h;
}

}  // namespace

void openOutput(Editor& ed, const std::string& name, DosHandle& file, int mode, bool& ok) {
  DosFiles& dos = ed.machine.dos();
  ok = false;
  int16_t error = DOS_OK;
  std::string hostPath;
  if (mode == 2) {
    error = dos.openForAppend(name, file);
  } else if (dos.hostPathOf(name, hostPath) == DOS_OK && dos.hostFileState(hostPath).exists) {
    // The new bytes take the file's place only once all are written; these
    // writes make no backup.
    error = dos.openForSave(hostPath, std::string(), file);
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
  Msg failure = Msg::None;
  // Never a write of nothing: DOS would cut the file at the current
  // position.
  while (done < text.size() && failure == Msg::None) {
    const auto count = static_cast<uint16_t>(std::min<size_t>(text.size() - done, MAX_WRITE));
    uint16_t written = 0;
    const int16_t error = dos.writeFile(file, reinterpret_cast<const uint8_t*>(text.data()) + done, count, written);
    if (error != DOS_OK) {
      failure = fileErrorMessage(error);
    } else if (written < count) {
      failure = Msg::DiskFull;  // DOS reports a full disk as a short count
    }
    done += written;
  }
  if (failure == Msg::None) {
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
    showMessage(ed, Msg::NoBlock);
    return;
  }
  DosHandle file = -1;
  bool opened = false;
  const TerminationHold hold(ed.machine);  // a signal ends the editor after the write, not in it
  openOutput(ed, name, file, 0, opened);
  if (!opened) return;
  writeOpenLines(ed, file, first, last, ok);
}

void writeOpenLines(Editor& ed, DosHandle file, LineHandle first, LineHandle last, bool& ok) {
  ok = false;

  const int16_t encoding = encodingOfLine(ed, first);
  // The lines go out in runs of about OUTPUT_RUN bytes rather than two
  // writes a line; a failure is met, and reported, at the run it ends.
  std::string out;
  out.reserve(OUTPUT_RUN + 2 * MAX_LINE_LENGTH);
  bool written = true;
  for (LineHandle h = first;;) {
    trimTrailingBlanks(ed, h);
    std::string text = getLine(ed, h);
    if (text == " ") text.clear();  // empty or all blanks: an empty line
    out += fileBytesOfLine(text, encoding);
    if (h == last) break;
    const std::string_view lineEnd = lineEndOf(ed, h);
    h = nextLine(ed, h);
    if (h == NO_LINE) break;
    out += lineEnd;
    if (out.size() >= OUTPUT_RUN) {
      writeText(ed, file, out, written);
      if (!written) return;
      out.clear();
    }
  }
  if (!out.empty()) writeText(ed, file, out, written);
  if (!written) return;
  closeFile(ed, file, ok);
}

void saveText(Editor& ed, WindowSlot w, bool& ok) {
  ok = false;
  DosFiles& dos = ed.machine.dos();
  const std::string name = ed.window.fileName[at(w)];
  FileIdentity identity = ed.window.fileIdentity[at(w)];
  int16_t error = DOS_OK;
  if (identity.hostPath.empty()) error = dos.hostPathOf(name, identity.hostPath);
  DosHandle file = -1;
  // A file that was there is saved over as itself, and made again under
  // its own host name when it was deleted meanwhile; a name that never had
  // a file becomes a new file by the rules for new names.
  const bool fromFile = identity.state.exists || dos.hostFileState(identity.hostPath).exists;
  if (error == DOS_OK && fromFile) {
    // Through a link the backup goes beside the file behind it, named
    // after that file.
    std::string target = identity.hostPath;
    const std::string linked = dos.linkTargetOfHost(identity.hostPath);
    if (!linked.empty()) static_cast<void>(dos.hostPathOf(linked, target));
    error = dos.openForSave(identity.hostPath, backupHostNameOf(target), file);
  } else if (error == DOS_OK) {
    error = dos.createFile(name, 0, file);
  }
  setFileError(ed, error);
  if (error != DOS_OK) {
    showLastError(ed);
    return;
  }
  const LineHandle first = firstOfText(ed, ed.window.topLine[at(w)]);
  writeOpenLines(ed, file, first, NO_LINE, ok);
  if (!ok) return;
  // The text is now tied to the file as it was written.
  if (!fromFile) static_cast<void>(dos.hostPathOf(name, identity.hostPath));
  identity.state = dos.hostFileState(identity.hostPath);
  setFileIdentity(ed, w, identity);
}

}  // namespace brim
