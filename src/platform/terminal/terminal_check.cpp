// The start-up check of TerminalMachine, kept apart because it needs the
// low-level terminfo interface (term.h), whose macros would clash with names
// elsewhere.
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>

#include "platform/terminal/terminal_machine.h"
#include "platform/terminal/terminal_size.h"

#define NCURSES_NOMACROS 1
#include <curses.h>
#include <term.h>

namespace brim {

// Each failed test returns false with its reason in error, and success leaves error empty. Both
// descriptors are tested because keys are read from one and the size is asked of the other.
bool TerminalMachine::checkSize(std::string& error) {
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    error = "standard input and output must be a terminal";
    return false;
  }
  winsize ws{};
  int width = 0;
  int height = 0;
  // If the call fails, width and height stay 0 and go to terminalSizeUsable like that.
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0) {
    width = ws.ws_col;
    height = ws.ws_row;
  }
  if (!terminalSizeUsable(width, height, error)) return false;

  const char* type = getenv("TERM");
  const std::string name = type != nullptr ? type : "";
  if (name.empty()) {
    error = "TERM is not set, so the terminal type is unknown";
    return false;
  }
  int status = 0;
  // With a status pointer setupterm returns on failure; given null it would print a message and
  // exit the process.
  if (setupterm(nullptr, STDOUT_FILENO, &status) != OK) {
    error = status == 1 ? "cannot run on a hardcopy terminal (TERM=" + name + ")"
                        : "unknown terminal type \"" + name + "\" (check TERM)";
    return false;
  }
  const char* cup = tigetstr("cup");
  const bool addressable = cup != nullptr && cup != reinterpret_cast<const char*>(-1);
  // This frees the entry cup may point into, so addressable is worked out first.
  del_curterm(cur_term);
  if (!addressable) {
    error = "the terminal type \"" + name + "\" cannot move the cursor";
    return false;
  }
  error.clear();
  return true;
}

}  // namespace brim
