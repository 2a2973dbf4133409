// Views kept in step with cursors, and the line numbers status lines show.
#pragma once

namespace brim {

struct Editor;

// True when every window was recounted.
bool recountLineNumbers(Editor& ed);
// Horizontal scroll of every window so its cursor column is shown.
void followCursorHorizontally(Editor& ed);

}  // namespace brim
