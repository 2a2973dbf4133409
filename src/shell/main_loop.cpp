#include "shell/main_loop.h"

#include "block/block_highlight.h"
#include "core/editor.h"
#include "edit/paste.h"
#include "edit/typed_characters.h"
#include "edit/typing.h"
#include "file/file_commands.h"
#include "screen/key_queue.h"
#include "shell/dispatch.h"
#include "shell/display_resize.h"
#include "shell/options.h"
#include "text/line_store.h"
#include "window/block_highlight.h"
#include "window/display.h"
#include "window/status_line.h"
#include "window/views.h"

namespace brim {

void runEditor(Editor& ed) {
  if (ed.shell.initFailed) return;
  initialise(ed);
  if (ed.shell.initFailed) return;
  while (!ed.control.quitRequested) {
    // A window without a name asks for its file first; the name from the
    // command line is waiting in the key queue. Once input has closed for
    // good and nothing is queued, no answer can come.
    while (ed.window.fileName[static_cast<size_t>(ed.window.currentWindow)].empty() && !ed.control.quitRequested &&
           !(ed.machine.inputClosed() && !keyQueued(ed))) {
      readFile(ed);
    }
    // Further files from the command line, each in a window of its own.
    if (!ed.control.quitRequested && openPendingFile(ed)) continue;
    if (!runTurn(ed) && !waitForKey(ed)) break;  // input has ended for good
  }
}

bool runTurn(Editor& ed) {
  ed.control.abortRequested = FALSE_FLAG;
  // Between commands, where no question or list box is on the screen.
  followDisplaySize(ed);
  if (keyAvailable(ed)) {
    processKey(ed);
    return true;
  }
  return idleWork(ed);
}

void processKey(Editor& ed) {
  if (pasteNext(ed)) {
    pasteText(ed, takePaste(ed));  // text, never a command
  } else {
    const uint8_t k = nextKeyByte(ed);
    if (k == NO_KEY) return;
    if (k >= 0x20) {
      typeKeyCharacter(ed, k);
    } else if (k == 0x00 && peekKeyByte(ed) == SCAN_UNICODE_CHARACTER) {
      static_cast<void>(nextKeyByte(ed));
      typeUnicodeCharacter(ed, lastUnicodeCharacter(ed));
    } else {
      followCursor(ed);
      dispatch(ed, k);
    }
  }
  ControlState& c = ed.control;
  const WindowState& ws = ed.window;
  if (c.marginReleaseWindow != ws.currentWindow ||
      ws.cursorLine[static_cast<size_t>(c.marginReleaseWindow)] != c.marginReleaseLine) {
    c.marginReleaseLine = -1;
  }
  if (keyQueued(ed)) return;
  drawStatusLine(ed, ws.currentWindow);
  // The cursor is placed now rather than in the idle work, so that it goes
  // out in the same frame as what the key changed. A window still waiting
  // for its file, or a run that is ending, has no cursor to place.
  if (!c.quitRequested && !ws.fileName[static_cast<size_t>(ws.currentWindow)].empty()) followCursor(ed);
}

// Each step gives way as soon as a key waits; the next pass starts again
// from the top. The pass found work unless every step was already done.
bool idleWork(Editor& ed) {
  auto interrupted = [&] { return keyAvailable(ed) || ed.control.abortRequested != 0; };
  followCursor(ed);
  if (interrupted()) return true;
  if (!applyBlockHighlight(ed) || interrupted()) return true;
  if (!updateDisplay(ed) || interrupted()) return true;
  if (!recountLineNumbers(ed) || interrupted()) return true;
  if (!trimAllLines(ed, interrupted)) return true;
  if (interrupted()) return true;
  // Compacts when short; a heap that stays short is reported by the command
  // that needs the room.
  static_cast<void>(ensureHeapRoom(ed, IDLE_HEAP_ROOM));
  // A large store is rarely short, so its garbage is given back on its own.
  static_cast<void>(compactLargeStore(ed));
  return false;
}

}  // namespace brim
