// Breaking the current window's cursor line in two: Enter and Ctrl-N.
#pragma once

namespace brim {

struct Editor;

// Enter: in insert mode (and on the last line) the text from the cursor
// becomes a new, indented line below and the cursor goes with it; in
// overwrite mode elsewhere the cursor only goes to the next line's
// indentation column.
void newLine(Editor& ed);
// Ctrl-N: the same break as Enter in insert mode, but the cursor stays.
void splitLine(Editor& ed);

}  // namespace brim
