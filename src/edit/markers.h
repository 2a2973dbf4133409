// The nine line markers, as the line operations see them: a line that
// leaves its text takes every marker on it along to oblivion.
#pragma once

#include "text/line_types.h"

namespace brim {

struct Editor;

// Unset every marker that names line h.
void clearMarkersOn(Editor& ed, LineHandle h);

}  // namespace brim
