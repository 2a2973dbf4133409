#include "shell/entry.h"

#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "core/editor.h"
#include "screen/frame.h"
#include "shell/emergency_save.h"
#include "shell/main_loop.h"
#include "shell/options.h"

namespace brim {
namespace {

void printAtCursor(Machine& m, std::string_view text) {
  int cell = m.cursorRow() * m.videoColumns() + m.cursorCol();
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

// The editor's run; a failure that escapes it ends the run here, where the
// texts can still be rescued. Empty cause: the run ended by itself.
void runCaught(Editor& ed, std::string& cause) {
  try {
    runEditor(ed);
  } catch (const std::bad_alloc&) {
    // The reserve goes first, so that the words below have room.
    std::vector<char>().swap(ed.shell.rescue.memoryReserve);
    cause = "out of memory";
  } catch (const std::exception& e) {
    cause = std::string("unexpected failure: ") + e.what();
  } catch (...) {
    cause = "unexpected failure";
  }
}

}  // namespace

void takeCommandTail(Editor& ed, const std::string& rawTail) {
  ed.shell.commandTail = makeCommandTail(rawTail);
  const bool ega = ed.machine.egaPresent();
  const bool whole = tailWantsWholeTerminal(ed.shell.commandTail);
  ed.shell.wholeTerminal = whole ? TRUE_FLAG : FALSE_FLAG;
  ed.shell.largeTexts = tailWantsLargeTexts(ed.shell.commandTail) ? TRUE_FLAG : FALSE_FLAG;
  // The whole terminal is at least as tall as the tall mode would be.
  ed.shell.tallScreen = (tailWantsTallMode(ed.shell.commandTail) && ega && !whole) ? TRUE_FLAG : FALSE_FLAG;
}

int runProgram(Machine& m, const StartUp& start) {
  m.setTextMode();
  drawFrame(m, 5, 5, 10, 75, 15, 1, BANNER_TITLE);
  // The banner stays its full time; keys typed meanwhile wait their turn.
  m.pause(BANNER_SECONDS * 1000);
  m.clearScreen();

  Editor ed(m);
  takeCommandTail(ed, start.commandTail);
  ed.shell.fileArguments = start.fileArguments;
  ed.shell.programDir = start.programDir;
  ed.shell.dataDir = start.dataDir;
  ed.shell.rescue.fallbackDirs = start.rescueDirs;
  reserveRescueMemory(ed);

  std::string cause;
  runCaught(ed, cause);

  // Anything but the user's own way out leaves the modified texts to rescue.
  const int signal = m.terminationSignal();
  const bool leftByUser = ed.control.quitRequested != 0 || ed.shell.initFailed != 0;
  int status = 0;
  if (!cause.empty() || signal != 0 || !leftByUser) {
    emergencySave(ed);
    if (!cause.empty()) {
      status = EXIT_FATAL_ERROR;
    } else if (signal != 0) {
      status = EXIT_SIGNAL_BASE + signal;
      cause = "ended by signal " + std::to_string(signal);
    } else if (rescueHasReport(ed)) {
      status = EXIT_INPUT_LOST;
      cause = "the terminal's input ended";
    }
  }

  if (ed.shell.tallScreen) m.leaveTallMode();
  m.clearScreen();
  m.setCursorPosition(0, 0);
  if (ed.shell.initFailed) {
    printAtCursor(m, NO_MEMORY_TEXT);
    waitForAnyKey(m);
    return EXIT_NOT_ENOUGH_MEMORY;
  }
  if (status != 0 && (status == EXIT_FATAL_ERROR || rescueHasReport(ed))) {
    // Written after the terminal is back, so that the lines stay visible.
    m.restoreDisplay();
    std::fprintf(stderr, "brimlock: %s\n", cause.c_str());
    reportRescue(ed);
  }
  if (!ed.shell.unopenedFiles.empty()) {
    m.restoreDisplay();
    for (const std::string& line : ed.shell.unopenedFiles) std::fprintf(stderr, "brimlock: %s\n", line.c_str());
  }
  return status;
}

}  // namespace brim
