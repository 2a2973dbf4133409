// The nine line markers: set at the cursor's line and jumped to in
// whichever open window shows the marked line. A line that leaves its text
// takes every marker on it along to oblivion.
#pragma once

#include "core/types.h"

namespace brim {

struct Editor;

// Ctrl-K 1 .. Ctrl-K 9: marker n names the current window's cursor line;
// message 2028 for n outside 1 .. 9.
void setMarker(Editor& ed, int n);
// Ctrl-K M: asks for the marker number and sets it, whatever the number.
void setMarkerPrompt(Editor& ed);
// Ctrl-Q 1 .. Ctrl-Q 9: to the marked line in the first window (from the
// current one, in ring order) whose text holds it, keeping that window's
// column. Message 2028 for n outside 1 .. 9, 2029 for an unset marker,
// 2030 when no open window holds the line.
void jumpToMarker(Editor& ed, int n);
// Ctrl-Q J: asks for the marker number; one outside 1 .. 9 does nothing.
void jumpToMarkerPrompt(Editor& ed);

}  // namespace brim
