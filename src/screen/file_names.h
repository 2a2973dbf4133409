// The file-name services every file command shares: trimming a typed name,
// asking what a name refers to, turning a name into a full drive-and-
// directory path, and the current drive and directory.
#pragma once

#include <cstdint>
#include <string>

namespace brim {

struct Editor;

// Attribute probeFile gives for a name that matches nothing.
inline constexpr int NO_SUCH_FILE = -1;

// Remove blanks and tabs from both ends; all blanks and tabs give "".
void trimBlanks(std::string& text);
// The DOS attribute byte of the first entry the name (wildcards allowed)
// matches, hidden, system and directory entries included; NO_SUCH_FILE when
// nothing matches or the name cannot be searched. Never reports an error.
int probeFile(Editor& ed, const std::string& name);
// Split a typed file name into a full directory part ("C:\WORK\": drive,
// colon, directories each followed by "\") and a name part (possibly empty).
// "/" counts as "\", a missing drive is the current one, a relative name is
// taken relative to its drive's current directory, "\.\" collapses to "\";
// ".." is kept as typed. The drive letter keeps the case it was typed in.
void resolvePath(Editor& ed, const std::string& spec, std::string& directory, std::string& name);
// The current drive, 1 = A:.
int getCurrentDrive(const Editor& ed);
// The current directory of a drive (0 = the current drive, 1 = A:) as
// "\" + path ("\" at the root). When DOS refuses the query (an unknown
// drive, say) error is its code and directory the root "\"; when the query
// fails outright (a critical error), error and lastError hold the message
// number and directory is empty. lastError is 0 in the other two cases.
void getCurrentDirectory(Editor& ed, int drive, std::string& directory, int16_t& error);
// A DOS name with the host's own spelling of each component where that
// names the same entry (aliases and typed letter case replaced), else the
// name as it is: the stem for names the editor makes beside a file.
std::string hostSpelledName(const Editor& ed, const std::string& dosName);
// An extension the editor adds to a file's name (".BAK", ".SAV"), in the
// letter case of the file's host name: upper case for a name in capitals
// only (README), else small letters (notes.txt, Makefile), so that made
// names look like the file they belong to.
std::string extensionFor(const Editor& ed, const std::string& dosName, const std::string& upperExtension);

}  // namespace brim
