// The brimlock program: a terminal machine, the command line as a DOS
// command tail, and the editor run on them.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/command_line.h"
#include "platform/program_location.h"
#include "platform/terminal/escape_delay.h"
#include "platform/terminal/terminal_machine.h"
#include "shell/entry.h"

#ifndef BRIM_VERSION
// Takes effect only when the build does not define BRIM_VERSION itself. A value from the build
// must be a quoted string too, because main prints it with %s.
#define BRIM_VERSION "1.0"
#endif

namespace {

// The whole text is the format string of one printf call, so a percent sign added to it has to be
// doubled, and each line needs its own \n because neighbouring literals are joined without a
// break. Keys, limits and exit codes are typed in by hand here: a change to them elsewhere has to
// be repeated in this text.
void printUsage() {
  std::printf(
      "Usage: brimlock [file...] [switches]\n"
      "\n"
      "A full-screen, multi-window text editor for the terminal. Each file named\n"
      "opens in a window of its own, as many as the screen has room for.\n"
      "\n"
      "Switches (any letter case, anywhere on the line):\n"
      "  /E        use 43 or 50 rows when the terminal is tall enough\n"
      "  /C        never use the tall rows (cancels /E)\n"
      "  /W        use the terminal's whole size and follow its resizes (replaces /E)\n"
      "  /L        large texts: size the text store from the machine's memory\n"
      "  /S=n      leave n more kilobytes of memory free beside the text (default 80)\n"
      "  /H=path   directory of the message file\n"
      "  /7        clear bit 7 of every byte read from a file (old 7-bit files)\n"
      "  --help    show this text\n"
      "  --version show the version\n"
      "\n"
      "Keys (F1 for help in the editor; Ctrl-K B means Ctrl-K, then B; Esc leaves\n"
      "any question; Ctrl-U stops a long command):\n"
      "  cursor     arrows or Ctrl-S/D/E/X, PgUp/PgDn or Ctrl-R/C, Home/End or\n"
      "             Ctrl-Q S/D, Ctrl-J, words Ctrl-A/F, scroll Ctrl-W/Z, window\n"
      "             top and bottom Ctrl-Q E/X, text start and end Ctrl-Q R/C\n"
      "  typing     Ins or Ctrl-V, Tab, Enter, Ctrl-N, Ctrl-P control character,\n"
      "             Ctrl-O W wrap, Ctrl-Q I indent, Ctrl-O M margin release\n"
      "  deleting   Del or Ctrl-G, Backspace, Ctrl-T word, Ctrl-Q Y to line end,\n"
      "             Ctrl-Y line, Esc undelete\n"
      "  formatting Ctrl-B paragraph, Ctrl-O C centre, Ctrl-O K letter case\n"
      "  settings   Ctrl-K T tab width, Ctrl-O L/R margins, Ctrl-O T undo size\n"
      "  blocks     Ctrl-K B/K mark, Ctrl-K N mode, Ctrl-K H hide, Ctrl-K C copy,\n"
      "             Ctrl-K V move, Ctrl-K Y delete, Ctrl-K W write to a file\n"
      "  search     Ctrl-Q F find, Ctrl-Q A replace, Ctrl-L again\n"
      "  goto       Ctrl-O N line, Ctrl-O I column, Ctrl-K 1..9 set marker,\n"
      "             Ctrl-Q 1..9 jump, Ctrl-K M / Ctrl-Q J marker by number,\n"
      "             Ctrl-Q B/K block begin and end\n"
      "  files      Ctrl-K R read, Ctrl-K S save, Ctrl-K A write as, Ctrl-K D save and\n"
      "             close, Ctrl-K Q close, Ctrl-K X save and leave, Ctrl-K E leave\n"
      "  windows    Ctrl-O O open, Ctrl-O Y close, Ctrl-O J join, Ctrl-O 1..9 /\n"
      "             Ctrl-O G go to, Ctrl-PgUp/PgDn or Ctrl-O E/X previous and next\n"
      "\n"
      "Files:\n"
      "  BRIMLOCK.MSG  the message texts: looked for in the /H= directory, else in the\n"
      "                current directory, else beside the program, else in\n"
      "                ../share/brimlock/ from the program's directory\n"
      "  NAME.BAK      a saved file's previous version (the extension becomes .BAK)\n"
      "  NAME.SAV      recovery file: when the editor is ended by a signal, by lost\n"
      "                input or by a fatal error, each modified text is written to\n"
      "                its file name plus .SAV (.SV1 .. .SV9 when taken) beside the\n"
      "                file, else in the current directory, $HOME or /tmp (there as\n"
      "                noname.sav when its own name cannot be used). No file is\n"
      "                ever replaced; the names go to stderr.\n"
      "\n"
      "Line ends and characters: each line keeps its own end (CR LF or LF); a new\n"
      "text is saved with LF. In a UTF-8 locale, a UTF-8 file whose characters\n"
      "code page 437 holds is edited a character a cell and saved as UTF-8; any\n"
      "other file is kept byte for byte (a UTF-8 one with a notice).\n"
      "Pasting: a paste goes in as it came (no wrap or indentation, tabs kept).\n"
      "ESCDELAY: milliseconds a lone Esc waits (default 25, 100 over SSH).\n"
      "\n"
      "Limits: 255 characters a line; 5,436 lines in one file on 25 rows (5,460 in\n"
      "all texts, less the handles held back for new windows); text memory fills\n"
      "at about 433 KB (458 KB with /S=0). The terminal needs 80 columns and 4 rows.\n"
      "\n"
      "Exit status: 0 normal end, 1 terminal unusable, 2 not enough memory,\n"
      "3 text store failure, 4 out of memory or another failure, 5 input ended\n"
      "with modified texts, 128+n ended by signal n.\n");
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Answered before the terminal is checked or taken over, so both work on a terminal of any size.
  // The first match in argument order wins and ends the program: "notes.txt --version --help"
  // prints the version only and opens nothing.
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

  // Checked before a TerminalMachine is built, so a refusal is an ordinary line on stderr with
  // status 1, which the usage text gives as "terminal unusable".
  std::string sizeError;
  if (!brim::TerminalMachine::checkSize(sizeError)) {
    std::fprintf(stderr, "brimlock: %s\n", sizeError.c_str());
    return 1;
  }

  // Collects what runProgram needs from the host. It is filled in completely before the machine is
  // made, and being declared outside the machine's block it outlives it.
  brim::StartUp start;
  // Each file argument stays one name, whatever it holds; only the
  // switches go through the DOS command tail.
  std::vector<std::string> switches;
  brim::splitArguments(args, switches, start.fileArguments);
  start.commandTail = brim::buildCommandTail(switches);
  const std::string hostDir = brim::programHostDirectory(argc > 0 ? argv[0] : nullptr);
  // With no directory found, programDir and dataDir keep their initial values.
  if (!hostDir.empty()) {
    // The relative part below is appended to hostDir as it stands, so hostDir has to end in a
    // slash: "/usr/bin/" gives "/usr/bin/../share/brimlock/", while "/usr/bin" would give
    // "/usr/bin../share/brimlock/".
    start.programDir = brim::hostNameToDos(hostDir);
    // An installed program lives in <prefix>/bin, its message file in
    // <prefix>/share/brimlock.
    start.dataDir = brim::hostNameToDos(hostDir + "../share/brimlock/");
  }

  // Where recovery files go when neither the file's directory nor the
  // current one takes them.
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') start.rescueDirs.emplace_back(home);
  // Added whatever HOME holds, so the list has at least this entry. HOME=/home/x gives "/home/x",
  // "/tmp"; an unset, empty or relative HOME is passed over and gives "/tmp" alone, since a
  // relative one would depend on the current directory.
  start.rescueDirs.emplace_back("/tmp");

  // Declared outside the block because it is still needed after the closing brace has destroyed
  // the machine.
  int status;
  {
    brim::TerminalSettings settings;
    // Set before the next line, since the machine receives its settings when it is constructed.
    settings.escapeDelayMs = brim::escapeDelayFromEnvironment();
    brim::TerminalMachine machine(settings);
    // The whole editing session runs inside this call; its result becomes the exit status.
    status = brim::runProgram(machine, start);
    machine.restoreDisplay();
  }
  // Printed only after the display is restored and the machine is gone, so that the message is not
  // written into the editor's screen. The other statuses leave here without a message.
  if (status == brim::EXIT_NOT_ENOUGH_MEMORY) std::fprintf(stderr, "brimlock: %s\n", brim::NO_MEMORY_TEXT);
  return status;
}
