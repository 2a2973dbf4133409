// Code page 437: the PC's character set, byte to Unicode and back. The
// terminal shows video memory through it and file names cross it on their
// way to the host file system.
#pragma once

#include <cstdint>
#include <string>

namespace brim {

// The glyph of a byte. 00h is shown as a blank.
char32_t cp437ToUnicode(uint8_t byte);
// The byte of a Unicode character, or -1 when the code page lacks it.
int unicodeToCp437(char32_t cp);
// Append the UTF-8 bytes of a Unicode character.
void appendUtf8(std::string& out, char32_t cp);
// A plain-ASCII stand-in for a byte, for terminals without UTF-8.
char cp437AsciiFallback(uint8_t byte);

// Whole strings: code-page bytes to UTF-8, and UTF-8 to code-page bytes
// (characters the code page lacks become '?'; bytes that are not valid UTF-8
// are taken as code-page bytes as they are).
std::string cp437ToUtf8(const std::string& bytes);
std::string utf8ToCp437(const std::string& utf8);

}  // namespace brim
