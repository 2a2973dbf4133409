// State owned by the program shell: what the command line asked for, the
// control flags every command consults, and the defaults new windows take.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/types.h"

namespace brim {

inline constexpr int BANNER_SECONDS = 5;
inline constexpr int DEFAULT_RESERVE_EXTRA_KB = 80;
inline constexpr const char* MESSAGE_FILE_NAME = "BRIMLOCK.MSG";

// The way out after a signal or a fatal error: which texts were written to
// recovery files, so that a failure during the rescue itself can still say
// what was saved (shell/emergency_save.h).
struct RescueState {
  Flag inProgress = 0;
  std::vector<std::string> reports;  // one line for stderr per text
  std::string pending;               // the text being written now
  std::string pendingPath;           // and the unfinished copy it is going to
  std::vector<char> memoryReserve;   // given back before a save after running out of memory
  // Host directories tried after the file's own and the current one, in
  // this order ($HOME, then /tmp for the program); empty ones are skipped.
  std::vector<std::string> fallbackDirs;
  // Recovery files already pointed out on loading, each named only once.
  std::vector<std::string> noticed;
};

enum class Command : uint8_t;  // listed in shell/command_table.h

// A command and, for those that act on one, the marker or window 1..9.
struct CommandCall {
  Command command{};  // Command::none
  uint8_t number = 0;
  bool operator==(const CommandCall&) const = default;
};

struct ShellState {
  // ---- From the command line
  std::string commandTail;  // upper-cased, leading blanks skipped
  Flag tallScreen = 0;
  // /W: the screen takes the terminal's whole size and follows its resizes.
  Flag wholeTerminal = 0;
  // /L: the text store is sized from the host's memory, not the PC's.
  Flag largeTexts = 0;
  Flag initFailed = 0;
  int16_t systemReserveKB = 16;  // kilobytes the text store leaves free
  std::string messageDir;        // ends in "\" or ":"
  Flag messageDirNamed = 0;      // a /H= switch named messageDir: look nowhere else
  std::string messageFileName = MESSAGE_FILE_NAME;
  // Where the program's own binary lives, as a DOS directory ending in "\";
  // the message file is also looked for there. Empty when unknown.
  std::string programDir;
  // Where an installed program keeps its message file (<prefix>\SHARE\BRIMLOCK\),
  // as a DOS directory ending in "\"; the last place the lookup tries. Empty
  // when unknown.
  std::string dataDir;
  // /7: clear bit 7 of every byte loaded from a file (the old 7-bit rule).
  Flag stripHighBit = 0;
  // Files named as process arguments: host names as given; the DOS names
  // of those still to be opened in windows of their own, in order; and a
  // line for stderr about each one that could not be opened.
  std::vector<std::string> fileArguments;
  std::vector<std::string> pendingFiles;
  std::vector<std::string> unopenedFiles;
  int16_t firstFileWindow = -1;  // window slot of the first of several files, until all are open

  RescueState rescue;

  // ---- Defaults for new windows
  Flag defaultInsert = -1;
  Flag defaultWrap = -1;
  Flag defaultIndent = -1;
  int16_t defaultLeftMargin = 1;
  int16_t defaultRightMargin = 79;
  std::string defaultFileName;

  // ---- Command dispatch
  CommandCall lastCommand;  // found by the last dispatch, Command::none if nothing

  // ---- Window slots: 0..maxWindowIndex are windows, the nine above spare texts
  int16_t maxWindowIndex = 7;
  int16_t heldBackHandles = 0;  // line handles kept out of the text store
};

}  // namespace brim
