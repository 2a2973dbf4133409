// Numeric settings asked for on the prompt line: the tab width and the undo
// size (one each for the whole editor) and the margins of the current
// window. Esc leaves every setting as it was.
#pragma once

#include "core/msg.h"

namespace brim {

struct Editor;

inline constexpr int MAX_TAB_WIDTH = 254;

// A blank answer takes the cursor column - 1; a width outside
// 1 .. MAX_TAB_WIDTH changes nothing, silently.
void setTabWidth(Editor& ed);
// A blank answer takes the cursor column. The left margin must lie in
// 1 .. rightMargin - 1 and the right one in leftMargin + 1 .. 255; anything
// else shows Msg::BadMargin and keeps both margins.
void setLeftMargin(Editor& ed);
void setRightMargin(Editor& ed);
// The answer starts as the present limit; a blank answer or a negative or
// unreadable-as-16-bit number keeps it; 0 turns undo off.
void setUndoSize(Editor& ed);

}  // namespace brim
