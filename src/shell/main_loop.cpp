#include "shell/main_loop.h"

#include "screen/key_queue.h"
#include "shell/editor.h"

namespace brim {

void runEditor(Editor& ed) {
  if (ed.shell.initFailed) return;
  initialise(ed);
  if (ed.shell.initFailed) return;
  while (!ed.shell.control.quitRequested) {
    if (!runTurn(ed) && !waitForKey(ed)) break;  // input has ended for good
  }
}

bool runTurn(Editor& ed) {
  ed.shell.control.abortRequested = FALSE_FLAG;
  if (keyAvailable(ed)) {
    processKey(ed);
    return true;
  }
  return idleWork(ed);
}

void processKey(Editor& ed) {
  const uint8_t k = nextKeyByte(ed);
  if (k == NO_KEY) return;
  // Printable bytes are typed and control bytes dispatched once the editing
  // commands exist; until then a key has nothing to act on.
}

bool idleWork(Editor& ed) {
  (void)ed;
  return false;
}

}  // namespace brim
