// The editor's one notion of upper case: ASCII a-z plus the accented
// code-page-437 letters that have an upper-case twin in the code page. File
// names, the command line and case-blind searches all go through it, so two
// names that look the same to the user compare the same everywhere.
#pragma once

#include <cstdint>
#include <string>

namespace brim {

constexpr uint8_t upperCaseChar(uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 0x20);
  switch (c) {
    case 0x84: return 0x8E;  // a umlaut
    case 0x94: return 0x99;  // o umlaut
    case 0x81: return 0x9A;  // u umlaut
    case 0x82: return 0x90;  // e acute
    case 0xA4: return 0xA5;  // n tilde
    case 0x86: return 0x8F;  // a ring
    case 0x87: return 0x80;  // c cedilla
    default: return c;
  }
}

inline std::string upperCase(std::string s) {
  for (auto& ch : s) ch = static_cast<char>(upperCaseChar(static_cast<uint8_t>(ch)));
  return s;
}

}  // namespace brim
