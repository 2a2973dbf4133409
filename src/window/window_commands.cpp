#include "window/window_commands.h"

#include <string>

#include "core/control.h"
#include "core/editor.h"
#include "core/msg.h"
#include "prompt/messages.h"
#include "prompt/number_reader.h"
#include "prompt/prompt_line.h"
#include "text/line_references.h"
#include "text/line_store.h"
#include "window/block_highlight.h"
#include "window/window_records.h"

namespace brim {
namespace {

constexpr int MIN_WINDOW_ROWS = 3;

size_t at(WindowSlot w) { return static_cast<size_t>(w); }

int windowRows(const WindowState& ws, WindowSlot w) { return ws.bottomRow[at(w)] - ws.topRow[at(w)] + 1; }

// Whether an open window other than w shows w's text. Walks the ring from
// the top, so w itself may already have left it.
bool shownElsewhere(const Editor& ed, WindowSlot w) {
  const WindowState& ws = ed.window;
  WindowSlot v = ws.firstWindow;
  do {
    if (v != w && ws.textId[at(v)] == ws.textId[at(w)]) return true;
    v = ws.ringNext[at(v)];
  } while (v != ws.firstWindow);
  return false;
}

// Free every line of the text holding h. A block with an end in it goes
// too, and so do the markers on its lines: they would otherwise name
// handles that the next text reuses. True when a block end was met.
bool freeText(Editor& ed, LineHandle h) {
  LineHandle first = h;
  while (prevLine(ed, first) != NO_LINE) first = prevLine(ed, first);
  const BlockMark& b = ed.block;  // changed only through its setters
  bool blockMet = false;
  for (LineHandle line = first; line != NO_LINE;) {
    const LineHandle next = nextLine(ed, line);
    if (line == b.blockBeginLine || line == b.blockEndLine) {
      dropBlock(ed.block);
      blockMet = true;
    }
    clearMarkersOn(ed, line);
    freeLine(ed, line);
    line = next;
  }
  return blockMet;
}

// discardText, telling whether a block end went with the text.
bool discardUnshownText(Editor& ed, WindowSlot w) {
  if (shownElsewhere(ed, w)) return false;
  const bool blockMet = freeText(ed, ed.window.topLine[at(w)]);
  returnReservedLine(ed);
  return blockMet;
}

}  // namespace

WindowSlot openWindowBelow(Editor& ed, int height) {
  WindowState& ws = ed.window;
  const WindowSlot w = ws.currentWindow;
  if (height < MIN_WINDOW_ROWS || windowRows(ws, w) - height < MIN_WINDOW_ROWS) {
    showMessage(ed, Msg::NoRoomForWindow);
    return NO_WINDOW;
  }
  const WindowSlot added = allocWindow(ed, ws.bottomRow[at(w)] - height + 1, height, ed.shell.defaultFileName, 1, 1);
  if (added == NO_WINDOW) {
    showMessage(ed, Msg::NoRoomForWindow);
    return NO_WINDOW;
  }
  ws.bottomRow[at(w)] = static_cast<int16_t>(ws.bottomRow[at(w)] - height);
  // The cursor line stays on the last row that is left.
  while (textHeight(ws, w) < ws.cursorRow[at(w)]) {
    --ws.cursorRow[at(w)];
    ws.topLine[at(w)] = nextLine(ed, ws.topLine[at(w)]);
  }
  const WindowSlot after = ws.ringNext[at(w)];
  ws.ringPrev[at(added)] = w;
  ws.ringNext[at(added)] = after;
  ws.ringPrev[at(after)] = added;
  ws.ringNext[at(w)] = added;
  return added;
}

void removeWindow(Editor& ed, WindowSlot w) {
  WindowState& ws = ed.window;
  const WindowSlot next = ws.ringNext[at(w)];
  const WindowSlot prev = ws.ringPrev[at(w)];
  if (next == w) {
    showMessage(ed, Msg::OnlyWindow);
    return;
  }
  ws.ringNext[at(prev)] = next;
  ws.ringPrev[at(next)] = prev;
  if (w == ws.firstWindow) {
    // The window below grows upward.
    ws.firstWindow = next;
    if (ws.currentWindow == w) ws.currentWindow = next;
    ws.topRow[at(next)] = ws.topRow[at(w)];
  } else {
    // The window above grows downward.
    if (ws.currentWindow == w) ws.currentWindow = prev;
    ws.bottomRow[at(prev)] = ws.bottomRow[at(w)];
  }
  requestCursorPlacing(ed);
  resyncViews(ed);
  const bool blockMet = discardUnshownText(ed, w);
  ws.ringNext[at(w)] = ws.freeWindowList;
  ws.ringPrev[at(w)] = NO_WINDOW;
  // A free slot holds no text, and its serial may be given out again.
  ws.textId[at(w)] = -1;
  ws.freeWindowList = w;
  if (blockMet) clearBlockHighlight(ed);
}

void emptyWindow(Editor& ed, WindowSlot w) {
  WindowState& ws = ed.window;
  showStandby(ed, false);
  const int16_t oldId = ws.textId[at(w)];
  // Every window of the old text takes the new one, so it goes whoever
  // else showed it; the handle it frees pays for the new text's line.
  const bool blockMet = freeText(ed, ws.topLine[at(w)]);
  const LineHandle h = takeLineHandle(ed, 1);
  setNextLine(ed, NO_LINE, h);
  setPrevLine(ed, NO_LINE, h);
  ws.topLine[at(w)] = h;
  ws.cursorLine[at(w)] = h;
  ws.cursorRow[at(w)] = 1;
  ws.cursorCol[at(w)] = 1;
  ws.fileName[at(w)] = ed.shell.defaultFileName;
  ws.modified[at(w)] = FALSE_FLAG;
  ws.encoding[at(w)] = newTextEncoding(ed);  // a new text, no file loaded into it yet
  ws.fileIdentity[at(w)] = FileIdentity{};
  const int16_t id = newTextId(ed);
  for (WindowSlot x = ws.ringNext[at(w)]; x != w; x = ws.ringNext[at(x)]) {
    if (ws.textId[at(x)] != oldId) continue;
    ws.textId[at(x)] = id;
    ws.fileName[at(x)] = ws.fileName[at(w)];
    ws.encoding[at(x)] = ws.encoding[at(w)];
    ws.fileIdentity[at(x)] = ws.fileIdentity[at(w)];
    ws.topLine[at(x)] = h;
    ws.cursorLine[at(x)] = h;
    ws.leftMargin[at(x)] = ws.leftMargin[at(w)];
    ws.rightMargin[at(x)] = ws.rightMargin[at(w)];
    ws.leftColumn[at(x)] = ws.leftColumn[at(w)];
    ws.modified[at(x)] = ws.modified[at(w)];
    ws.cursorRow[at(x)] = 1;
    ws.cursorCol[at(x)] = 1;
  }
  ws.textId[at(w)] = id;
  requestCursorPlacing(ed);
  if (blockMet) clearBlockHighlight(ed);
}

void shareText(Editor& ed, WindowSlot w, WindowSlot from) {
  WindowState& ws = ed.window;
  if (ws.textId[at(w)] == ws.textId[at(from)]) {
    showMessage(ed, Msg::SameText);
    return;
  }
  const bool blockMet = discardUnshownText(ed, w);
  ws.textId[at(w)] = ws.textId[at(from)];
  ws.fileName[at(w)] = ws.fileName[at(from)];
  ws.encoding[at(w)] = ws.encoding[at(from)];  // the encoding goes with the name
  ws.fileIdentity[at(w)] = ws.fileIdentity[at(from)];
  ws.topLine[at(w)] = ws.topLine[at(from)];
  ws.cursorLine[at(w)] = ws.topLine[at(from)];
  ws.leftMargin[at(w)] = ws.leftMargin[at(from)];
  ws.rightMargin[at(w)] = ws.rightMargin[at(from)];
  ws.leftColumn[at(w)] = ws.leftColumn[at(from)];
  ws.modified[at(w)] = ws.modified[at(from)];
  ws.cursorRow[at(w)] = 1;
  ws.cursorCol[at(w)] = 1;
  requestCursorPlacing(ed);
  // Only now does every window name a live line again.
  if (blockMet) clearBlockHighlight(ed);
}

void discardText(Editor& ed, WindowSlot w) { static_cast<void>(discardUnshownText(ed, w)); }

void nextWindow(Editor& ed) {
  const WindowState& ws = ed.window;
  const WindowSlot next = ws.ringNext[at(ws.currentWindow)];
  selectWindow(ed, next == ws.currentWindow ? NO_WINDOW : next);
}

void previousWindow(Editor& ed) {
  const WindowState& ws = ed.window;
  const WindowSlot prev = ws.ringPrev[at(ws.currentWindow)];
  selectWindow(ed, prev == ws.currentWindow ? NO_WINDOW : prev);
}

void gotoWindow(Editor& ed, int number) { selectWindow(ed, findWindowByNumber(ed, number)); }

void gotoWindowPrompt(Editor& ed) {
  clearPrompt(ed);
  writePrompt(ed, "<Goto window><Number>:");
  std::string answer;
  editAnswer(ed, answer);
  if (abortRequested(ed)) return;
  gotoWindow(ed, readNumber(answer, 0));
}

}  // namespace brim
