// Rules the editor's state obeys whenever a command has ended, for the unit
// tests and the fuzzer alike (so nothing here depends on a test framework).
// Each check returns a description of the first broken rule it finds, or an
// empty string. The checks never follow a link blindly: a handle outside the
// pool or a cycle is reported, not walked into.
#pragma once

#include <string>

#include "core/editor.h"
#include "support/printing.h"

namespace brim::test {

// Between commands every rule holds. Within a command, while it waits for
// a key (a question, a message), a window's cursor may have gone ahead of
// its view, which the command re-places when it ends: the cursor then only
// has to lie in the window's text and rows.
enum class Moment { betweenCommands, withinCommand };

// The text store: each window's cursor lies at its row below its top line
// inside the window, its column in 1..256; every line of a text holds 1 to
// 255 characters and is linked the same way in both directions; every
// handle is in exactly one place: a text shown by a window or held by a
// spare slot, the undelete stack (linked, counted, within its limit) or the
// free pool.
std::string storeViolation(const Editor& ed, Moment moment = Moment::betweenCommands);

// The windows: the ring runs both ways through the open slots and tiles
// rows 2 .. screenRows in order, every window at least three rows; the
// current window is in it; the free list and the ring together hold every
// window slot once; spare slots link to themselves; windows of one text
// share its lines, name, modified flag and line-end style; every text took
// its first line from the reserve.
std::string windowViolation(const Editor& ed);

// The block and the markers: a set block end names a line of a text at a
// column in 1..256; line and column mode never
// both; a block in force has both ends in the same text with the end at or
// after the begin; once the inBlock flags are brought up to date, exactly
// the block's lines carry them. A marker is unset or a handle of the pool,
// never a line on the undelete stack.
std::string blockViolation(const Editor& ed);

// All of the above, in that order.
std::string editorViolation(const Editor& ed, Moment moment = Moment::betweenCommands);

}  // namespace brim::test
