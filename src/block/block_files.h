// Writing the marked block to a file: a new one, or over or onto the end of
// one that exists.
#pragma once

#include <string>

namespace brim {

struct Editor;

// Ctrl-K W: asks for the file; when it exists, whether to overwrite it,
// append to it or leave it alone.
void writeBlock(Editor& ed);
// Write the block's characters to file name, after its existing bytes when
// append: the block's part of each line without trailing blanks, one line
// end between lines and, for a line or column block, one after the last.
// Line ends are those of the block's text. An empty name writes nothing;
// a block not in force (or a column block without width) shows 2026.
void writeBlockToFile(Editor& ed, const std::string& name, bool append);

}  // namespace brim
