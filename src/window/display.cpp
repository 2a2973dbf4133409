#include "window/display.h"

#include <algorithm>

#include "core/control.h"
#include "core/editor.h"
#include "prompt/prompt_line.h"
#include "screen/cursor.h"
#include "screen/key_queue.h"
#include "screen/screen_image.h"
#include "text/line_store.h"
#include "window/status_line.h"
#include "window/views.h"
#include "window/window_records.h"

namespace brim {
namespace {

constexpr uint8_t HARD_END_MARK = 0xAE;
constexpr char EOT_MARK = '.';
constexpr char CONTINUATION_MARK = '+';

// Blank the row buffer for the current screen width.
std::string& blankRowBuffer(Editor& ed) {
  std::string& buf = ed.window.rowBuffer;
  buf.assign(static_cast<size_t>(ed.screen.display.screenColumns), ' ');
  return buf;
}

// Stream block begin and end lines, and the marked lines of a column block,
// are coloured only between the block's columns; every other row has one
// colour.
bool rowIsSplit(const BlockMark& b, LineHandle h, int16_t flags) {
  if (b.blockHidden) return false;
  if (b.blockLineMode) return false;
  if (b.blockColumnMode) return (flags & LineFlag::inBlock) != 0;
  return h == b.blockBeginLine || h == b.blockEndLine;
}

uint64_t pack(int a, int b, int c, int d) {
  auto u = [](int v) { return static_cast<uint64_t>(static_cast<uint16_t>(v)); };
  return u(a) << 48 | u(b) << 32 | u(c) << 16 | u(d);
}

// What every row of a window shares in its tag: the first column shown,
// the width, the block and the colours. Worked out once a pass.
struct WindowTag {
  int left = 0;
  int columns = 0;
  uint64_t block = 0;
  uint64_t look = 0;
};

WindowTag windowTag(const Editor& ed, WindowSlot w) {
  const DisplayValues& d = ed.screen.display;
  const BlockMark& b = ed.block;
  const int modes = (b.blockHidden ? 1 : 0) | (b.blockLineMode ? 2 : 0) | (b.blockColumnMode ? 4 : 0) | 8;
  return WindowTag{ed.window.leftColumn[w], d.screenColumns,
                   pack(handleIndex(b.blockBeginLine), handleIndex(b.blockEndLine), b.blockBeginCol, b.blockEndCol),
                   pack(d.normalAttr | d.blockAttr << 8, d.lastColumn, modes, 0)};
}

// Everything a text row is drawn from: the line (its characters and flags
// through its content stamp) and what the window's rows share. Equal tags
// draw equal rows.
ScreenRowTag rowTag(const Editor& ed, const WindowTag& wt, LineHandle h) {
  const int16_t flags = h == NO_LINE ? 0 : lineFlags(ed, h);
  const uint64_t stamp = h == NO_LINE ? 0 : lineContentStamp(ed, h);
  return ScreenRowTag{stamp, pack(handleIndex(h), wt.left, flags, wt.columns), wt.block, wt.look};
}

void drawTaggedRow(Editor& ed, WindowSlot w, LineHandle h, int row, const WindowTag& wt);

void drawTextRowCells(Editor& ed, WindowSlot w, LineHandle h, int row);

// The text rows of one window and then its status line; false when it gave
// way before a row (the status line is then left alone too).
bool drawRows(Editor& ed, WindowSlot w, bool interruptible) {
  const WindowState& ws = ed.window;
  LineHandle h = ws.topLine[w];
  const WindowTag wt = windowTag(ed, w);
  for (int row = ws.topRow[w] + 1; row <= ws.bottomRow[w]; ++row) {
    if (interruptible && redrawInterrupted(ed)) return false;
    drawTaggedRow(ed, w, h, row, wt);
    if (h != NO_LINE) h = nextLine(ed, h);
  }
  drawStatusLine(ed, w);
  return true;
}

// The rows of a full pass: the cursor line first, so the line being edited
// is current even when the pass gives way, then the prompt line and every
// window, the current one first. A window that gives way before its first
// row ends the pass, so it stops between windows as well as within one.
bool drawAll(Editor& ed, bool interruptible) {
  const WindowState& ws = ed.window;
  const WindowSlot cw = ws.currentWindow;
  // A message can be shown before start-up has made the first window; the
  // prompt line is then all there is to draw.
  if (!ws.topLine.holds(cw) || ws.topLine[cw] == NO_LINE) {
    drawPromptLine(ed);
    return true;
  }
  drawTextRow(ed, cw, ws.cursorLine[cw], ws.topRow[cw] + ws.cursorRow[cw]);
  drawPromptLine(ed);
  WindowSlot w = cw;
  do {
    if (!drawRows(ed, w, interruptible)) return false;
    w = ws.ringNext[w];
  } while (w != cw);
  return true;
}

}  // namespace

bool redrawInterrupted(Editor& ed) {
  if (!ed.control.interruptibleRedraw) return false;
  return keyAvailable(ed) || ed.control.abortRequested != 0;
}

// A row still showing what it would be drawn from now is left alone; this
// saves composing and comparing every row on every pass.
void drawTextRow(Editor& ed, WindowSlot w, LineHandle h, int row) { drawTaggedRow(ed, w, h, row, windowTag(ed, w)); }

namespace {

void drawTaggedRow(Editor& ed, WindowSlot w, LineHandle h, int row, const WindowTag& wt) {
  const ScreenRowTag tag = rowTag(ed, wt, h);
  if (screenRowHolds(ed, row, tag)) return;
  drawTextRowCells(ed, w, h, row);
  tagScreenRow(ed, row, tag);
}

void drawTextRowCells(Editor& ed, WindowSlot w, LineHandle h, int row) {
  const DisplayValues& d = ed.screen.display;
  const size_t cols = static_cast<size_t>(d.screenColumns);
  std::string& buf = blankRowBuffer(ed);

  if (h == NO_LINE) {
    buf[cols - 1] = EOT_MARK;
    writeScreenLine(ed, buf, row, d.normalAttr);
    return;
  }

  const int left = ed.window.leftColumn[w];
  int shown = lineLength(ed, h) - left + 1;
  const int16_t flags = lineFlags(ed, h);
  char mark;
  if (shown > d.lastColumn) {
    shown = d.lastColumn;
    mark = CONTINUATION_MARK;
  } else {
    mark = (flags & LineFlag::softEnd) ? ' ' : static_cast<char>(HARD_END_MARK);
  }
  buf[cols - 1] = mark;
  if (shown > 0) getLinePart(ed, buf, h, left, 1, shown);

  const BlockMark& b = ed.block;
  if (!rowIsSplit(b, h, flags)) {
    const bool marked = (flags & LineFlag::inBlock) && !b.blockHidden;
    writeScreenLine(ed, buf, row, marked ? d.blockAttr : d.normalAttr);
    return;
  }

  const int width = d.screenColumns;
  int start = 0;
  if (h == b.blockBeginLine || b.blockColumnMode) start = std::clamp(b.blockBeginCol - left, 0, width);
  int end = width;
  if (h == b.blockEndLine || b.blockColumnMode) end = std::clamp(b.blockEndCol - left, 0, width);
  std::string& attrs = ed.window.attrBuffer;  // kept, so that no row allocates
  attrs.assign(static_cast<size_t>(start), static_cast<char>(d.normalAttr));
  attrs.append(static_cast<size_t>(std::max(0, end - start)), static_cast<char>(d.blockAttr));
  attrs.append(static_cast<size_t>(width - end), static_cast<char>(d.normalAttr));
  attrs.resize(cols);
  setAttrRow(ed, attrs);
  writeScreenLine(ed, buf, row, 0);
}

}  // namespace

void drawWindowRows(Editor& ed, WindowSlot w) { drawRows(ed, w, true); }

bool updateDisplay(Editor& ed) {
  if (!drawAll(ed, true)) return false;
  setScreenWriteMode(ed, WRITE_CHANGED_ROWS);
  ed.machine.frameDrawn();
  return true;
}

void redrawScreen(Editor& ed) {
  const int16_t saved = ed.screen.screenWriteMode;
  setScreenWriteMode(ed, WRITE_ALL_ROWS);
  drawAll(ed, false);
  setScreenWriteMode(ed, saved);
  ed.machine.frameDrawn();
}

void followCursor(Editor& ed) {
  followCursorHorizontally(ed);
  const WindowState& ws = ed.window;
  const WindowSlot cw = ws.currentWindow;
  const int row = ws.topRow[cw] + ws.cursorRow[cw];
  const int col = ws.cursorCol[cw] - ws.leftColumn[cw] + 1;
  if (ed.control.cursorNeedsPlacing) {
    clearCursorPlacing(ed);
    if (col >= 1 && col <= ed.screen.display.screenColumns) placeCursor(ed, row, col, 1);
  }
  drawTextRow(ed, cw, ws.cursorLine[cw], row);
}

void shiftRowsDown(Editor& ed) {
  const WindowState& ws = ed.window;
  const WindowSlot cw = ws.currentWindow;
  const DisplayValues& d = ed.screen.display;
  scrollScreenRows(ed, 1, ws.topRow[cw] + 1, ws.bottomRow[cw], d.normalAttr);
  drawTextRow(ed, cw, ws.topLine[cw], ws.topRow[cw] + 1);
}

void shiftRowsUp(Editor& ed) {
  const WindowState& ws = ed.window;
  const WindowSlot cw = ws.currentWindow;
  const DisplayValues& d = ed.screen.display;
  scrollScreenRows(ed, 0, ws.topRow[cw] + 1, ws.bottomRow[cw], d.normalAttr);
  LineHandle h = ws.cursorLine[cw];
  for (int steps = textHeight(ws, cw) - ws.cursorRow[cw]; steps > 0 && h != NO_LINE; --steps) {
    h = nextLine(ed, h);
  }
  drawTextRow(ed, cw, h, ws.bottomRow[cw]);
}

}  // namespace brim
