// The undelete stack: whole line-store lines removed from texts, linked
// through their own nextLine (toward older) and prevLine (toward newer).
#pragma once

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
// Free the oldest record; its newer neighbour becomes the tail.
void dropOldestUndo(Editor& ed);

}  // namespace brim
