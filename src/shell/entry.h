// The program from start to end on a given machine: banner, command tail,
// tall mode, the editor itself, and giving the screen back.
#pragma once

#include <string>
#include <vector>

namespace brim {

class Machine;
struct Editor;

// Exit statuses besides 0 (a normal end), 1 (the terminal cannot be used,
// main.cpp), 3 (core/fatal.h) and 128 + n (ended by signal n).
inline constexpr int EXIT_NOT_ENOUGH_MEMORY = 2;
inline constexpr int EXIT_FATAL_ERROR = 4;  // out of memory, or another failure while running
inline constexpr int EXIT_INPUT_LOST = 5;   // input ended with modified texts still open
inline constexpr int EXIT_SIGNAL_BASE = 128;
inline constexpr const char* BANNER_TITLE = " Brimlock v1.0 ";
inline constexpr const char* NO_MEMORY_TEXT = "Not enough memory for text.  Press any key...";

struct StartUp {
  std::string commandTail;  // the DOS command tail, as typed
  std::string programDir;   // DOS directory of the binary, ending in "\"; may be empty
  std::string dataDir;      // DOS directory of an installed message file, ending in "\"; may be empty
  // Host directories for recovery files after the file's own and the
  // current one, in order of preference.
  std::vector<std::string> rescueDirs = {};
  // Host names of the files to edit, each one whole argument; when given,
  // they are opened instead of the tail's file word.
  std::vector<std::string> fileArguments = {};
};

// Take the command tail and decide on the tall mode (the adapter is asked
// in every case) and the whole-terminal mode, which excludes it.
void takeCommandTail(Editor& ed, const std::string& rawTail);

// Runs the whole program and returns the process exit status: 0 after a
// normal end, EXIT_NOT_ENOUGH_MEMORY when the text store could not be set up.
// When the editor ends any other way (a termination signal, input that ended
// before the user left, running out of memory or another failure that
// escapes it), the modified texts are rescued to recovery files first, then
// the display is given back and what happened is reported on stderr.
int runProgram(Machine& m, const StartUp& start);

}  // namespace brim
