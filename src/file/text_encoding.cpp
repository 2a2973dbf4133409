/*
 * Supplies what saving needs to turn stored lines back into file bytes: each line's own flag picks
 * its end, while the encoding comes from a window showing the text, found by text id or by first
 * line.
 */
#include "file/text_encoding.h"

#include "core/editor.h"
#include "platform/cp437.h"
#include "text/line_store.h"
#include "window/window_state.h"
#include "window/window_view.h"

namespace brim {

std::string fileBytesOfLine(std::string_view stored, int16_t encoding) {
  std::string text(stored);
  return encoding == TEXT_UTF8 ? cp437ToUtf8(text) : text;
}

std::string_view lineEndOf(const Editor& ed, LineHandle h) {
  return (lineFlags(ed, h) & LineFlag::crlfEnd) != 0 ? std::string_view("\r\n") : std::string_view("\n");
}

int16_t encodingOfText(const Editor& ed, int16_t textId) {
  const WindowState& ws = ed.window;
  const WindowSlot w = findWindow(ed, [&](WindowSlot x) { return ws.textId[x] == textId; });
  return w == NO_WINDOW ? TEXT_BYTES : ws.encoding[w];
}

int16_t encodingOfLine(const Editor& ed, LineHandle h) {
  // Two lines are in the same text when walking back from both ends at the same first line, so any
  // line of it will do.
  auto firstOf = [&](LineHandle x) {
    while (prevLine(ed, x) != NO_LINE) x = prevLine(ed, x);
    return x;
  };
  const WindowState& ws = ed.window;
  const LineHandle first = firstOf(h);
  const WindowSlot w = findWindow(ed, [&](WindowSlot x) { return firstOf(ws.topLine[x]) == first; });
  return w == NO_WINDOW ? TEXT_BYTES : ws.encoding[w];
}

}  // namespace brim
