#include "platform/pasted_text.h"

#include <cstdint>

#include "platform/cp437.h"

namespace brim {
namespace {

// The length of the valid UTF-8 character at s[i] (2 to 4) and its value,
// or 0 when the bytes there are not one (overlong forms and surrogates
// included).
size_t utf8At(const std::string& s, size_t i, char32_t& value) {
  const auto lead = static_cast<uint8_t>(s[i]);
  size_t length = 0;
  char32_t min = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
    min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
    min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
    min = 0x10000;
  } else {
    return 0;
  }
  if (i + length > s.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    const auto b = static_cast<uint8_t>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    value = (value << 6) | (b & 0x3F);
  }
  if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

std::string pastedTextToCodePage(const std::string& bytes, int& refused) {
  refused = 0;
  std::string out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<uint8_t>(bytes[i]);
    char32_t cp = 0;
    const size_t length = b < 0x80 ? 0 : utf8At(bytes, i, cp);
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
    i += length;
  }
  return out;
}

}  // namespace brim
