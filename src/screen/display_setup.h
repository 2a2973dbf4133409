// Choosing the display values at start-up: adapter, cursor lines, rows,
// and the colours the editor paints with.
#pragma once

namespace brim {

struct Editor;

// Reads the adapter, enters the tall mode when wanted and possible (or puts
// an EGA/VGA back to its normal rows) and sets rows and columns. Returns
// whether the tall mode is in use.
bool setUpDisplay(Editor& ed, bool wantTall);
// The five attributes for the adapter in use.
void setColourAttributes(Editor& ed);

}  // namespace brim
