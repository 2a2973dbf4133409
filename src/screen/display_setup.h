// Choosing the display values at start-up: adapter, cursor lines, rows,
// and the colours the editor paints with.
#pragma once

namespace brim {

struct Editor;

// Reads the adapter, enters the tall mode when wanted and possible (or puts
// an EGA/VGA back to its normal rows) and sets rows and columns. Returns
// whether the tall mode is in use. With wholeTerminal the screen instead
// takes the display's whole size (at least 80 x 4), and the tall mode is
// not used.
bool setUpDisplay(Editor& ed, bool wantTall, bool wholeTerminal = false);
// A text mode of rows x columns: the machine's video memory, the display
// values and a blank shadow screen of that size.
void resizeScreen(Editor& ed, int rows, int columns);
// The five attributes for the adapter in use.
void setColourAttributes(Editor& ed);

}  // namespace brim
