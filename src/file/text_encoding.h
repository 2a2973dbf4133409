// Between a text's stored bytes and its file's bytes: the look at a file
// that decides how its text keeps its characters, the conversion of UTF-8
// into code page 437 while loading, and the bytes a line is written as.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/line_types.h"

namespace brim {

struct Editor;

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

// The code page byte (80h-FFh) of a Unicode character, or -1.
int upperCp437Byte(char32_t cp);
// The UTF-8 bytes of a Unicode character.
std::string utf8Bytes(char32_t cp);

// The bytes a stored line is written to its file as, in an encoding
// (TEXT_*); trailing blanks are the caller's business.
std::string fileBytesOfLine(std::string_view stored, int16_t encoding);
// What follows line h in its file when another line comes after it.
std::string_view lineEndOf(const Editor& ed, LineHandle h);
// The encoding of the text line h belongs to, as the windows showing it
// keep it; TEXT_BYTES for lines no window shows.
int16_t encodingOfLine(const Editor& ed, LineHandle h);
// The encoding of the text a textId names; TEXT_BYTES when no window shows it.
int16_t encodingOfText(const Editor& ed, int16_t textId);

}  // namespace brim
