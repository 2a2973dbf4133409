/*
 * Turns the terminal's reported row count into the editor's screen height and refuses sizes below
 * the minimum, letting an unreported size through.
 */
#include "platform/terminal/terminal_size.h"

#include <algorithm>

namespace brim {

int normalRowsFor(int terminalRows) {
  if (terminalRows <= 0) return 25;
  return std::clamp(terminalRows, TERMINAL_MIN_ROWS, 25);
}

// A 45-row terminal gives 43, a 30-row one falls through to 25, and 0 also ends at 25 by way of
// normalRowsFor.
int tallRowsFor(int terminalRows) {
  if (terminalRows >= 50) return 50;
  if (terminalRows >= 43) return 43;
  return normalRowsFor(terminalRows);
}

bool terminalSizeUsable(int columns, int rows, std::string& error) {
  if (columns > 0 && columns < TERMINAL_MIN_COLUMNS) {
    error = "the terminal is " + std::to_string(columns) + " columns wide; it needs at least " +
            std::to_string(TERMINAL_MIN_COLUMNS);
    return false;
  }
  if (rows > 0 && rows < TERMINAL_MIN_ROWS) {
    error =
        "the terminal has " + std::to_string(rows) + " rows; it needs at least " + std::to_string(TERMINAL_MIN_ROWS);
    return false;
  }
  error.clear();
  return true;
}

}  // namespace brim
