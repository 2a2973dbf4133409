/*
 * Decodes the paste in one pass, each character giving at most one output byte, so the result
 * never outgrows the input.
 */
#include "platform/pasted_text.h"

#include <cstdint>

#include "platform/cp437.h"
#include "platform/utf8_text.h"

namespace brim {

std::string pastedTextToCodePage(const std::string& bytes, int& refused) {
  refused = 0;
  std::string out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<uint8_t>(bytes[i]);
    char32_t cp = 0;
    const size_t length = b < 0x80 ? 0 : utf8CharacterAt(bytes, i, cp);
    if (length == 0) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    const int code = unicodeToCp437(cp);
    if (code >= 0x80) {
      out += static_cast<char>(code);
    } else {
      ++refused;
    }
    // The euro sign (E2 82 AC) has no code page byte: refused grows by 1, i by 3.
    i += length;
  }
  return out;
}

}  // namespace brim
