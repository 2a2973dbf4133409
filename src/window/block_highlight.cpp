// The inBlock flags through which text rows show the marked block: set in
// idle time once the block has changed, cleared on every shown text when
// the block goes away.
#include "window/block_highlight.h"

#include "core/editor.h"
#include "text/line_store.h"
#include "window/display.h"

namespace brim {

bool applyBlockHighlight(Editor& ed) {
  BlockMark& b = ed.block;
  if (b.blockBeginLine == NO_LINE || b.blockEndLine == NO_LINE || b.blockHidden || !b.blockMarksStale) return true;
  // The walk also ends at the end of the text, so ends out of order cannot
  // run it off the list.
  for (LineHandle h = b.blockBeginLine; h != NO_LINE; h = nextLine(ed, h)) {
    if (redrawInterrupted(ed)) return false;
    orLineFlags(ed, LineFlag::inBlock, h);
    if (h == b.blockEndLine) break;
  }
  // Marking the lines is the one change of the block state made here: it
  // records that the flags now agree with the block's ends.
  b.blockMarksStale = FALSE_FLAG;
  return true;
}

void clearBlockHighlight(Editor& ed) {
  const WindowState& ws = ed.window;
  const auto keep = static_cast<int16_t>(~LineFlag::inBlock);
  WindowSlot w = ws.firstWindow;
  do {
    const LineHandle top = ws.topLine[static_cast<size_t>(w)];
    for (LineHandle h = top; h != NO_LINE; h = nextLine(ed, h)) andLineFlags(ed, keep, h);
    for (LineHandle h = prevLine(ed, top); h != NO_LINE; h = prevLine(ed, h)) andLineFlags(ed, keep, h);
    w = ws.ringNext[static_cast<size_t>(w)];
  } while (w != ws.firstWindow);
}

}  // namespace brim
