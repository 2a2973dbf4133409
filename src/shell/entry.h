// The program from start to end on a given machine: banner, command tail,
// tall mode, the editor itself, and giving the screen back.
#pragma once

#include <string>

namespace brim {

class Machine;
struct Editor;

inline constexpr int EXIT_NOT_ENOUGH_MEMORY = 2;
inline constexpr const char* BANNER_TITLE = " Brimlock v1.0 ";
inline constexpr const char* NO_MEMORY_TEXT = "Not enough memory for text.  Press any key...";

struct StartUp {
  std::string commandTail;  // the DOS command tail, as typed
  std::string programDir;   // DOS directory of the binary, ending in "\"; may be empty
};

// Take the command tail and decide on the tall mode (the adapter is asked
// in every case).
void takeCommandTail(Editor& ed, const std::string& rawTail);

// Runs the whole program and returns the process exit status: 0 after a
// normal end, EXIT_NOT_ENOUGH_MEMORY when the text store could not be set up.
int runProgram(Machine& m, const StartUp& start);

}  // namespace brim
