// Views kept in step with cursors, and the line numbers status lines show.
#pragma once

namespace brim {

struct Editor;

// Every window's line number counted again, and its status line drawn
// when the number changed (the display pass before it drew them all). True
// when every window was recounted.
bool recountLineNumbers(Editor& ed);
// Horizontal scroll of every window so its cursor column is shown.
void followCursorHorizontally(Editor& ed);

}  // namespace brim
