// Copying, moving and deleting the marked block.
//
// Copy and move insert at the current window's cursor, whichever text the
// block lies in. Line and stream blocks go as runs of whole lines (a stream
// block is first split out of its first and last line, and the splits are
// joined again afterwards); column blocks go line by line as a rectangle.
// Every limit a command can run into is checked before the first line
// changes, so a refused command leaves every text as it was.
#pragma once

namespace brim {

struct Editor;

// Ctrl-K C: a copy of the block at the cursor; the block stays where it
// was. A copy into the block itself does nothing (a line block may be
// copied onto its own last line: the copy follows it).
void copyBlock(Editor& ed);
// Ctrl-K V: the block leaves its place and is inserted at the cursor; the
// block marks it there. Cursors that were inside it stay behind where it
// was. A move into the block does nothing, except for a column block, which
// may move onto its own lines.
void moveBlock(Editor& ed);
// Ctrl-K Y: the block's characters leave the text and the block is gone;
// the removed lines and pieces of lines are kept for undo in the order they
// went. A text whose every line goes keeps one empty line.
void deleteBlock(Editor& ed);

}  // namespace brim
