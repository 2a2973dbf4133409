// F1: a box over the screen that shows the keys, one family a screen,
// in the manner of the file picker's list box: PgUp and PgDn turn the
// screens, Esc or F1 closes it and the screen is as it was. The texts are
// message-file lines, so they can be translated like every other text.
#pragma once

#include "core/msg.h"

namespace brim {

struct Editor;

inline constexpr int HELP_FAMILIES = 10;
inline constexpr int HELP_LINES = 8;  // below each family's title
// Family f (1 to 10) has its title in message 2100 + 10 (f - 1) + 1 and
// its lines in the eight numbers after it; a line the file lacks is blank.
inline constexpr int HELP_FIRST_MESSAGE = 2101;

int helpMessageNumber(int family, int line);  // line 0 is the title
void showHelp(Editor& ed);

}  // namespace brim
