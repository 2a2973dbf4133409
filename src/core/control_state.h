// The control flags every command consults: an abort or a quit asked for,
// the last guarded operation's error, and what the display must do next.
#pragma once

#include <cstdint>

#include "core/msg.h"
#include "core/types.h"

namespace brim {

// Control flags shared by all commands. They change only through the
// functions of core/control.h.
struct ControlState {
  Flag abortRequested = 0;       // stop the command or redraw in progress
  Flag quitRequested = 0;        // leave the main loop
  Msg lastError = Msg::None;     // what the last guarded operation failed with
  Flag cursorNeedsPlacing = -1;  // the display must re-place the cursor
  Flag interruptibleRedraw = -1;
  WindowSlot marginReleaseWindow = 0;
  LineHandle marginReleaseLine = NO_LINE;
};

}  // namespace brim
