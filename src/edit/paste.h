// A paste into the current window's text: inserted as it came, whatever
// the window's modes.
#pragma once

#include <string>

namespace brim {

struct Editor;

// Insert bytes (a paste as the terminal sent it) at the cursor: no word
// wrap, no indentation, tabs and other control bytes as characters; each
// line break (CR LF, CR or LF) ends the line hard and the next line starts
// in column 1. The cursor ends behind the pasted text. When a line would
// pass 255 characters, or no line or memory is left, what fits is kept and
// the usual message (2035; 2041 with the cursor in column 256) ends the
// paste. Characters the code page lacks are left out with one beep.
void pasteText(Editor& ed, const std::string& bytes);

}  // namespace brim
