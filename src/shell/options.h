// The command line: the upper-cased tail, its switches, and the file name
// that is typed into the key queue for the first window.
#pragma once

#include <string>

namespace brim {

struct Editor;

// Skip leading blanks and upper-case the tail the way the editor does.
std::string makeCommandTail(const std::string& rawTail);
// Does the tail ask for the tall mode (/E without /C)?
bool tailWantsTallMode(const std::string& tail);
// Does the tail ask for the terminal's whole size (/W)?
bool tailWantsWholeTerminal(const std::string& tail);
// Switches /S=, /H= and /7: the text store's reserve, the message file's
// directory, and the 7-bit loading rule.
void parseOptions(Editor& ed);
// Type the first file-name word of the tail, then Enter, into the key queue.
void queueFileArgument(Editor& ed);

}  // namespace brim
