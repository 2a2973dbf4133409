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
// /L: texts beyond the PC's memory.
bool tailWantsLargeTexts(const std::string& tail);
// Switches /S=, /H= and /7: the text store's reserve, the message file's
// directory, and the 7-bit loading rule.
void parseOptions(Editor& ed);
// Type the first file name, then Enter, into the key queue. With file
// arguments from the process, that is the first of them, and as many more
// as the screen has room for windows wait in pendingFiles (the rest are
// listed for stderr); without, the first file-name word of the tail.
void queueFileArgument(Editor& ed);
// When a file argument waits and no key does: split a window for it off
// the bottom of the current one, so that the windows of all the files
// waiting share its rows, and type its name into the key queue. False when
// there was nothing to do. Once the last has its file, the first window
// becomes the current one again.
bool openPendingFile(Editor& ed);

}  // namespace brim
