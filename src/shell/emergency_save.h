// The way out when the editor cannot end as the user would end it: a signal
// asked it to stop, its input went away, its text store failed, or it ran
// out of memory. Every modified text is first written to a recovery file;
// nothing on disk is replaced or changed.
//
// Recovery names: the file's host name with ".sav" added (notes.txt gives
// notes.txt.sav), or ".sv1" .. ".sv9" when that name is taken, beside the
// file. When its directory takes no new file, the current directory, then
// the fallback directories ($HOME, /tmp) are tried, under the file's name
// or, where that name cannot be used (too long for the file system, or
// holding a control byte), as noname.sav; a text without a file (NONAME)
// starts in the current directory as noname.sav. Each copy is written
// under a temporary name and named only once it is complete
// (platform/recovery_files.h); it is readable by its owner only.
//
// Nothing here waits for a key or writes to the screen: the terminal may be
// gone.
#pragma once

#include <string>

namespace brim {

struct Editor;

// Put aside the bit of memory a save after running out of memory needs.
void reserveRescueMemory(Editor& ed);
// Write every modified text of the open windows, each text once, to its
// recovery file. The current window's text comes last: after a failure it
// is the likeliest to be broken. Runs once per process: a call during the
// rescue (a failure inside it) returns at once.
void emergencySave(Editor& ed);
// The host path whose series (".sav", ".sv1" ...) the recovery files of a
// file take beside it: the file's own host path, or, for a file not made
// yet, the name it would be made with. Its directory part is empty when
// the file's directory is not there.
std::string recoverySeriesOf(Editor& ed, const std::string& fileName);
// Whether emergencySave wrote or tried to write anything.
bool rescueHasReport(const Editor& ed);
// One line on stderr for each text emergencySave handled: where it went,
// or why each directory took no copy, or that a copy was cut short and
// where its unfinished part is. Control bytes in names are escaped.
void reportRescue(const Editor& ed);

}  // namespace brim
