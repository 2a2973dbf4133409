// Host names on their way to a terminal as plain text (stderr reports): a
// file name may hold control bytes, and an escape sequence in one must not
// reach the terminal as such.
#pragma once

#include <string>

namespace brim {

// The bytes with every control character (C0, DEL, and C1 whether encoded
// in UTF-8 or as a bare byte) and every byte that is not part of valid
// UTF-8 written as \xHH; valid printable UTF-8 stays as it is.
std::string terminalSafeText(const std::string& bytes);

}  // namespace brim
