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

}  // namespace brim
