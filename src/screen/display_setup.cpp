#include "screen/display_setup.h"

#include "shell/editor.h"

namespace brim {

bool setUpDisplay(Editor& ed, bool wantTall) {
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

  bool tall = wantTall;
  if (tall) {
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
