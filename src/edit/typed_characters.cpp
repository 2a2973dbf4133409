#include "edit/typed_characters.h"

#include <algorithm>
#include <string>

#include "edit/typing.h"
#include "platform/cp437.h"
#include "platform/utf8_text.h"
#include "prompt/messages.h"
#include "prompt/prompt_line.h"
#include "shell/editor.h"
#include "text/line_ops.h"
#include "text/line_store.h"
#include "window/window_state.h"

namespace brim {
namespace {

constexpr int MSG_LINE_TOO_LONG = 2041;

size_t current(const Editor& ed) { return static_cast<size_t>(ed.window.currentWindow); }

int16_t currentEncoding(const Editor& ed) { return ed.window.encoding[current(ed)]; }

std::string utf8Of(char32_t cp) {
  std::string bytes;
  appendUtf8(bytes, cp);
  return bytes;
}

// The bytes of one character, typed one after the other. Half a character
// must never be stored, so a line without room for all of them is refused
// before the first goes in.
void typeBytes(Editor& ed, const std::string& bytes) {
  WindowState& ws = ed.window;
  const size_t w = current(ed);
  const int count = static_cast<int>(bytes.size());
  const int col = ws.cursorCol[w];
  const LineHandle line = ws.cursorLine[w];
  const int end = ws.insertMode[w] ? std::max(trimmedLength(ed, line), col - 1) + count : col - 1 + count;
  if (end > MAX_LINE_LENGTH) {
    showMessage(ed, MSG_LINE_TOO_LONG);
    return;
  }
  for (const char b : bytes) typeCharacter(ed, static_cast<uint8_t>(b));
}

}  // namespace

void typeKeyCharacter(Editor& ed, uint8_t code) {
  // A text of UTF-8 bytes stays valid UTF-8.
  if (code >= 0x80 && currentEncoding(ed) == TEXT_UTF8_BYTES) {
    typeBytes(ed, utf8Of(cp437ToUnicode(code)));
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
