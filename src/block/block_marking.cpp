// Marking keeps no line numbers: the ends are line handles, so whether the
// end follows the begin is found by walking the begin's text forward. A
// walk that runs off the text means the end is above the begin or in
// another text altogether.
#include "block/block_marking.h"

#include <string>

#include "core/editor.h"
#include "prompt/prompt_line.h"
#include "text/line_store.h"
#include "window/block_highlight.h"

namespace brim {
namespace {

// Whether blockEndLine is blockBeginLine or a line after it in its text.
bool endFollowsBegin(const Editor& ed) {
  const BlockMark& b = ed.block;
  for (LineHandle h = b.blockBeginLine; h != NO_LINE; h = nextLine(ed, h)) {
    if (h == b.blockEndLine) return true;
  }
  return false;
}

bool bothEndsSet(const BlockMark& b) { return b.blockBeginLine != NO_LINE && b.blockEndLine != NO_LINE; }

void dropBegin(BlockMark& b) {
  b.blockBeginLine = NO_LINE;
  b.blockBeginCol = -1;
}

void dropEnd(BlockMark& b) {
  b.blockEndLine = NO_LINE;
  b.blockEndCol = -1;
}

// After one end has been set: the block comes into force when the other
// end is set, the block holds characters and its end follows its begin;
// otherwise the end marked earlier is dropped when the order is wrong.
void settle(Editor& ed, bool beginWasMarked) {
  BlockMark& b = ed.block;
  b.blockHidden = TRUE_FLAG;
  if (!bothEndsSet(b) || blockIsEmpty(ed)) return;
  if (endFollowsBegin(ed)) {
    b.blockHidden = FALSE_FLAG;
  } else if (beginWasMarked) {
    dropEnd(b);
  } else {
    dropBegin(b);
  }
}

const char* modeName(const BlockMark& b) {
  if (b.blockLineMode) return "line";
  if (b.blockColumnMode) return "column";
  return "stream";
}

}  // namespace

void markBlockBegin(Editor& ed) {
  clearBlockHighlight(ed);
  BlockMark& b = ed.block;
  const WindowState& ws = ed.window;
  const WindowSlot w = ws.currentWindow;
  b.blockBeginLine = ws.cursorLine[w];
  b.blockBeginCol = ws.cursorCol[w];
  b.blockTextId = ws.textId[w];
  b.blockMarksStale = TRUE_FLAG;
  settle(ed, true);
}

void markBlockEnd(Editor& ed) {
  BlockMark& b = ed.block;
  b.blockMarksStale = TRUE_FLAG;
  clearBlockHighlight(ed);
  const WindowState& ws = ed.window;
  const WindowSlot w = ws.currentWindow;
  b.blockEndLine = ws.cursorLine[w];
  b.blockEndCol = ws.cursorCol[w];
  settle(ed, false);
}

void hideBlock(Editor& ed) {
  BlockMark& b = ed.block;
  b.blockMarksStale = TRUE_FLAG;
  if (!b.blockHidden) {
    b.blockHidden = TRUE_FLAG;
    clearBlockHighlight(ed);
    return;
  }
  // Showing uses the same emptiness rule as marking, so a one-line line
  // block that marking brought into force can be shown again after hiding.
  // Ends out of order stay as they are: showing never drops a mark.
  if (!bothEndsSet(b) || blockIsEmpty(ed)) return;
  if (endFollowsBegin(ed)) b.blockHidden = FALSE_FLAG;
}

void cycleBlockMode(Editor& ed) {
  BlockMark& b = ed.block;
  if (b.blockColumnMode) {
    b.blockColumnMode = FALSE_FLAG;
  } else if (b.blockLineMode) {
    b.blockLineMode = FALSE_FLAG;
    b.blockColumnMode = TRUE_FLAG;
  } else {
    b.blockLineMode = TRUE_FLAG;
  }
  clearPrompt(ed);
  writePrompt(ed, std::string("Block mode is now: '") + modeName(b) + "'.");
  keepPromptAfterCommand(ed);
  b.blockMarksStale = TRUE_FLAG;
}

bool blockIsEmpty(const Editor& ed) {
  const BlockMark& b = ed.block;
  if (b.blockBeginCol < b.blockEndCol) return false;
  if (b.blockColumnMode) return true;
  return !b.blockLineMode && b.blockBeginLine == b.blockEndLine;
}

int16_t blockTextId(const Editor& ed) { return ed.block.blockTextId; }

}  // namespace brim
