// The hardware cursor: where it is, whether it shows, and its shape (a thin
// line in insert mode and on the prompt line, a block in overwrite mode).
#pragma once

namespace brim {

struct Editor;

// Row and column on the editor's screen from 1 (row 1 is the prompt line);
// -1 keeps the last value, 0 counts as 1. visible: -1 keep, 0 hide, else show.
void placeCursor(Editor& ed, int row, int col, int visible);

}  // namespace brim
