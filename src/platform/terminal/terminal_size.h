// The editor's screen size on a terminal of a given size: always 80 columns;
// 25 rows, fewer on a smaller terminal, 43 or 50 in the tall mode when the
// terminal is big enough.
#pragma once

#include <string>

namespace brim {

inline constexpr int TERMINAL_MIN_COLUMNS = 80;
inline constexpr int TERMINAL_MIN_ROWS = 4;

// A size of 0 or less means the terminal did not say; it is taken as big
// enough for the normal 25 rows.
int normalRowsFor(int terminalRows);
int tallRowsFor(int terminalRows);

// False, with a one-line message (without the program's name, which the
// caller puts in front), when the editor cannot run on a terminal of this size.
bool terminalSizeUsable(int columns, int rows, std::string& error);

}  // namespace brim
