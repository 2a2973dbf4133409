#include "prompt/messages.h"

#include <array>
#include <cstring>
#include <string_view>

#include "core/control.h"
#include "core/editor.h"
#include "core/file_errors.h"
#include "platform/dos_files.h"
#include "prompt/number_reader.h"
#include "prompt/prompt_line.h"
#include "screen/key_queue.h"

namespace brim {
namespace {

constexpr uint8_t KEY_ESC = 0x1B;
constexpr const char* PRESS_ESC = " - Press <Esc>";
constexpr size_t NUMBER_FIELD = 4;  // characters 1-4 of a line hold its number
constexpr uint16_t READ_CHUNK = 512;

// Lines of the open message file, read a record at a time. A line ends at
// LF, a CR right before it is dropped; the last line may end at the end of
// the file. Only the start of a line is kept: whatever the file holds, a
// lookup costs one record and the start of one line.
struct LineReader {
  DosFiles& dos;
  DosHandle handle;
  std::array<uint8_t, READ_CHUNK> chunk{};
  uint16_t filled = 0;
  uint16_t at = 0;
  bool atEnd = false;
  int16_t error = DOS_OK;

  // The next record when the last is used up; false at the end of the file
  // or on a read error (left in error).
  bool refill() {
    if (at < filled) return true;
    if (atEnd) return false;
    uint16_t got = 0;
    error = dos.readFile(handle, chunk.data(), READ_CHUNK, got);
    if (error != DOS_OK) return false;
    filled = got;
    at = 0;
    if (got < READ_CHUNK) atEnd = true;  // a short record is the last one
    return got > 0;
  }

  // The next line's first `limit` characters; cut tells whether more of it
  // follows, unread (skipRest passes over it). False at the end of the file
  // or on a read error.
  bool next(std::string& line, size_t limit, bool& cut) {
    line.clear();
    cut = false;
    bool any = false;
    while (refill()) {
      const char c = static_cast<char>(chunk[at]);
      if (c == '\n') {
        ++at;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
      }
      if (line.size() == limit) {
        cut = true;
        return true;
      }
      line += c;
      ++at;
      any = true;
    }
    return any && error == DOS_OK;
  }

  // Pass over the rest of the line, its LF included.
  void skipRest() {
    while (refill()) {
      const auto* from = chunk.data() + at;
      const auto* lf = static_cast<const uint8_t*>(std::memchr(from, '\n', static_cast<size_t>(filled - at)));
      if (lf != nullptr) {
        at = static_cast<uint16_t>(lf - chunk.data() + 1);
        return;
      }
      at = filled;
    }
  }
};

// The message file in the message directory; when it is not there and no
// /H= directory was asked for, the copy beside the program, then that of an
// installed program.
int16_t openMessageFile(Editor& ed, DosHandle& handle) {
  const ShellState& sh = ed.shell;
  DosFiles& dos = ed.machine.dos();
  const int16_t error = dos.openFile(sh.messageDir + sh.messageFileName, OPEN_READ, handle);
  const bool notThere = error == DOS_FILE_NOT_FOUND || error == DOS_PATH_NOT_FOUND;
  if (!notThere || sh.messageDirNamed) return error;
  for (const std::string* dir : {&sh.programDir, &sh.dataDir}) {
    if (!dir->empty() && dos.openFile(*dir + sh.messageFileName, OPEN_READ, handle) == DOS_OK) return DOS_OK;
  }
  return error;
}

}  // namespace

std::string notFoundText(int number) {
  const std::string digits = std::to_string(number);
  return "  Error" + (number >= 0 ? " " + digits : digits) + " - Message not found";
}

void lookupMessage(Editor& ed, int number, std::string& text) {
  int found = -1;
  setLastError(ed, Msg::None);
  DosHandle handle = -1;
  const int16_t openError = openMessageFile(ed, handle);
  if (openError != DOS_OK) {
    setFileError(ed, openError);
  } else {
    LineReader lines{ed.machine.dos(), handle};
    // The number field and as much text as the row can show.
    const size_t keep = NUMBER_FIELD + static_cast<size_t>(ed.screen.display.screenColumns);
    bool cut = false;
    while (found != number && lines.next(text, keep, cut)) {
      found = readNumber(text.substr(0, NUMBER_FIELD), 0);
      if (found != number && cut) lines.skipRest();
    }
    const int16_t closeError = ed.machine.dos().closeFile(handle);
    if (lines.error != DOS_OK) {
      setFileError(ed, lines.error);
    } else if (closeError != DOS_OK) {
      setFileError(ed, closeError);
    }
  }
  if (found == number && text.size() > NUMBER_FIELD) {
    text = text.substr(NUMBER_FIELD);
  } else {
    text = notFoundText(number);
  }
}

void waitForChoice(Editor& ed, const std::string& text, const std::string& choices, uint8_t& key) {
  flushKeyQueue(ed);
  clearPrompt(ed);
  writePrompt(ed, text);
  // Nothing typed before the question appeared may answer it, not even
  // what the keyboard has not finished decoding.
  discardTypedKeys(ed);
  for (;;) {
    const std::string k = readKeyDirect(ed);
    if (k.size() == 1 && choices.find(k[0]) != std::string::npos) {
      key = static_cast<uint8_t>(k[0]);
      return;
    }
    if (k.empty() && !waitForKey(ed)) {
      // No key can ever come: answer as the first choice (Esc for a message).
      key = choices.empty() ? KEY_ESC : static_cast<uint8_t>(choices[0]);
      return;
    }
  }
}

namespace {

// Edits that may have failed on a full store; a load offers the word itself
// once all its messages are out.
bool mayReportFullStore(Msg m) { return m == Msg::LineCannotGrow || m == Msg::NotUndoable; }

}  // namespace

void offerLargeTexts(Editor& ed) {
  // Without /L a full store is the PC's limit, not the host's: the first
  // time a run meets it, the way past it is named.
  if (!ed.text.storeFilled || ed.shell.largeTexts != 0 || ed.prompt.largeHintShown != 0) return;
  ed.prompt.largeHintShown = TRUE_FLAG;
  showMessageNaming(ed, Msg::StartWithLarge, "");
}

void showMessage(Editor& ed, Msg message) {
  requestCursorPlacing(ed);
  if (message == Msg::None) return;
  showMessageNaming(ed, message, "");
  if (mayReportFullStore(message)) offerLargeTexts(ed);
}

void reportOutcome(Editor& ed, Msg outcome) {
  if (outcome != Msg::None) showMessage(ed, outcome);
}

void showMessageNaming(Editor& ed, Msg message, const std::string& name) {
  requestCursorPlacing(ed);
  clearPrompt(ed);
  // The message is read over a screen that is known to be right.
  if (ed.hooks.redrawScreen != nullptr) ed.hooks.redrawScreen(ed);
  std::string text;
  lookupMessage(ed, messageNumber(message), text);
  if (!name.empty()) {
    constexpr size_t ELLIPSIS = 3;
    const size_t used = text.size() + 1 + std::string_view(PRESS_ESC).size();
    const auto columns = static_cast<size_t>(ed.screen.display.screenColumns);
    const size_t room = columns > used + ELLIPSIS ? columns - used : ELLIPSIS + 1;
    text += ' ';
    text += name.size() <= room ? name : "..." + name.substr(name.size() - (room - ELLIPSIS));
  }
  uint8_t key = 0;
  waitForChoice(ed, text + PRESS_ESC, std::string(1, static_cast<char>(KEY_ESC)), key);
  clearPrompt(ed);
}

}  // namespace brim
