// Opening, closing, emptying and sharing windows, and choosing the current
// one.
#pragma once

#include "window/window_state.h"

namespace brim {

struct Editor;

// Split height rows off the bottom of the current window for a new window
// below it; the new slot, or NO_WINDOW (message shown) when it cannot be done.
WindowSlot openWindowBelow(Editor& ed, int height);
// Close window w: its rows go to a neighbour, its slot back to the free list.
void removeWindow(Editor& ed, WindowSlot w);
// Give window w a new empty text (the old one discarded when no other
// window shows it).
void emptyWindow(Editor& ed, WindowSlot w);
// Window w shows the text of window from.
void shareText(Editor& ed, WindowSlot w, WindowSlot from);
// Free every line of w's text if no other window shows it.
void discardText(Editor& ed, WindowSlot w);

void nextWindow(Editor& ed);
void previousWindow(Editor& ed);
void gotoWindow(Editor& ed, int number);
void gotoWindowPrompt(Editor& ed);

}  // namespace brim
