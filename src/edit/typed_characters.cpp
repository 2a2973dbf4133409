#include "edit/typed_characters.h"

#include <algorithm>
#include <string>

#include "core/editor.h"
#include "core/msg.h"
#include "edit/typing.h"
#include "platform/cp437.h"
#include "platform/utf8_text.h"
#include "prompt/messages.h"
#include "prompt/prompt_line.h"
#include "text/line_ops.h"
#include "text/line_store.h"
#include "window/window_state.h"
#include "window/window_view.h"

namespace brim {
namespace {

WindowSlot current(const Editor& ed) { return ed.window.currentWindow; }

int16_t currentEncoding(const Editor& ed) { return ed.window.encoding[current(ed)]; }

std::string utf8Of(char32_t cp) {
  std::string bytes;
  appendUtf8(bytes, cp);
  return bytes;
}

bool isContinuation(uint8_t b) { return (b & 0xC0) == 0x80; }

// The bytes of the UTF-8 character that starts at col: a lead byte and the
// continuation bytes after it, or one byte; 0 behind the line's text.
int characterBytesAt(Editor& ed, LineHandle line, int col) {
  const int length = trimmedLength(ed, line);
  if (col > length) return 0;
  int k = 1;
  if (lineChar(ed, line, col) >= 0xC0) {
    while (k < 4 && col + k <= length && isContinuation(lineChar(ed, line, col + k))) ++k;
  }
  return k;
}

// The bytes of one character, typed one after the other. Half a character
// must never be stored, so a line without room for all of them is refused
// before the first goes in. In overwrite mode a text of UTF-8 bytes has the
// whole character under the cursor replaced, never a part of it.
void typeBytes(Editor& ed, const std::string& bytes) {
  const WindowState& ws = ed.window;
  const WindowSlot w = current(ed);
  const int count = static_cast<int>(bytes.size());
  const int col = ws.cursorCol[w];
  const LineHandle line = ws.cursorLine[w];
  const bool replacing = !ws.insertMode[w] && currentEncoding(ed) == TEXT_UTF8_BYTES;
  const int replaced = replacing ? characterBytesAt(ed, line, col) : 0;
  const int end =
      ws.insertMode[w] || replacing ? std::max(trimmedLength(ed, line), col - 1) - replaced + count : col - 1 + count;
  if (end > MAX_LINE_LENGTH) {
    showMessage(ed, Msg::LineTooLong);
    return;
  }
  if (!replacing) {
    for (const char b : bytes) typeCharacter(ed, static_cast<uint8_t>(b));
    return;
  }
  // The old character's bytes make way, then the new ones go in as in
  // insert mode.
  if (replaced > 0) copySpan(ed, line, line, col + replaced, col, MAX_LINE_LENGTH, false);
  setInsertMode(ed, ws.currentWindow, true);
  for (const char b : bytes) typeCharacter(ed, static_cast<uint8_t>(b));
  setInsertMode(ed, ws.currentWindow, false);
}

}  // namespace

void typeKeyCharacter(Editor& ed, uint8_t code) {
  // A text of UTF-8 bytes stays valid UTF-8.
  if (currentEncoding(ed) == TEXT_UTF8_BYTES) {
    typeBytes(ed, code >= 0x80 ? utf8Of(cp437ToUnicode(code)) : std::string(1, static_cast<char>(code)));
    return;
  }
  typeCharacter(ed, code);
}

void typeUnicodeCharacter(Editor& ed, char32_t cp) {
  if (currentEncoding(ed) == TEXT_UTF8_BYTES) {
    typeBytes(ed, utf8Of(cp));
    return;
  }
  // Only the no-break space (FFh, which the keyboard cannot send as a
  // byte) has a code page byte here; glyphs of control codes are not
  // typed as the codes.
  const int b = upperCp437Byte(cp);
  if (b >= 0) {
    typeCharacter(ed, static_cast<uint8_t>(b));
    return;
  }
  beep(ed);
}

}  // namespace brim
