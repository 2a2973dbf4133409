// The undelete command and its limit. Lines removed from texts wait on the
// undelete stack (text/undelete_stack.h), newest first, until Esc puts them
// back above the cursor or newer removals push them out.
#pragma once

#include <cstdint>

#include "core/types.h"

namespace brim {

struct Editor;

// The command: the newest record goes back into the current window's text
// directly above the cursor line and becomes the cursor line. Nothing
// happens when the stack is empty.
void undo(Editor& ed);
// Keep at most n records (0: none, undo off), freeing the oldest beyond
// that at once. A negative n counts as 0.
void setUndoLimit(Editor& ed, int16_t n);

}  // namespace brim
