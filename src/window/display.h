// Window display: text rows composed in one buffer and handed to the shadow
// screen, deferred and interruptible redraws, and the scrolls that move the
// rows with the view.
#pragma once

#include "core/types.h"
#include "window/window_state.h"

namespace brim {

struct Editor;

// Whether a redraw step must give way (a key waits or an abort is requested,
// when redraws are interruptible).
bool redrawInterrupted(Editor& ed);

void drawTextRow(Editor& ed, WindowSlot w, LineHandle h, int row);
void drawWindowRows(Editor& ed, WindowSlot w);
// Cursor row, prompt line, every window (current first); gives way between
// windows. True when it completed.
bool updateDisplay(Editor& ed);
// The same rows, never interrupted, every row written to video memory.
void redrawScreen(Editor& ed);
void followCursor(Editor& ed);
void shiftRowsDown(Editor& ed);
void shiftRowsUp(Editor& ed);

}  // namespace brim
