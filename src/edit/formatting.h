// Reshaping text between the current window's margins: refilling a
// paragraph, centring a line, and switching the case of one letter.
#pragma once

#include "core/msg.h"

namespace brim {

struct Editor;

// Ctrl-B: refill the paragraph that starts at the cursor line (it runs to
// the first hard line end) so every line fits between its start column and
// the right margin, words one blank apart. With indent mode on every line
// starts where the cursor line's text starts; otherwise the following lines
// start at the left margin and the first at the left margin or, when both
// lie further right, the smaller of its text start and the cursor column.
// A word too long for the room shows Msg::WordTooLong, a line that cannot
// be split, joined or lengthened 2035; the lines done so far stay done and
// the cursor stays on the line in question. A start column right of the
// right margin refuses the whole command with Msg::WordTooLong. After a
// full run the cursor is in column 1 of the line after the paragraph, or
// behind the text when the paragraph ends the text.
void reformatParagraph(Editor& ed);
// Ctrl-O C: the cursor line's text centred between the margins (from the
// left margin when it is wider than they are). A blank line stays as it is.
void centreLine(Editor& ed);
// Ctrl-O K: the letter A-Z or a-z under the cursor switches case; any other
// character stays. The cursor does not move.
void toggleCase(Editor& ed);

}  // namespace brim
