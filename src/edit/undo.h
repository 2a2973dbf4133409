// The undelete stack: lines removed from texts wait here, newest first,
// until Esc puts them back above the cursor or newer removals push them
// out. It holds whole line-store lines, linked through their own
// nextLine (toward older) and prevLine (toward newer).
#pragma once

#include <cstdint>

#include "core/types.h"

namespace brim {

struct Editor;

// Keep line h, already out of every text and unreferenced, as the newest
// record, first freeing the oldest records the limit has no room for. With
// the limit 0 the line is simply freed.
void pushUndo(Editor& ed, LineHandle h);
// A line of n characters for a record that the store has no room for as
// it stands: the oldest records are freed one by one until the line can be
// had. NO_LINE when even an empty stack leaves no room.
LineHandle allocLineForUndo(Editor& ed, int n);
// The command: the newest record goes back into the current window's text
// directly above the cursor line and becomes the cursor line. Nothing
// happens when the stack is empty.
void undo(Editor& ed);
// Keep at most n records (0: none, undo off), freeing the oldest beyond
// that at once. A negative n counts as 0.
void setUndoLimit(Editor& ed, int16_t n);

}  // namespace brim
