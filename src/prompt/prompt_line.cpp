#include "prompt/prompt_line.h"

#include <algorithm>
#include <string_view>

#include "platform/pasted_text.h"

#include "core/control.h"
#include "core/editor.h"
#include "screen/cursor.h"
#include "screen/key_queue.h"
#include "screen/screen_image.h"

namespace brim {
namespace {

constexpr uint8_t KEY_BACKSPACE = 0x08;
constexpr uint8_t KEY_ENTER = 0x0D;
constexpr uint8_t KEY_ESC = 0x1B;
constexpr uint8_t KEY_EXTENDED = 0x00;
constexpr uint8_t SCAN_LEFT = 0x4B;
constexpr uint8_t SCAN_RIGHT = 0x4D;
constexpr uint8_t SCAN_DEL = 0x53;
constexpr uint8_t SCAN_HOME = 0x47;
constexpr uint8_t SCAN_END = 0x4F;

constexpr int BEEP_HIGH_HZ = 540;
constexpr int BEEP_LOW_HZ = 380;
// The tone facility counts whole clock ticks; one tick is its shortest tone.
constexpr int BEEP_TICKS = 1;

int rowWidth(const Editor& ed) { return ed.screen.display.screenColumns; }

// The row text always holds exactly one screen row, whatever happened to
// the screen size since it was made.
std::string& promptRowText(Editor& ed) {
  ed.prompt.promptText.resize(static_cast<size_t>(rowWidth(ed)), ' ');
  return ed.prompt.promptText;
}

// What the answer editor works on while one question is open.
struct AnswerEdit {
  std::string buffer;
  int fieldStart = 1;
  int cursor = 1;  // index into buffer, from 1; length + 1 is behind the end
  int scroll = 1;  // index of the first character shown
  bool replaceDefault = true;
  bool done = false;
};

int length(const AnswerEdit& a) { return static_cast<int>(a.buffer.size()); }

// Scroll so the cursor column stays on the row, then show the visible part
// of the answer behind the question and leave the write position at the
// cursor.
void showAnswer(Editor& ed, AnswerEdit& a) {
  const int cols = rowWidth(ed);
  a.scroll = std::max(a.scroll, 1);
  while (a.cursor + a.fieldStart - a.scroll > cols) ++a.scroll;
  while (a.scroll > a.cursor) --a.scroll;

  std::string& row = promptRowText(ed);
  const int from = std::clamp(a.fieldStart, 1, cols);
  for (int col = from; col <= cols; ++col) {
    const int index = a.scroll + (col - a.fieldStart);  // from 1
    row[static_cast<size_t>(col - 1)] =
        (index >= 1 && index <= length(a)) ? a.buffer[static_cast<size_t>(index - 1)] : ' ';
  }
  ed.prompt.promptPos = static_cast<int16_t>(a.cursor + a.fieldStart - a.scroll);
  drawPromptLine(ed);
}

void editingKeyOnExtended(Editor& ed, AnswerEdit& a, uint8_t scan) {
  switch (scan) {
    case SCAN_LEFT:
      a.replaceDefault = false;
      if (a.cursor > 1)
        --a.cursor;
      else
        beep(ed);
      break;
    case SCAN_RIGHT:
      a.replaceDefault = false;
      if (a.cursor <= length(a))
        ++a.cursor;
      else
        beep(ed);
      break;
    case SCAN_DEL:
      a.replaceDefault = false;
      if (a.cursor <= length(a)) a.buffer.erase(static_cast<size_t>(a.cursor - 1), 1);
      break;
    case SCAN_HOME:
      a.replaceDefault = false;
      a.cursor = 1;
      a.scroll = 1;
      break;
    case SCAN_END:
      a.replaceDefault = false;
      a.cursor = length(a) + 1;
      break;
    case SCAN_UNICODE_CHARACTER:
      beep(ed);  // an answer holds code page characters only
      break;
    default: break;  // other extended keys mean nothing in an answer
  }
}

void editingKey(Editor& ed, AnswerEdit& a, uint8_t b) {
  switch (b) {
    case KEY_BACKSPACE:
      a.replaceDefault = false;
      if (a.cursor > 1) {
        a.buffer.erase(static_cast<size_t>(a.cursor - 2), 1);
        --a.cursor;
        // Keeps a scrolled answer pinned to the right edge while deleting.
        --a.scroll;
      } else {
        beep(ed);
      }
      break;
    case KEY_EXTENDED:
      // The scan code was queued together with its 00h.
      editingKeyOnExtended(ed, a, nextKeyByte(ed));
      break;
    case KEY_ENTER:
      a.replaceDefault = false;
      a.done = true;
      break;
    default:
      if (a.replaceDefault) {
        a.buffer.clear();
        a.cursor = 1;
      }
      a.replaceDefault = false;
      if (length(a) < MAX_ANSWER_LENGTH) {
        a.buffer.insert(static_cast<size_t>(a.cursor - 1), 1, static_cast<char>(b));
        ++a.cursor;
      } else {
        beep(ed);
      }
      break;
  }
}

// A paste is typed text to an answer, but an answer is one line: the
// paste's first line goes in, as much of it as the answer has room for,
// and anything else but a final line break is dropped with one beep.
void pasteIntoAnswer(Editor& ed, AnswerEdit& a, const std::string& bytes) {
  int refused = 0;
  const std::string text = pastedTextToCodePage(bytes, refused);
  if (text.empty()) {
    if (refused > 0) beep(ed);
    return;
  }
  const size_t lineEnd = std::min(text.find_first_of("\r\n"), text.size());
  size_t after = lineEnd;
  if (after < text.size()) after += text.compare(after, 2, "\r\n") == 0 ? size_t{2} : size_t{1};
  if (a.replaceDefault) {
    a.buffer.clear();
    a.cursor = 1;
  }
  a.replaceDefault = false;
  const size_t room = static_cast<size_t>(MAX_ANSWER_LENGTH) - a.buffer.size();
  const size_t taken = std::min(lineEnd, room);
  a.buffer.insert(static_cast<size_t>(a.cursor - 1), text, 0, taken);
  a.cursor += static_cast<int>(taken);
  if (refused > 0 || taken < lineEnd || after < text.size()) beep(ed);
}

}  // namespace

void createPromptLine(Editor& ed) {
  ed.prompt.promptText.assign(static_cast<size_t>(rowWidth(ed)), ' ');
  ed.prompt.promptPos = 1;
}

void drawPromptLine(Editor& ed) {
  const DisplayValues& d = ed.screen.display;
  writeScreenLine(ed, promptRowText(ed), d.promptRow, d.promptAttr);
}

void clearPrompt(Editor& ed) {
  std::string& row = promptRowText(ed);
  std::fill(row.begin(), row.end(), ' ');
  ed.prompt.promptPos = 1;
  drawPromptLine(ed);
}

void writePrompt(Editor& ed, const std::string& text) {
  const int cols = rowWidth(ed);
  // Lengths beyond the row all behave alike; the clamp keeps the sums small.
  const int len = static_cast<int>(std::min<size_t>(text.size(), 4 * static_cast<size_t>(cols) + 4));
  int pos = ed.prompt.promptPos;
  if (pos + len > cols + 1) pos = cols + 1 - len;  // end the text in the last column
  if (pos < 1 || pos > cols) pos = 1;              // too long for that: start at 1, cut
  std::string& row = promptRowText(ed);
  const int shown = std::min(len, cols - pos + 1);
  row.replace(static_cast<size_t>(pos - 1), static_cast<size_t>(shown), text, 0, static_cast<size_t>(shown));
  pos += len;
  if (pos > cols) pos = cols;
  ed.prompt.promptPos = static_cast<int16_t>(pos);
  drawPromptLine(ed);
}

std::string questionNaming(const Editor& ed, const std::string& before, const std::string& name,
                           const std::string& after, int answerRoom) {
  // The code page has no ellipsis character; three full stops stand in.
  static constexpr std::string_view ELLIPSIS = "...";
  const auto fixed = static_cast<int>(before.size() + after.size());
  const int room = rowWidth(ed) - answerRoom - fixed;
  if (static_cast<int>(name.size()) <= room) return before + name + after;
  // The end names the file itself, so it keeps the larger share.
  const int kept = std::max(room - static_cast<int>(ELLIPSIS.size()), 2);
  // Only a question whose fixed text fills the row leaves this little.
  if (static_cast<int>(name.size()) <= kept + static_cast<int>(ELLIPSIS.size())) return before + name + after;
  const int head = kept / 3;
  const int tail = kept - head;
  return before + name.substr(0, static_cast<size_t>(head)) + std::string(ELLIPSIS) +
         name.substr(name.size() - static_cast<size_t>(tail)) + after;
}

void showStandby(Editor& ed, bool clearFirst) {
  if (clearFirst) clearPrompt(ed);
  writePrompt(ed, STANDBY_TEXT);
}

void editAnswer(Editor& ed, std::string& answer) {
  if (!abortRequested(ed)) {
    AnswerEdit a;
    a.buffer = answer;
    a.fieldStart = ed.prompt.promptPos;
    a.cursor = length(a) + 1;

    while (!a.done && !abortRequested(ed)) {
      showAnswer(ed, a);
      if (ed.prompt.keepCursorInText) {
        requestCursorPlacing(ed);
      } else {
        placeCursor(ed, ed.screen.display.promptRow, ed.prompt.promptPos, 1);
        clearCursorPlacing(ed);
      }
      // The windows keep being redrawn while the user types.
      const bool moreIdleWork = ed.hooks.idleWork != nullptr && ed.hooks.idleWork(ed);
      if (abortRequested(ed)) break;

      if (keyAvailable(ed)) {
        // The key may have been the abort key, whose message has come and gone.
        if (abortRequested(ed)) break;
        const uint8_t b = pasteNext(ed) ? NO_KEY : nextKeyByte(ed);
        if (b == KEY_ESC) {
          requestAbort(ed);
        } else if (b != NO_KEY) {
          editingKey(ed, a, b);
        } else if (pasteNext(ed)) {
          pasteIntoAnswer(ed, a, takePaste(ed));
        }
      } else if (abortRequested(ed)) {
        break;
      } else if (!moreIdleWork && !waitForKey(ed)) {
        // No key can ever come: leave the question as Esc would.
        requestAbort(ed);
      }
    }
    if (!abortRequested(ed)) answer = a.buffer;
  }
  requestCursorPlacing(ed);
  if (abortRequested(ed)) clearPrompt(ed);
  ed.prompt.keepCursorInText = FALSE_FLAG;
}

void beep(Editor& ed) {
  ed.machine.tone(BEEP_HIGH_HZ, BEEP_TICKS);
  ed.machine.tone(BEEP_LOW_HZ, BEEP_TICKS);
}

void setKeepCursorInText(Editor& ed, bool keep) { ed.prompt.keepCursorInText = keep ? TRUE_FLAG : FALSE_FLAG; }

void startCommandPrompt(Editor& ed) { ed.prompt.clearPromptAfter = TRUE_FLAG; }
void keepPromptAfterCommand(Editor& ed) { ed.prompt.clearPromptAfter = FALSE_FLAG; }
bool promptKeptAfterCommand(const Editor& ed) { return ed.prompt.clearPromptAfter == FALSE_FLAG; }

}  // namespace brim
