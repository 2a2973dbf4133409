#include "core/fatal.h"

#include <cstdio>
#include <cstdlib>

#include "core/editor.h"

namespace brim {

void integrityFailure(Editor& ed, const char* what) {
  // The texts as they stand are still worth a copy. A failure while they
  // are written comes back here, finds the rescue under way and ends at
  // once with what was saved so far.
  if (ed.hooks.rescueTexts != nullptr) ed.hooks.rescueTexts(ed);
  ed.machine.restoreDisplay();
  std::fprintf(stderr, "brimlock: internal text store failure: %s\n", what);
  if (ed.hooks.reportRescue != nullptr) ed.hooks.reportRescue(ed);
  std::fflush(stderr);
  std::_Exit(EXIT_INTEGRITY_FAILURE);
}

}  // namespace brim
