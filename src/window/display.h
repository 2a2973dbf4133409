// Window display: text rows and status lines composed in one buffer and
// handed to the shadow screen, deferred and interruptible redraws, views
// kept in step with cursors, and the block highlight flags.
#pragma once

#include "core/types.h"
#include "window/window_state.h"

namespace brim {

struct Editor;

inline constexpr uint8_t HARD_END_MARK = 0xAE;
inline constexpr char EOT_MARK = '.';
inline constexpr char CONTINUATION_MARK = '+';

// Whether a redraw step must give way (a key waits or an abort is requested,
// when redraws are interruptible).
bool redrawInterrupted(Editor& ed);

void drawTextRow(Editor& ed, WindowSlot w, LineHandle h, int row);
void drawStatusLine(Editor& ed, WindowSlot w);
void drawWindowRows(Editor& ed, WindowSlot w);
// Cursor row, prompt line, every window (current first); gives way between
// windows. True when it completed.
bool updateDisplay(Editor& ed);
// The same rows, never interrupted, every row written to video memory.
void redrawScreen(Editor& ed);
void followCursor(Editor& ed);
// True when every window was recounted.
bool recountLineNumbers(Editor& ed);
// Horizontal scroll of every window so its cursor column is shown.
void followCursorHorizontally(Editor& ed);
void shiftRowsDown(Editor& ed);
void shiftRowsUp(Editor& ed);
// Clear the inBlock flags of every shown text (block/block_highlight.h
// sets them again).
void clearBlockHighlight(Editor& ed);

}  // namespace brim
