// A paste's bytes, as the terminal sent them, turned into the code page's
// characters for the text or an answer.
#pragma once

#include <string>

namespace brim {

// UTF-8 characters the code page holds become its bytes; ASCII, control
// bytes and bytes that are not valid UTF-8 stay as they are. A character
// the code page lacks, or has only as the glyph of a control byte (a
// bullet would otherwise become a bell), is left out and counted in
// refused.
std::string pastedTextToCodePage(const std::string& bytes, int& refused);

}  // namespace brim
