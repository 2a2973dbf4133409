#include "block/block_highlight.h"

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
  // The flags now agree with the block's ends.
  b.blockMarksStale = FALSE_FLAG;
  return true;
}

}  // namespace brim
