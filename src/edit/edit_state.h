// State owned by the editing commands: the undelete stack, the nine line
// markers and the one tab width.
#pragma once

#include <array>
#include <cstdint>

#include "core/types.h"

namespace brim {

inline constexpr int MARKER_COUNT = 9;
inline constexpr int16_t DEFAULT_UNDO_LIMIT = 20;
inline constexpr int16_t DEFAULT_TAB_WIDTH = 8;

// Removed lines, newest first, linked through the line store's links:
// prevLine toward newer, nextLine toward older.
struct UndoStack {
  LineHandle undoHead = NO_LINE;  // newest
  LineHandle undoTail = NO_LINE;  // oldest
  int16_t undoCount = 0;
  int16_t undoLimit = DEFAULT_UNDO_LIMIT;  // 0: undo off
};

struct EditState {
  UndoStack undo;
  std::array<LineHandle, MARKER_COUNT> markers{NO_LINE, NO_LINE, NO_LINE, NO_LINE, NO_LINE,
                                               NO_LINE, NO_LINE, NO_LINE, NO_LINE};
  int16_t tabWidth = DEFAULT_TAB_WIDTH;
};

}  // namespace brim
