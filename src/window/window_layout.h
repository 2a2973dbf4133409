// Laying the open windows out again when the screen changes height: each
// keeps its share of the rows, and every cursor stays in view.
#pragma once

namespace brim {

struct Editor;

// The rows below the prompt line the open windows need at the least: a
// status line and two text rows each.
int rowsNeededByWindows(const Editor& ed);
// Tile the windows, in ring order, over rows 2 .. screenRows in proportion
// to their shares, none lower than a status line and two text rows; then
// bring each cursor back into its window's rows and columns. False, with
// nothing changed, when the screen is too low for the open windows.
bool fitWindowsToScreen(Editor& ed);

}  // namespace brim
