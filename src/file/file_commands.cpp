#include "file/file_commands.h"

#include <string>

#include "core/control.h"
#include "core/editor.h"
#include "core/msg.h"
#include "file/load.h"
#include "file/save.h"
#include "picker/picker.h"
#include "platform/char_case.h"
#include "platform/dos_files.h"
#include "prompt/messages.h"
#include "prompt/number_reader.h"
#include "prompt/prompt_line.h"
#include "screen/file_names.h"
#include "text/line_store.h"
#include "window/window_commands.h"
#include "window/window_records.h"

namespace brim {
namespace {

WindowSlot current(const Editor& ed) { return ed.window.currentWindow; }
const std::string& currentName(const Editor& ed) { return ed.window.fileName[current(ed)]; }
bool currentModified(const Editor& ed) { return ed.window.modified[current(ed)] != 0; }
bool onlyWindow(const Editor& ed) { return ed.window.ringNext[current(ed)] == current(ed); }

// Yes/no answers are judged by their first character alone.
char firstLetter(const std::string& answer) {
  return answer.empty() ? '\0' : static_cast<char>(upperCaseChar(static_cast<uint8_t>(answer[0])));
}

// Clear the row, ask, and edit the default answer in place.
void ask(Editor& ed, const std::string& question, std::string& answer) {
  clearPrompt(ed);
  writePrompt(ed, question);
  editAnswer(ed, answer);
}

bool plainFile(int attr) { return attr == 0 || attr == ATTR_ARCHIVE; }

LineHandle firstLineOfText(const Editor& ed) {
  LineHandle h = ed.window.topLine[current(ed)];
  while (prevLine(ed, h) != NO_LINE) h = prevLine(ed, h);
  return h;
}

// Whether to save over the window's file: yes without a question unless
// someone else changed or replaced it since it was loaded or last saved.
// A file deleted meanwhile is simply made again.
bool confirmChangedOnDisk(Editor& ed) {
  const FileIdentity& identity = ed.window.fileIdentity[current(ed)];
  if (identity.hostPath.empty()) return true;
  const HostFileState now = ed.machine.dos().hostFileState(identity.hostPath);
  if (!now.exists || now == identity.state) return true;
  std::string changed;
  lookupMessage(ed, messageNumber(Msg::ChangedOnDisk), changed);
  trimBlanks(changed);  // the blank after the number
  std::string answer = "N";
  ask(ed, "<" + changed + "><Save anyway?>:", answer);
  if (abortRequested(ed) || firstLetter(answer) != 'Y') return false;
  // The save question again, for the standby notice to follow.
  clearPrompt(ed);
  writePrompt(ed, "<Save file><Name>:");
  writePrompt(ed, currentName(ed));
  return true;
}

}  // namespace

void askFileName(Editor& ed, std::string& name) {
  pickFileName(ed, name);
  if (abortRequested(ed)) name.clear();
}

void readFile(Editor& ed) {
  clearPrompt(ed);
  writePrompt(ed, "<Read file>:");
  std::string name;
  askFileName(ed, name);
  showStandby(ed, false);
  // An abandoned question reads nothing; the load still names a window
  // that has no name yet.
  bool ok = false;
  loadFile(ed, name, ok);
  if (ok && ed.hooks.noticeRecoveryFile != nullptr) ed.hooks.noticeRecoveryFile(ed, name);
  clearPrompt(ed);
}

void saveFile(Editor& ed) {
  bool askName = false;
  do {
    clearPrompt(ed);
    writePrompt(ed, "<Save file><Name>:");
    askName = currentName(ed) == NONAME;
    if (!askName) {
      writePrompt(ed, currentName(ed));
      break;
    }
    std::string name;
    askFileName(ed, name);
    if (abortRequested(ed)) return;
    trimBlanks(name);
    if (name.empty()) continue;
    const int attr = probeFile(ed, name);
    if (plainFile(attr)) {
      std::string answer = "N";
      ask(ed, questionNaming(ed, "<Overwrite old ", name, "?>:"), answer);
      if (abortRequested(ed)) return;
      if (firstLetter(answer) == 'Y') setWindowFileName(ed, name);
    } else if (attr > 0) {
      clearPrompt(ed);
      showMessage(ed, Msg::NotPlainFile);
    } else {
      setWindowFileName(ed, name);
    }
  } while (currentName(ed) == NONAME);

  if (!confirmChangedOnDisk(ed)) {
    requestAbort(ed);
    return;
  }
  showStandby(ed, false);
  const TerminationHold hold(ed.machine);  // a signal ends the editor after the save, not in it
  bool ok = false;
  saveText(ed, current(ed), ok);
  if (ok) {
    clearModified(ed, current(ed));
    return;
  }
  // The text stays modified; a name given just now is taken back, and the
  // commands that close or quit after saving stop here.
  if (askName) setWindowFileName(ed, NONAME);
  requestAbort(ed);
}

void writeFile(Editor& ed) {
  clearPrompt(ed);
  writePrompt(ed, "<Write to file>:");
  std::string name;
  askFileName(ed, name);
  if (abortRequested(ed)) return;
  trimBlanks(name);
  if (name.empty()) return;
  if (plainFile(probeFile(ed, name))) {
    std::string answer = "N";
    ask(ed, questionNaming(ed, "<Overwrite old ", name, "?>:"), answer);
    const bool overwrite = !abortRequested(ed) && firstLetter(answer) == 'Y';
    clearPrompt(ed);
    if (!overwrite) return;
  }
  showStandby(ed, false);
  bool ok = false;
  writeLines(ed, name, firstLineOfText(ed), NO_LINE, ok);
  // The window belongs to the new file even when the write failed.
  setWindowFileName(ed, name);
  if (ok) clearModified(ed, current(ed));
}

namespace {

// The question before a modified text's window closes; false when the user
// took it back (Esc), and the window stays.
bool mayClose(Editor& ed, WindowSlot w) {
  // A linked window goes without a question: its text lives on.
  if (!currentModified(ed) || isLinked(ed, w)) return true;
  for (;;) {
    std::string answer = "Y";
    ask(ed, "<File has been modified.><Save?>:", answer);
    if (abortRequested(ed)) return false;
    const char c = firstLetter(answer);
    if (c == 'Y') {
      saveFile(ed);
      return !abortRequested(ed);
    }
    if (c == 'N') return true;
  }
}

}  // namespace

void closeWindow(Editor& ed) {
  const WindowSlot w = current(ed);
  if (!mayClose(ed, w)) return;
  if (onlyWindow(ed)) {
    // The window keeps its place with an empty text and no name, so the
    // main loop asks for the next file.
    emptyWindow(ed, w);
  } else {
    removeWindow(ed, w);
  }
}

void exitWindow(Editor& ed) {
  if (!onlyWindow(ed)) {
    closeWindow(ed);
    return;
  }
  const WindowSlot w = current(ed);
  if (!mayClose(ed, w)) return;
  // The program ends: the text is not emptied line by line, only left as
  // one with nothing to rescue, as the emptied window's would have been.
  clearModified(ed, w);
  requestQuit(ed);
}

void saveAndClose(Editor& ed) {
  saveFile(ed);
  if (!abortRequested(ed)) closeWindow(ed);
}

void saveAndExit(Editor& ed) {
  saveFile(ed);
  if (abortRequested(ed)) return;
  clearPrompt(ed);
  exitWindow(ed);
}

void joinWindow(Editor& ed) {
  std::string answer;
  ask(ed, "<Join to which window>:", answer);
  if (abortRequested(ed)) return;
  const WindowSlot target = findWindowByNumber(ed, readNumber(answer, 0));
  if (target == NO_WINDOW) return;
  if (currentModified(ed) && !isLinked(ed, current(ed))) {
    std::string abandon = "N";
    ask(ed, "<Abandon modified file in current window?>:", abandon);
    if (abortRequested(ed) || firstLetter(abandon) != 'Y') return;
  }
  shareText(ed, current(ed), target);
}

void createWindow(Editor& ed) {
  const WindowState& ws = ed.window;
  const WindowSlot w = current(ed);
  const auto half = static_cast<int16_t>((ws.bottomRow[w] - ws.topRow[w] + 1) / 2);
  std::string answer;
  ask(ed, "<Create><How many lines>:", answer);
  if (abortRequested(ed)) return;
  int rows = readNumber(answer, half);
  if (rows == 0) rows = half;
  if (openWindowBelow(ed, rows) != NO_WINDOW) selectWindow(ed, ws.ringNext[w]);
}

}  // namespace brim
