/*
 * Settles the adapter, size and colour values that the rest of the screen code reads from
 * DisplayValues. setUpDisplay comes first, since setColourAttributes chooses by the video mode it
 * stores. The shadow screen is then blanked in normalAttr at the stored size, so both must be
 * settled before createScreenImage runs.
 */
#include "screen/display_setup.h"

#include <algorithm>

#include "core/editor.h"
#include "screen/screen_image.h"

namespace brim {

namespace {

void takeMachineSize(Editor& ed) {
  DisplayValues& d = ed.screen.display;
  d.screenRows = static_cast<int16_t>(ed.machine.textRows());
  d.screenColumns = static_cast<int16_t>(ed.machine.videoColumns());
  d.lastColumn = static_cast<int16_t>(d.screenColumns - 1);
}

}  // namespace

bool setUpDisplay(Editor& ed, bool wantTall, bool wholeTerminal) {
  Machine& m = ed.machine;
  DisplayValues& d = ed.screen.display;
  d.videoMode = m.videoMode();
  if (d.videoMode == MODE_MONO_TEXT) {
    d.videoSegment = 0xB000;
    d.cursorStartLine = 11;
    d.cursorEndLine = 13;
    d.waitRetrace = 0;
  } else {
    d.videoSegment = 0xB800;
    d.cursorStartLine = 6;
    d.cursorEndLine = 7;
    d.waitRetrace = m.egaPresent() ? 0 : -1;
  }

  if (wholeTerminal) {
    int rows = 0;
    int columns = 0;
    m.displaySize(rows, columns);
    // A display that cannot tell its size gets the normal screen.
    if (rows <= 0 || columns <= 0) {
      rows = 25;
      columns = VIDEO_PITCH;
    }
    // A display of 3 rows by 60 columns becomes a 4 x 80 screen, so the screen can be larger than
    // the display it is shown on.
    rows = std::clamp(rows, WHOLE_MIN_ROWS, SIZED_MAX_ROWS);
    columns = std::clamp(columns, WHOLE_MIN_COLUMNS, SIZED_MAX_COLUMNS);
    m.setTextSize(rows, columns);
    // Read again after the resize, because setColourAttributes goes by this value.
    d.videoMode = m.videoMode();
    ed.screen.watch = DisplayWatch{rows, columns, false, false};
    takeMachineSize(ed);
    d.promptRow = 1;
    return false;
  }

  bool tall = wantTall;
  if (tall) {
    // The monochrome adapter keeps its normal rows, and the false result tells the caller that the
    // wish was not met.
    if (d.videoMode == MODE_MONO_TEXT) {
      tall = false;
    } else {
      d.videoMode = MODE_COLOUR_TEXT;
      d.waitRetrace = 0;
      d.cursorStartLine = 5;
      d.cursorEndLine = 7;
      m.enterTallMode();
    }
  } else if (m.egaPresent() && d.videoMode != MODE_MONO_TEXT) {
    m.leaveTallMode();
  }
  // The BIOS row count also covers a terminal smaller than 25 rows.
  d.screenRows = static_cast<int16_t>(m.biosRowsMinusOne() + 1);
  d.screenColumns = static_cast<int16_t>(m.videoColumns());
  d.lastColumn = static_cast<int16_t>(d.screenColumns - 1);
  d.promptRow = 1;
  return tall;
}

void resizeScreen(Editor& ed, int rows, int columns) {
  ed.machine.setTextSize(rows, columns);
  // The size is read back from the machine, and createScreenImage allocates from those values, so
  // the three steps must keep this order.
  takeMachineSize(ed);
  createScreenImage(ed);
}

void setColourAttributes(Editor& ed) {
  DisplayValues& d = ed.screen.display;
  if (d.videoMode == MODE_MONO_TEXT) {
    d.normalAttr = 0x07;
    d.blockAttr = 0x70;
    d.activeStatusAttr = 0x70;
    d.statusAttr = 0x70;
  } else {
    d.normalAttr = 0x0E;
    d.blockAttr = 0x1E;
    d.activeStatusAttr = 0x3F;
    d.statusAttr = 0x30;
  }
  d.promptAttr = 0x0F;
}

}  // namespace brim
