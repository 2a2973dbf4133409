// The status line at the top of every window: number, modified marks, the
// file name (or which window it is linked to), cursor position and modes,
// each at its fixed column.
#include "window/status_line.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <string>
#include <string_view>

#include "core/editor.h"
#include "platform/dos_files.h"
#include "screen/screen_image.h"
#include "window/window_records.h"

namespace brim {
namespace {

constexpr char MODIFIED_MARK = 0x1E;
constexpr size_t SHOWN_NAME_LENGTH = 26;

size_t at(WindowSlot w) { return static_cast<size_t>(w); }

// Write text from column col on; what falls past the row is cut.
void put(std::string& row, int col, std::string_view text) {
  if (col < 1 || static_cast<size_t>(col) > row.size()) return;
  const size_t from = static_cast<size_t>(col) - 1;
  const size_t n = std::min(text.size(), row.size() - from);
  row.replace(from, n, text.substr(0, n));
}

// A number followed by nothing, after one blank: " 4000".
void putNumber(std::string& row, int col, int value, bool blankFirst) {
  // Drawn on every key, so no formatted printing.
  char digits[16] = {' '};
  char* const first = blankFirst ? digits + 1 : digits;
  const std::to_chars_result r = std::to_chars(first, digits + sizeof digits, value);
  put(row, col, std::string_view(digits, static_cast<size_t>(r.ptr - digits)));
}

// "Line" and the number fill columns 32 to 40, and column 41 stays blank
// before "Col". Up to four digits (every number a classic store reaches)
// stand at column 37; a large text's longer numbers take the label's room:
// "Ln 12345", "Ln 123456", "L 1234567", " 12345678".
void putLineNumber(std::string& row, int value) {
  constexpr int FIRST = 32;
  constexpr int WIDTH = 9;
  char digits[16];
  const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, value);
  const auto count = static_cast<int>(r.ptr - digits);
  if (count <= 4) {
    put(row, FIRST, "Line");
    putNumber(row, FIRST + 4, value, true);
    return;
  }
  put(row, FIRST, count <= 6 ? "Ln" : count == 7 ? "L" : "");
  put(row, FIRST + WIDTH - count, std::string_view(digits, static_cast<size_t>(count)));
}

// The first window in screen order that shows w's text, when it comes
// before w; NO_WINDOW otherwise.
WindowSlot earlierLinkedWindow(const WindowState& ws, WindowSlot w) {
  for (WindowSlot v = ws.firstWindow; v != w; v = ws.ringNext[at(v)]) {
    if (ws.textId[at(v)] == ws.textId[at(w)]) return v;
    if (ws.ringNext[at(v)] == ws.firstWindow) break;
  }
  return NO_WINDOW;
}

// A window's name as the host spells it, aliases and typed letter case
// replaced. Status lines are drawn after every key, so each name is looked
// up once and kept; a name the host cannot resolve is shown as it is.
const std::string& hostSpelling(Editor& ed, const std::string& fileName) {
  auto& known = ed.window.hostSpellings;
  if (auto it = known.find(fileName); it != known.end()) return it->second;
  constexpr size_t KEPT = 64;
  if (known.size() >= KEPT) known.clear();
  // A window still waiting for its file has no name to look up.
  std::string spelled = fileName.empty() || fileName == NONAME ? fileName : ed.machine.dos().spellingOf(fileName);
  if (spelled.empty()) spelled = fileName;
  return known.emplace(fileName, std::move(spelled)).first->second;
}

}  // namespace

void drawStatusLine(Editor& ed, WindowSlot w) {
  if (w == NO_WINDOW) return;
  const WindowState& ws = ed.window;
  const ControlState& c = ed.control;
  const size_t i = at(w);
  std::string& row = ed.window.rowBuffer;
  row.assign(static_cast<size_t>(ed.screen.display.screenColumns), ' ');

  const bool modified = ws.modified[i] != 0;
  putNumber(row, 1, windowNumber(ed, w), false);
  if (modified) put(row, 73, "Save");
  const char mark = modified ? MODIFIED_MARK : ':';
  put(row, 3, std::string_view(&mark, 1));

  const WindowSlot linkedTo = earlierLinkedWindow(ws, w);
  if (linkedTo != NO_WINDOW) {
    put(row, 5, "<< Linked to window " + std::to_string(windowNumber(ed, linkedTo)) + " >>");
  } else {
    const std::string_view name = hostSpelling(ed, ws.fileName[i]);
    put(row, 5, name.size() > SHOWN_NAME_LENGTH ? name.substr(name.size() - SHOWN_NAME_LENGTH) : name);
  }

  putLineNumber(row, ws.cursorLineNo[i]);
  put(row, 42, "Col");
  putNumber(row, 45, ws.cursorCol[i], true);
  put(row, 51, ws.insertMode[i] ? "Insert" : "Over");
  if (ws.indentMode[i]) put(row, 58, "Indent");
  if (c.marginReleaseLine != -1 && c.marginReleaseWindow == w) {
    put(row, 65, "MargRel");
  } else if (ws.wrapMode[i]) {
    put(row, 65, "Wrap");
  }

  const DisplayValues& d = ed.screen.display;
  writeScreenLine(ed, row, ws.topRow[i], w == ws.currentWindow ? d.activeStatusAttr : d.statusAttr);
}

}  // namespace brim
