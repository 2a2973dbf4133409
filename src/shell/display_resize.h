// The whole-terminal mode (/W) following the terminal's size: a new usable
// size lays the screen and the windows out again; one too small is not
// taken, and the prompt line says so until a usable size comes back.
#pragma once

namespace brim {

struct Editor;

inline constexpr int MSG_DISPLAY_TOO_SMALL = 2059;    // below 80 columns or 4 rows
inline constexpr int MSG_TOO_LOW_FOR_WINDOWS = 2063;  // fewer rows than the open windows need

// Looks at the display's size when the whole-terminal mode is on; does
// nothing otherwise, or while the size stays as last seen.
void followDisplaySize(Editor& ed);

}  // namespace brim
