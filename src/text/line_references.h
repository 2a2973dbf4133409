// What else points at a text's lines, kept in step by the line operations:
// the nine markers and every window's view.
#pragma once

#include "core/types.h"

namespace brim {

struct Editor;

// Unset every marker that names line h.
void clearMarkersOn(Editor& ed, LineHandle h);
// Every marker that names line from names line to instead: the line's text
// went there whole (a block move copies each line to a new handle).
void moveMarkers(Editor& ed, LineHandle from, LineHandle to);
// After lines were added or removed above or at a cursor: each window's
// cursor row is counted again from its top line, the view scrolling when
// the cursor would fall below the window; a cursor line no longer at or
// below the top line becomes the top line.
void resyncViews(Editor& ed);

}  // namespace brim
