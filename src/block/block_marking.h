// The one marked block: setting its ends at the cursor, hiding and showing
// it, and switching between line, column and stream blocks.
//
// A block is in force (shown, blockHidden false) only while both ends are
// set, the end lies on the begin's line or a later line of the same text,
// and it held characters when it came into force. The inBlock line flags
// are brought up to date lazily by the display's idle work.
#pragma once

#include <cstdint>

namespace brim {

struct Editor;

// Ctrl-K B / Ctrl-K K: the block's begin or end at the current window's
// cursor. Marking a begin after the end (or in another text) drops the end;
// marking an end before the begin (or in another text) drops the begin.
void markBlockBegin(Editor& ed);
void markBlockEnd(Editor& ed);
// Ctrl-K H: hide a shown block; show a hidden one whose ends still make a
// block with characters in it.
void hideBlock(Editor& ed);
// Ctrl-K N: stream -> line -> column -> stream, reported on the prompt line,
// where the report stays after the command.
void cycleBlockMode(Editor& ed);

// The block's ends enclose no characters: the begin column is not before
// the end column in a column block, or in a stream block on one line. A
// line block always holds its lines.
bool blockIsEmpty(const Editor& ed);
// The text in which the begin was last marked (or into which the block was
// last moved).
int16_t blockTextId(const Editor& ed);

}  // namespace brim
