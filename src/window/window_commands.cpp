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

int windowRows(const WindowState& ws, WindowSlot w) { return ws.bottomRow[w] - ws.topRow[w] + 1; }

// Whether an open window other than w shows w's text. Walks the ring from
// the top, so w itself may already have left it.
bool shownElsewhere(const Editor& ed, WindowSlot w) {
  const WindowState& ws = ed.window;
  WindowSlot v = ws.firstWindow;
  do {
    if (v != w && ws.textId[v] == ws.textId[w]) return true;
    v = ws.ringNext[v];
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
  const bool blockMet = freeText(ed, ed.window.topLine[w]);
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
  const WindowSlot added = allocWindow(ed, ws.bottomRow[w] - height + 1, height, ed.shell.defaultFileName, 1, 1);
  if (added == NO_WINDOW) {
    showMessage(ed, Msg::NoRoomForWindow);
    return NO_WINDOW;
  }
  ws.bottomRow[w] = static_cast<int16_t>(ws.bottomRow[w] - height);
  // The cursor line stays on the last row that is left.
  while (textHeight(ws, w) < ws.cursorRow[w]) {
    --ws.cursorRow[w];
    ws.topLine[w] = nextLine(ed, ws.topLine[w]);
  }
  const WindowSlot after = ws.ringNext[w];
  ws.ringPrev[added] = w;
  ws.ringNext[added] = after;
  ws.ringPrev[after] = added;
  ws.ringNext[w] = added;
  return added;
}

void removeWindow(Editor& ed, WindowSlot w) {
  WindowState& ws = ed.window;
  const WindowSlot next = ws.ringNext[w];
  const WindowSlot prev = ws.ringPrev[w];
  if (next == w) {
    showMessage(ed, Msg::OnlyWindow);
    return;
  }
  ws.ringNext[prev] = next;
  ws.ringPrev[next] = prev;
  if (w == ws.firstWindow) {
    // The window below grows upward.
    ws.firstWindow = next;
    if (ws.currentWindow == w) ws.currentWindow = next;
    ws.topRow[next] = ws.topRow[w];
  } else {
    // The window above grows downward.
    if (ws.currentWindow == w) ws.currentWindow = prev;
    ws.bottomRow[prev] = ws.bottomRow[w];
  }
  requestCursorPlacing(ed);
  resyncViews(ed);
  const bool blockMet = discardUnshownText(ed, w);
  ws.ringNext[w] = ws.freeWindowList;
  ws.ringPrev[w] = NO_WINDOW;
  // A free slot holds no text, and its serial may be given out again.
  ws.textId[w] = -1;
  ws.freeWindowList = w;
  if (blockMet) clearBlockHighlight(ed);
}

namespace {

// Window x takes what window from knows of their text (name, encoding and
// file, margins, the modified mark) and shows it from line top, with the
// cursor at its start; the text's id is the caller's.
void takeTextOf(WindowState& ws, WindowSlot x, WindowSlot from, LineHandle top) {
  ws.fileName[x] = ws.fileName[from];
  ws.encoding[x] = ws.encoding[from];  // the encoding goes with the name
  ws.fileIdentity[x] = ws.fileIdentity[from];
  ws.topLine[x] = top;
  ws.cursorLine[x] = top;
  ws.leftMargin[x] = ws.leftMargin[from];
  ws.rightMargin[x] = ws.rightMargin[from];
  ws.leftColumn[x] = ws.leftColumn[from];
  ws.modified[x] = ws.modified[from];
  ws.cursorRow[x] = 1;
  ws.cursorCol[x] = 1;
}

}  // namespace

void emptyWindow(Editor& ed, WindowSlot w) {
  WindowState& ws = ed.window;
  showStandby(ed, false);
  const int16_t oldId = ws.textId[w];
  // Every window of the old text takes the new one, so it goes whoever
  // else showed it; the handle it frees pays for the new text's line.
  const bool blockMet = freeText(ed, ws.topLine[w]);
  const LineHandle h = takeLineHandle(ed, 1);
  setNextLine(ed, NO_LINE, h);
  setPrevLine(ed, NO_LINE, h);
  ws.topLine[w] = h;
  ws.cursorLine[w] = h;
  ws.cursorRow[w] = 1;
  ws.cursorCol[w] = 1;
  ws.fileName[w] = ed.shell.defaultFileName;
  ws.modified[w] = FALSE_FLAG;
  ws.encoding[w] = newTextEncoding(ed);  // a new text, no file loaded into it yet
  ws.fileIdentity[w] = FileIdentity{};
  const int16_t id = newTextId(ed);
  for (WindowSlot x = ws.ringNext[w]; x != w; x = ws.ringNext[x]) {
    if (ws.textId[x] != oldId) continue;
    ws.textId[x] = id;
    takeTextOf(ws, x, w, h);
  }
  ws.textId[w] = id;
  requestCursorPlacing(ed);
  if (blockMet) clearBlockHighlight(ed);
}

void shareText(Editor& ed, WindowSlot w, WindowSlot from) {
  WindowState& ws = ed.window;
  if (ws.textId[w] == ws.textId[from]) {
    showMessage(ed, Msg::SameText);
    return;
  }
  const bool blockMet = discardUnshownText(ed, w);
  ws.textId[w] = ws.textId[from];
  takeTextOf(ws, w, from, ws.topLine[from]);
  requestCursorPlacing(ed);
  // Only now does every window name a live line again.
  if (blockMet) clearBlockHighlight(ed);
}

void discardText(Editor& ed, WindowSlot w) { static_cast<void>(discardUnshownText(ed, w)); }

void nextWindow(Editor& ed) {
  const WindowState& ws = ed.window;
  const WindowSlot next = ws.ringNext[ws.currentWindow];
  selectWindow(ed, next == ws.currentWindow ? NO_WINDOW : next);
}

void previousWindow(Editor& ed) {
  const WindowState& ws = ed.window;
  const WindowSlot prev = ws.ringPrev[ws.currentWindow];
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
