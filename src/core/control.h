// The few ways other folders may change the shell's control flags.
#pragma once

#include "core/editor.h"

namespace brim {

inline void requestAbort(Editor& ed) { ed.control.abortRequested = TRUE_FLAG; }
inline void requestQuit(Editor& ed) { ed.control.quitRequested = TRUE_FLAG; }
inline void setLastError(Editor& ed, Msg failure) { ed.control.lastError = failure; }
inline void requestCursorPlacing(Editor& ed) { ed.control.cursorNeedsPlacing = TRUE_FLAG; }
// The prompt line's answer editor has placed the cursor itself.
inline void clearCursorPlacing(Editor& ed) { ed.control.cursorNeedsPlacing = FALSE_FLAG; }
inline bool abortRequested(const Editor& ed) { return ed.control.abortRequested != 0; }
// Ctrl-O M: the margins are released for one line of one window, until the
// main loop sees the cursor leave it.
inline void setMarginRelease(Editor& ed, WindowSlot window, LineHandle line) {
  ed.control.marginReleaseWindow = window;
  ed.control.marginReleaseLine = line;
}
inline void endMarginRelease(Editor& ed) { ed.control.marginReleaseLine = -1; }

}  // namespace brim
