#include "window/window_records.h"

#include <algorithm>

#include "core/control.h"
#include "core/editor.h"
#include "core/fatal.h"
#include "core/msg.h"
#include "prompt/messages.h"
#include "screen/file_names.h"
#include "text/line_store.h"

namespace brim {
namespace {

constexpr int16_t TEXT_ID_LIMIT = 32767;
constexpr int16_t NO_TEXT = -1;

}  // namespace

void createWindowSlots(Editor& ed) {
  WindowState& ws = ed.window;
  const int16_t maxIndex = ed.shell.maxWindowIndex;
  const size_t slots = static_cast<size_t>(maxIndex) + 1 + SPARE_SLOTS;

  ws.topRow.assign(slots, 0);
  ws.bottomRow.assign(slots, 0);
  ws.ringNext.assign(slots, NO_WINDOW);
  ws.ringPrev.assign(slots, NO_WINDOW);
  ws.fileName.assign(slots, std::string());
  ws.textId.assign(slots, -1);
  ws.topLine.assign(slots, NO_LINE);
  ws.cursorLine.assign(slots, NO_LINE);
  ws.cursorRow.assign(slots, 1);
  ws.cursorCol.assign(slots, 1);
  ws.cursorLineNo.assign(slots, 0);
  ws.countedLine.assign(slots, NO_LINE);
  ws.countedLineNo.assign(slots, 0);
  ws.countedStamp.assign(slots, 0);
  ws.leftColumn.assign(slots, 1);
  ws.insertMode.assign(slots, FALSE_FLAG);
  ws.indentMode.assign(slots, FALSE_FLAG);
  ws.wrapMode.assign(slots, FALSE_FLAG);
  ws.leftMargin.assign(slots, 1);
  ws.rightMargin.assign(slots, 1);
  ws.modified.assign(slots, FALSE_FLAG);
  ws.encoding.assign(slots, TEXT_BYTES);
  ws.fileIdentity.assign(slots, FileIdentity{});

  // Each slot is pushed on the list in turn, so the highest window slot is
  // handed out first and slot 0 last.
  ws.freeWindowList = NO_WINDOW;
  for (WindowSlot w{0}; slotIndex(w) <= maxIndex; ++w) {
    ws.ringNext[w] = ws.freeWindowList;
    ws.freeWindowList = w;
  }
  for (WindowSlot w = slotAt(maxIndex + 1); ws.ringNext.holds(w); ++w) {
    ws.ringNext[w] = w;
    ws.ringPrev[w] = w;
  }

  ws.nextTextId = 0;
  ws.currentWindow = slotAt(0);
  ws.firstWindow = slotAt(0);
  ws.rowBuffer.assign(static_cast<size_t>(ed.screen.display.screenColumns), ' ');
}

void createFirstWindow(Editor& ed) {
  WindowState& ws = ed.window;
  const WindowSlot w = allocWindow(ed, 2, ed.screen.display.screenRows - 1, ed.shell.defaultFileName, 1, 1);
  ws.currentWindow = w;
  ws.firstWindow = w;
  ws.ringNext[w] = w;
  ws.ringPrev[w] = w;
}

void createSpareTexts(Editor& ed) {
  for (WindowSlot w = slotAt(ed.shell.maxWindowIndex + 1); ed.window.topRow.holds(w); ++w) initWindowRecord(ed, w);
}

WindowSlot allocWindow(Editor& ed, int topRow, int height, const std::string& fileName, int cursorRow, int cursorCol) {
  WindowState& ws = ed.window;
  const WindowSlot w = ws.freeWindowList;
  // Window heights keep the list from running dry; should a caller ever
  // miscount, it gets no window rather than a write outside the arrays.
  if (w == NO_WINDOW) return NO_WINDOW;
  ws.freeWindowList = ws.ringNext[w];
  initWindowRecord(ed, w);
  ws.fileName[w] = fileName;
  ws.topRow[w] = static_cast<int16_t>(topRow);
  ws.bottomRow[w] = static_cast<int16_t>(topRow + height - 1);
  ws.cursorRow[w] = static_cast<int16_t>(cursorRow);
  ws.cursorCol[w] = static_cast<int16_t>(cursorCol);
  return w;
}

void initWindowRecord(Editor& ed, WindowSlot w) {
  WindowState& ws = ed.window;
  const ShellState& sh = ed.shell;
  ws.fileName[w] = sh.defaultFileName;
  ws.insertMode[w] = sh.defaultInsert;
  ws.wrapMode[w] = sh.defaultWrap;
  ws.indentMode[w] = sh.defaultIndent;
  ws.leftMargin[w] = sh.defaultLeftMargin;
  ws.rightMargin[w] = sh.defaultRightMargin;
  ws.cursorRow[w] = 1;
  ws.cursorCol[w] = 1;
  ws.cursorLineNo[w] = 0;
  ws.modified[w] = FALSE_FLAG;
  ws.leftColumn[w] = 1;
  ws.encoding[w] = newTextEncoding(ed);  // a new text: no file loaded into it yet
  ws.fileIdentity[w] = FileIdentity{};

  // The first line of a new text comes out of the handles held back for
  // windows, so it is taken without the limit and memory checks.
  setMemoryCheckOn(ed, false);
  const LineHandle h = allocLine(ed, 1);
  setMemoryCheckOn(ed, true);
  if (h == NO_LINE) integrityFailure(ed, "no line handle left for a new window");
  useReservedLine(ed);
  setNextLine(ed, NO_LINE, h);
  setPrevLine(ed, NO_LINE, h);
  ws.topLine[w] = h;
  ws.cursorLine[w] = h;
  ws.textId[w] = NO_TEXT;  // the slot's old serial is no longer in use
  ws.textId[w] = newTextId(ed);
}

int16_t newTextId(Editor& ed) {
  WindowState& ws = ed.window;
  // After the count wraps, a serial still held by a text would link a
  // stranger to it; there are far fewer slots than serials, so a free one
  // is always near.
  for (;;) {
    const int16_t id = ws.nextTextId;
    ws.nextTextId = static_cast<int16_t>((id + 1) % TEXT_ID_LIMIT);
    if (std::find(ws.textId.begin(), ws.textId.end(), id) == ws.textId.end()) return id;
  }
}

bool isLinked(const Editor& ed, WindowSlot w) {
  const WindowState& ws = ed.window;
  for (WindowSlot v = ws.ringNext[w]; v != w; v = ws.ringNext[v]) {
    if (ws.textId[v] == ws.textId[w]) return true;
  }
  return false;
}

namespace {

// Every slot on w's ring (w first) that shows w's text. It walks from w
// itself, so a spare text's slot, which is a ring of its own, is reached.
template <typename Fn>
void forEachSlotOnTextOf(const WindowState& ws, WindowSlot w, Fn&& fn) {
  const int16_t id = ws.textId[w];
  WindowSlot v = w;
  do {
    if (ws.textId[v] == id) fn(v);
    v = ws.ringNext[v];
  } while (v != w);
}

void setModifiedInText(Editor& ed, WindowSlot w, Flag value) {
  WindowState& ws = ed.window;
  forEachSlotOnTextOf(ws, w, [&](WindowSlot v) { ws.modified[v] = value; });
}

}  // namespace

void markModified(Editor& ed, WindowSlot w) { setModifiedInText(ed, w, TRUE_FLAG); }

void setTextEncoding(Editor& ed, WindowSlot w, int16_t encoding) {
  WindowState& ws = ed.window;
  forEachSlotOnTextOf(ws, w, [&](WindowSlot v) { ws.encoding[v] = encoding; });
}

int16_t newTextEncoding(const Editor& ed) { return ed.machine.utf8Locale() ? TEXT_UTF8 : TEXT_BYTES; }

void clearModified(Editor& ed, WindowSlot w) { setModifiedInText(ed, w, FALSE_FLAG); }

int windowNumber(const Editor& ed, WindowSlot w) {
  const WindowState& ws = ed.window;
  int number = 1;
  for (WindowSlot v = ws.firstWindow; v != w; v = ws.ringNext[v]) {
    ++number;
    // Back at the top without meeting w: it is not an open window.
    if (ws.ringNext[v] == ws.firstWindow) return 0;
  }
  return number;
}

WindowSlot findWindowByNumber(const Editor& ed, int number) {
  const WindowState& ws = ed.window;
  if (number < 1) return NO_WINDOW;
  WindowSlot w = ws.ringPrev[ws.firstWindow];
  for (int i = 1; i <= number; ++i) {
    if (i > 1 && ws.ringNext[w] == ws.firstWindow) return NO_WINDOW;
    w = ws.ringNext[w];
  }
  return w;
}

void selectWindow(Editor& ed, WindowSlot w) {
  if (w == NO_WINDOW) {
    showMessage(ed, Msg::NoSuchWindow);
    return;
  }
  ed.window.currentWindow = w;
  requestCursorPlacing(ed);
}

void setWindowFileName(Editor& ed, const std::string& name) {
  WindowState& ws = ed.window;
  const WindowSlot cw = ws.currentWindow;
  std::string full = name;
  FileIdentity identity;
  if (name != NONAME) {
    std::string directory, base;
    resolvePath(ed, name, directory, base);
    full = directory + base;
    // The name is tied to the host file it reaches now.
    const DosFiles& dos = ed.machine.dos();
    if (dos.hostPathOf(full, identity.hostPath) == DOS_OK) identity.state = dos.hostFileState(identity.hostPath);
  }
  const int16_t id = ws.textId[cw];
  WindowSlot v = cw;
  do {
    if (ws.textId[v] == id) {
      ws.fileName[v] = full;
      // The encoding belongs to the text as its name does.
      ws.encoding[v] = ws.encoding[cw];
      ws.fileIdentity[v] = identity;
    }
    v = ws.ringNext[v];
  } while (v != cw);
}

void setFileIdentity(Editor& ed, WindowSlot w, const FileIdentity& identity) {
  WindowState& ws = ed.window;
  forEachSlotOnTextOf(ws, w, [&](WindowSlot v) { ws.fileIdentity[v] = identity; });
}

}  // namespace brim
