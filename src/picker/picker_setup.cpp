#include "picker/picker_setup.h"

#include "core/editor.h"
#include "platform/machine.h"

namespace brim {

void preparePicker(Editor& ed) {
  PickerState& p = ed.picker;
  // A monochrome adapter knows only normal, reverse, bright and blink.
  const bool mono = ed.screen.display.videoMode == MODE_MONO_TEXT;
  p.boxAttr = mono ? 0x70 : 0x71;
  p.markAttr = mono ? 0x70 : 0x71;
  p.highlightAttr = mono ? 0x0F : 0x5E;
  p.waitAttr = mono ? 0xF0 : 0xFB;
  p.entryWidth = 12;
}

}  // namespace brim
