// The way out when the editor cannot end as the user would end it: a signal
// asked it to stop, its input went away, its text store failed, or it ran
// out of memory. Every modified text is first written to a recovery file;
// nothing on disk is replaced or changed.
//
// Recovery names: the text's file name with ".SAV" added (NOTES.TXT gives
// NOTES.TXT.SAV), or ".SV1" .. ".SV9" when that name is taken; beside the
// file, else in the current directory when the file's own directory takes
// no new file. A text without a file (NONAME) goes to the current directory
// as NONAME.SAV. A recovery file is created only where no entry of its name
// exists, and readable by its owner only.
//
// Nothing here waits for a key or writes to the screen: the terminal may be
// gone.
#pragma once

namespace brim {

struct Editor;

// Put aside the bit of memory a save after running out of memory needs.
void reserveRescueMemory(Editor& ed);
// Write every modified text of the open windows, each text once, to its
// recovery file. The current window's text comes last: after a failure it
// is the likeliest to be broken. Runs once per process: a call during the
// rescue (a failure inside it) returns at once.
void emergencySave(Editor& ed);
// Whether emergencySave wrote or tried to write anything.
bool rescueHasReport(const Editor& ed);
// One line on stderr for each text emergencySave handled: where it went,
// or why it could not be saved, or that its recovery file was cut short.
void reportRescue(const Editor& ed);

}  // namespace brim
