// The few ways other folders may change the shell's control flags.
#pragma once

#include "shell/editor.h"

namespace brim {

inline void requestAbort(Editor& ed) { ed.shell.control.abortRequested = TRUE_FLAG; }
inline void requestQuit(Editor& ed) { ed.shell.control.quitRequested = TRUE_FLAG; }
inline void setLastError(Editor& ed, int16_t code) { ed.shell.control.lastError = code; }
inline void requestCursorPlacing(Editor& ed) { ed.shell.control.cursorNeedsPlacing = TRUE_FLAG; }
// The prompt line's answer editor has placed the cursor itself.
inline void clearCursorPlacing(Editor& ed) { ed.shell.control.cursorNeedsPlacing = FALSE_FLAG; }
inline bool abortRequested(const Editor& ed) { return ed.shell.control.abortRequested != 0; }
// Ctrl-O M: the margins are released for one line of one window, until the
// main loop sees the cursor leave it.
inline void setMarginRelease(Editor& ed, int16_t window, int16_t line) {
  ed.shell.control.marginReleaseWindow = window;
  ed.shell.control.marginReleaseLine = line;
}
inline void endMarginRelease(Editor& ed) { ed.shell.control.marginReleaseLine = -1; }

}  // namespace brim
