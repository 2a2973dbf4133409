#include "shell/entry.h"

#include <string_view>

#include "screen/frame.h"
#include "shell/editor.h"
#include "shell/main_loop.h"
#include "shell/options.h"

namespace brim {
namespace {

void printAtCursor(Machine& m, std::string_view text) {
  int cell = m.cursorRow() * VIDEO_PITCH + m.cursorCol();
  for (char c : text) m.pokeCell(cell++, static_cast<uint8_t>(c), 0x07);
  m.setCursorPosition(m.cursorRow() + 1, 0);
}

// Any key ends the wait, an extended one included.
void waitForAnyKey(Machine& m) {
  while (!m.keyPending()) {
    if (!m.waitForInput()) return;
  }
  m.takeKey();
}

}  // namespace

void takeCommandTail(Editor& ed, const std::string& rawTail) {
  ed.shell.commandTail = makeCommandTail(rawTail);
  const bool ega = ed.machine.egaPresent();
  ed.shell.tallScreen = (tailWantsTallMode(ed.shell.commandTail) && ega) ? TRUE_FLAG : FALSE_FLAG;
}

int runProgram(Machine& m, const StartUp& start) {
  m.setTextMode();
  drawFrame(m, 5, 5, 10, 75, 15, 1, BANNER_TITLE);
  // The banner stays its full time; keys typed meanwhile wait their turn.
  m.pause(BANNER_SECONDS * 1000);
  m.clearScreen();

  Editor ed(m);
  takeCommandTail(ed, start.commandTail);
  ed.shell.programDir = start.programDir;

  runEditor(ed);

  if (ed.shell.tallScreen) m.leaveTallMode();
  m.clearScreen();
  m.setCursorPosition(0, 0);
  if (ed.shell.initFailed) {
    printAtCursor(m, NO_MEMORY_TEXT);
    waitForAnyKey(m);
    return EXIT_NOT_ENOUGH_MEMORY;
  }
  return 0;
}

}  // namespace brim
