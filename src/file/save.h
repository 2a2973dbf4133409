// Writing lines to files, the backup of the previous version, and the small
// file primitives the block writer shares.
#pragma once

#include <string>

#include "core/types.h"
#include "platform/dos_files.h"
#include "window/window_state.h"

namespace brim {

struct Editor;

// Write the lines first .. last (to the end of the text when last is
// NO_LINE) into a new file name. ok only when every byte was written and the
// file closed without error.
void writeLines(Editor& ed, const std::string& name, LineHandle first, LineHandle last, bool& ok);
// The lines first .. last into a file already open for writing, which is
// closed after them (also after a failed write).
void writeOpenLines(Editor& ed, DosHandle file, LineHandle first, LineHandle last, bool& ok);
// Save window w's text over its own file (the host file its name is tied
// to), the previous version kept as the .BAK backup. ok when the new
// version is in place; after a failure the file is as it was.
void saveText(Editor& ed, WindowSlot w, bool& ok);

// Each sets lastError, shows the message for it on failure, and reports ok.
// mode 0 creates the file, or writes an existing one anew: it takes the new
// bytes on a successful close and keeps its old ones after a failed write.
// mode 2 opens an existing file to append at its end; after a failed write
// it is cut back to its old length on close.
void openOutput(Editor& ed, const std::string& name, DosHandle& file, int mode, bool& ok);
// The bytes of text, no line end; closes the file on failure.
void writeText(Editor& ed, DosHandle file, const std::string& text, bool& ok);
void closeFile(Editor& ed, DosHandle file, bool& ok);

}  // namespace brim
