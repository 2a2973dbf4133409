/*
 * Turns typed names into full DOS paths and asks DOS what a name refers to. resolvePath builds on
 * getCurrentDrive and getCurrentDirectory, which count drives from 1. probeFile searches in the
 * editor's one shared search record, so a probe made during a findFirst/findNext walk replaces the
 * state findNext would continue from.
 */
#include "screen/file_names.h"

#include <algorithm>

#include "core/control.h"
#include "core/editor.h"
#include "core/file_errors.h"
#include "platform/dos_files.h"
#include "screen/dos_services.h"

namespace brim {
namespace {

// Directory and system entries are searched for too, so that a directory or
// a device never passes for a missing file; read-only and archive files
// are always found.
constexpr uint8_t PROBE_ATTRIBUTES = ATTR_HIDDEN | ATTR_SYSTEM | ATTR_DIRECTORY;

bool isBlankOrTab(char c) { return c == ' ' || c == '\t'; }

}  // namespace

void trimBlanks(std::string& text) {
  size_t first = 0;
  while (first < text.size() && isBlankOrTab(text[first])) ++first;
  // For a text of blanks only, first already equals the size, so the loop below stops at once and
  // substr yields "".
  size_t end = text.size();
  while (end > first && isBlankOrTab(text[end - 1])) --end;
  text = text.substr(first, end - first);
}

int probeFile(Editor& ed, const std::string& name) {
  // A failed search is an answer here ("nothing of that name"), not a
  // failure to report.
  setLastError(ed, Msg::None);
  if (findFirst(ed, name, PROBE_ATTRIBUTES) != 0) return NO_SUCH_FILE;
  std::string record;
  copyFindRecord(ed, record, FindRecord::ATTR_OFFSET + 1);
  // The copy above reaches just past the attribute byte so that this index exists. Going through
  // uint8_t keeps the result in 0..255, which cannot collide with NO_SUCH_FILE (-1).
  return static_cast<uint8_t>(record[FindRecord::ATTR_OFFSET]);
}

std::string hostSpelledName(const Editor& ed, const std::string& dosName) {
  const DosFiles& dos = ed.machine.dos();
  const std::string spelled = dos.spellingOf(dosName);
  if (spelled.empty()) return dosName;
  const std::string host = dos.hostPathOf(dosName);
  // The host's spelling is taken only when both names lead to the same non-empty host path.
  return !host.empty() && dos.hostPathOf(spelled) == host ? spelled : dosName;
}

std::string extensionFor(const Editor& ed, const std::string& dosName, const std::string& upperExtension) {
  std::string name = ed.machine.dos().hostPathOf(dosName);
  if (name.empty()) name = dosName;
  name = name.substr(name.find_last_of("\\/:") + 1);
  const bool lower = std::any_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; });
  const bool upper = std::any_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
  // A name without any letters, such as 123, fails this test and gets the small-letter extension.
  if (upper && !lower) return upperExtension;
  std::string ext = upperExtension;
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
  return ext;
}

int getCurrentDrive(const Editor& ed) { return ed.machine.dos().currentDrive() + 1; }

void getCurrentDirectory(Editor& ed, int drive, std::string& directory, int16_t& error) {
  std::string path;
  // The drive travels in a byte register, as on DOS.
  int16_t code = ed.machine.dos().getCurrentDirectory(static_cast<uint8_t>(drive), path);
  if (code == 0) {
    setLastError(ed, Msg::None);
    // DOS gives the path without its leading backslash: WORK\SRC becomes \WORK\SRC, and the empty
    // path of the root becomes a lone backslash.
    directory = "\\" + path.substr(0, path.find('\0'));
    error = 0;
  } else if (isCriticalDosError(code)) {
    setFileError(ed, code);
    directory.clear();
    error = messageNumber(ed.control.lastError);
  } else {
    setLastError(ed, Msg::None);
    directory = "\\";
    error = code;
  }
}

void resolvePath(Editor& ed, const std::string& spec, std::string& directory, std::string& name) {
  std::string path = spec;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }

  int drive;
  // Only a colon in second place marks a drive. With C: current, notes.txt becomes C:notes.txt,
  // still relative until the directory is inserted below.
  if (path.find(':') != 1) {
    drive = getCurrentDrive(ed);
    path.insert(0, std::string(1, static_cast<char>('A' + drive - 1)) + ":");
  } else {
    // Masking with DFh folds a small letter to its capital for the number only: c (63h) gives 43h,
    // drive 3, while path keeps the typed letter.
    drive = (static_cast<uint8_t>(path[0]) & 0xDF) - 'A' + 1;
  }

  std::string cwd;
  int16_t error = 0;
  getCurrentDirectory(ed, drive, cwd, error);
  // A failed query falls back to the root, so a name still resolves. After these lines cwd both
  // starts and ends with a backslash.
  if (error != 0) cwd = "\\";
  if (cwd.empty() || cwd.back() != '\\') cwd += '\\';
  if (cwd.front() != '\\') cwd.insert(0, 1, '\\');

  if (path.size() == 2) {
    path += cwd;
  } else if (path[2] != '\\') {
    path.insert(2, cwd);
  }

  // The search resumes at the same place because the backslash left there may start another match:
  // \.\.\X shrinks to \.\X, then to \X.
  for (size_t at = path.find("\\.\\"); at != std::string::npos; at = path.find("\\.\\", at)) {
    path.erase(at + 1, 2);
  }

  size_t split = path.rfind('\\') + 1;  // there is always one after the steps above
  directory = path.substr(0, split);
  name = path.substr(split);
}

}  // namespace brim
