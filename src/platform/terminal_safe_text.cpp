/*
 * Copies a string one whole UTF-8 character at a time, rewriting control characters and
 * undecodable bytes as visible hex escapes.
 */
#include "platform/terminal_safe_text.h"

#include <cstddef>
#include <cstdint>

#include "platform/utf8_text.h"

namespace brim {
namespace {

void escapeByte(std::string& out, uint8_t b) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  out += "\\x";
  out += HEX[b >> 4];
  out += HEX[b & 0x0F];
}

}  // namespace

std::string terminalSafeText(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<uint8_t>(bytes[i]);
    if (b < 0x80) {
      if (b < 0x20 || b == 0x7F) {
        escapeByte(out, b);
      } else {
        out += static_cast<char>(b);
      }
      ++i;
      continue;
    }
    char32_t cp = 0;
    const size_t length = utf8CharacterAt(bytes, i, cp);
    // Length 0 consumes a single byte, so decoding resumes at the very next one: E2 41 gives \xE2
    // and then a plain A. A decoded C1 control is escaped whole, C2 9B as \xC2\x9B.
    if (length == 0 || (cp >= 0x80 && cp <= 0x9F)) {
      // A C1 control encoded in UTF-8 is as much a control as a bare one.
      const size_t end = length == 0 ? i + 1 : i + length;
      for (; i < end; ++i) escapeByte(out, static_cast<uint8_t>(bytes[i]));
      continue;
    }
    out.append(bytes, i, length);
    i += length;
  }
  return out;
}

}  // namespace brim
