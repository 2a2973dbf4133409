// The brimlock program: a terminal machine, the command line as a DOS
// command tail, and the editor run on them.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/command_line.h"
#include "platform/program_location.h"
#include "platform/terminal/terminal_machine.h"
#include "shell/entry.h"

#ifndef BRIM_VERSION
#define BRIM_VERSION "1.0"
#endif

namespace {

void printUsage() {
  std::printf(
      "Usage: brimlock [file] [switches]\n"
      "\n"
      "A full-screen, multi-window text editor for the terminal.\n"
      "\n"
      "Switches (any letter case):\n"
      "  /E        use 43 or 50 rows when the terminal is tall enough\n"
      "  /C        never use the tall rows (cancels /E)\n"
      "  /S=n      leave n more kilobytes of memory free beside the text (default 80)\n"
      "  /H=path   directory of the message file\n"
      "  /7        clear bit 7 of every byte read from a file (old 7-bit files)\n"
      "  --help    show this text\n"
      "  --version show the version\n"
      "\n"
      "Files: the message file BRIMLOCK.MSG is looked for in the /H= directory,\n"
      "else in the current directory, else beside the brimlock program.\n"
      "A saved file keeps its previous version under the extension .BAK.\n");
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  for (const auto& a : args) {
    if (a == "--help" || a == "-h") {
      printUsage();
      return 0;
    }
    if (a == "--version") {
      std::printf("brimlock %s\n", BRIM_VERSION);
      return 0;
    }
  }

  std::string sizeError;
  if (!brim::TerminalMachine::checkSize(sizeError)) {
    std::fprintf(stderr, "brimlock: %s\n", sizeError.c_str());
    return 1;
  }

  brim::StartUp start;
  start.commandTail = brim::buildCommandTail(args);
  const std::string hostDir = brim::programHostDirectory(argc > 0 ? argv[0] : nullptr);
  if (!hostDir.empty()) {
    start.programDir = brim::hostNameToDos(hostDir);
    // An installed program lives in <prefix>/bin, its message file in
    // <prefix>/share/brimlock.
    start.dataDir = brim::hostNameToDos(hostDir + "../share/brimlock/");
  }

  int status;
  {
    brim::TerminalMachine machine;
    status = brim::runProgram(machine, start);
    machine.restoreDisplay();
  }
  if (status == brim::EXIT_NOT_ENOUGH_MEMORY) std::fprintf(stderr, "brimlock: %s\n", brim::NO_MEMORY_TEXT);
  return status;
}
