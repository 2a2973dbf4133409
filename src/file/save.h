// Writing lines to files, the backup of the previous version, and the small
// file primitives the block writer shares.
#pragma once

#include <string>

#include "platform/dos_files.h"
#include "text/line_types.h"

namespace brim {

struct Editor;

// Write the lines first .. last (to the end of the text when last is
// NO_LINE) into a new file name. ok only when every byte was written and the
// file closed without error.
void writeLines(Editor& ed, const std::string& name, LineHandle first, LineHandle last, bool& ok);
// Keep the previous version of name under its backup name. Never fails
// visibly.
void makeBackup(Editor& ed, const std::string& name);

// Each sets lastError, shows the message for it on failure, and reports ok.
// mode 0 creates (or truncates) the file; mode 2 opens it to append at its end.
void openOutput(Editor& ed, const std::string& name, DosHandle& file, int mode, bool& ok);
// The bytes of text, no line end; closes the file on failure.
void writeText(Editor& ed, DosHandle file, const std::string& text, bool& ok);
void closeFile(Editor& ed, DosHandle file, bool& ok);

}  // namespace brim
