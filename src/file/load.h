// Reading a text file into the current window at its cursor.
#pragma once

#include <string>

namespace brim {

struct Editor;

// Insert the file's lines at the current window's cursor. ok is false only
// when the file could not be opened or was refused (message shown); it is
// true otherwise, also when loading stopped early. A blank name reads
// nothing but still names an unnamed window "NONAME".
void loadFile(Editor& ed, const std::string& name, bool& ok);

}  // namespace brim
