// UTF-8 as it meets code page 437 in files: the check that tells whether a
// file's bytes are UTF-8 the code page can hold, and the conversion of such
// bytes into code page bytes, one per character.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace brim {

// What a file's bytes are to a text.
enum class FileCharset : uint8_t {
  bytes,        // not valid UTF-8
  utf8Bridged,  // valid UTF-8, every character ASCII or held by the code page at 80h-FFh
  utf8Foreign,  // valid UTF-8 with a character the code page lacks there
};

// Fed a file's bytes in order, tells which FileCharset they are. Overlong
// forms, surrogates, code points past 10FFFFh and a character cut off at
// the end are not valid UTF-8.
class Utf8Check {
 public:
  void feed(const uint8_t* bytes, size_t count);
  FileCharset result() const;

 private:
  bool valid_ = true;
  bool bridged_ = true;
  int left_ = 0;  // continuation bytes still due
  char32_t value_ = 0;
  char32_t min_ = 0;
};

// UTF-8 into code page bytes, one byte per character, across record
// boundaries. A character the code page cannot hold at 80h-FFh, or a
// broken sequence (the file changed since it was checked), goes through as
// its bytes, so nothing read is lost.
class Utf8Decoder {
 public:
  // Holds back a character cut off at the end of in for the next call.
  // out needs room for count + 3 bytes; returns the bytes stored.
  size_t decode(const uint8_t* in, size_t count, uint8_t* out);
  // The bytes held back, at the end of the file.
  size_t finish(uint8_t* out);

 private:
  size_t flushHeld(uint8_t* out);
  std::array<uint8_t, 4> held_{};
  size_t heldCount_ = 0;
  size_t heldWant_ = 0;  // length of the sequence being held
};

// The length (2 to 4) of the valid UTF-8 character that starts at s[i],
// with its value; 0 when the bytes there are not one (a lone or cut-off
// sequence, an overlong form, a surrogate, a value past 10FFFFh).
size_t utf8CharacterAt(std::string_view s, size_t i, char32_t& value);

// The code page byte (80h-FFh) of a Unicode character, or -1.
int upperCp437Byte(char32_t cp);

}  // namespace brim
