// State owned by the file picker: the list box colours chosen for the
// adapter at start-up and the width of one entry.
#pragma once

#include <cstdint>

namespace brim {

struct PickerState {
  // Colour values until preparePicker has looked at the adapter.
  uint8_t boxAttr = 0x71;        // frame, interior and entries
  uint8_t markAttr = 0x71;       // page marks
  uint8_t highlightAttr = 0x5E;  // the entry under the highlight
  uint8_t waitAttr = 0xFB;       // " Wait..." and a page mark while a page loads
  int16_t entryWidth = 12;       // "NAME.EXT" padded with blanks
};

}  // namespace brim
