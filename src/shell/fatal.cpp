/*
 * Ends the process at once, restoring the display first so that the message stays readable.
 */
#include "shell/fatal.h"

#include <cstdio>
#include <cstdlib>

namespace brim {

void integrityFailure(Editor& ed, const char* what) {
  ed.machine.restoreDisplay();
  std::fprintf(stderr, "brimlock: internal text store failure: %s\n", what);
  std::fflush(stderr);
  // _Exit runs no destructors or atexit handlers.
  std::_Exit(EXIT_INTEGRITY_FAILURE);
}

}  // namespace brim
