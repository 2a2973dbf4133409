// Clearing the inBlock flags on every shown text when the block goes away
// or changes. It lives here, below block/, because closing a window that
// took the block with it clears them too; it touches only line flags, never
// the block itself. Setting the flags again is block/'s (block_highlight).
#include "window/block_highlight.h"

#include "core/editor.h"
#include "text/line_store.h"
#include "window/display.h"

namespace brim {

void clearBlockHighlight(Editor& ed) {
  const WindowState& ws = ed.window;
  const auto keep = static_cast<int16_t>(~LineFlag::inBlock);
  WindowSlot w = ws.firstWindow;
  do {
    const LineHandle top = ws.topLine[w];
    for (LineHandle h = top; h != NO_LINE; h = nextLine(ed, h)) andLineFlags(ed, keep, h);
    for (LineHandle h = prevLine(ed, top); h != NO_LINE; h = prevLine(ed, h)) andLineFlags(ed, keep, h);
    w = ws.ringNext[w];
  } while (w != ws.firstWindow);
}

}  // namespace brim
