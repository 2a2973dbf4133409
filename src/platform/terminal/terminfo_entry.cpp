// Kept apart because term.h's capability macros (tone, lines, bell, ...)
// would clash with ordinary names elsewhere.
#include "platform/terminal/terminfo_entry.h"

#include <unistd.h>

#define NCURSES_NOMACROS 1
#include <curses.h>
#include <term.h>

namespace brim {

::term* loadTerminfoEntry() {
  int status = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &status) != OK) return nullptr;
  return cur_term;
}

void freeTerminfoEntry(::term* entry) {
  if (entry != nullptr) del_curterm(entry);
}

}  // namespace brim
