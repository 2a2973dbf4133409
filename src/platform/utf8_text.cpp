/*
 * Decodes UTF-8 strictly and maps it to single CP437 bytes. The one-character reader, the checker
 * and the decoder share the same lead, continuation and range rules. Utf8Check and Utf8Decoder
 * carry an unfinished sequence from one block to the next, so blocks must arrive in order, with
 * result or finish called after the last.
 */
#include "platform/utf8_text.h"

#include <cstring>

#include "platform/cp437.h"

namespace brim {
namespace {

// The length a UTF-8 lead byte announces, its payload bits and the
// smallest code point that length may carry (anything below is overlong);
// 0 for a byte that cannot lead.
struct Lead {
  int length = 0;
  char32_t bits = 0;
  char32_t min = 0;
};

// C0 and C1 could start only overlong forms, and F5 upward only values above 0x10FFFF, so they get
// length 0.
Lead leadOf(uint8_t b) {
  if (b >= 0xC2 && b <= 0xDF) return {2, static_cast<char32_t>(b & 0x1F), 0x80};
  if (b >= 0xE0 && b <= 0xEF) return {3, static_cast<char32_t>(b & 0x0F), 0x800};
  if (b >= 0xF0 && b <= 0xF4) return {4, static_cast<char32_t>(b & 0x07), 0x10000};
  return {};
}

// E0 80 80 decodes to 0, below its minimum 0x800, and ED A0 80 to the surrogate 0xD800; leadOf
// sees only the first byte and lets both through.
bool isScalar(char32_t cp, char32_t min) { return cp >= min && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF); }

bool isContinuation(uint8_t b) { return (b & 0xC0) == 0x80; }

}  // namespace

// ASCII returns 0 as well, so callers must handle bytes below 0x80 first. value is written only on
// success: E2 82 AC builds up 2, 0x82, then 0x20AC.
size_t utf8CharacterAt(std::string_view s, size_t i, char32_t& value) {
  if (i >= s.size()) return 0;
  const Lead lead = leadOf(static_cast<uint8_t>(s[i]));
  const auto length = static_cast<size_t>(lead.length);
  if (length == 0 || i + length > s.size()) return 0;
  char32_t v = lead.bits;
  for (size_t k = 1; k < length; ++k) {
    const auto b = static_cast<uint8_t>(s[i + k]);
    if (!isContinuation(b)) return 0;
    v = (v << 6) | (b & 0x3F);
  }
  if (!isScalar(v, lead.min)) return 0;
  value = v;
  return length;
}

namespace {

// Bytes from i on that are ASCII, eight at a time: the common case of a
// text file, which needs no look at each byte.
size_t asciiRunFrom(const uint8_t* bytes, size_t i, size_t count) {
  constexpr uint64_t HIGH_BITS = 0x8080808080808080ull;
  while (i + 8 <= count) {
    uint64_t word;
    std::memcpy(&word, bytes + i, sizeof word);
    if ((word & HIGH_BITS) != 0) break;
    i += 8;
  }
  while (i < count && bytes[i] < 0x80) ++i;
  return i;
}

}  // namespace

void Utf8Check::feed(const uint8_t* bytes, size_t count) {
  for (size_t i = 0; i < count && valid_; ++i) {
    if (left_ == 0) {
      i = asciiRunFrom(bytes, i, count);
      if (i == count) break;
    }
    const uint8_t b = bytes[i];
    if (left_ > 0) {
      if (!isContinuation(b)) {
        valid_ = false;
        break;
      }
      value_ = (value_ << 6) | (b & 0x3F);
      if (--left_ > 0) continue;
      if (!isScalar(value_, min_)) {
        valid_ = false;
      } else if (bridged_ && upperCp437Byte(value_) < 0) {
        bridged_ = false;
      }
    } else if (b >= 0x80) {
      const Lead lead = leadOf(b);
      if (lead.length == 0) {
        valid_ = false;
        break;
      }
      left_ = lead.length - 1;
      value_ = lead.bits;
      min_ = lead.min;
    }
  }
}

FileCharset Utf8Check::result() const {
  // A sequence still open at the end counts as invalid, so text cut off after E2 82 is reported as
  // bytes.
  if (!valid_ || left_ > 0) return FileCharset::bytes;
  return bridged_ ? FileCharset::utf8Bridged : FileCharset::utf8Foreign;
}

size_t Utf8Decoder::flushHeld(uint8_t* out) {
  for (size_t i = 0; i < heldCount_; ++i) out[i] = held_[i];
  const size_t n = heldCount_;
  heldCount_ = 0;
  heldWant_ = 0;
  return n;
}

// out needs room for count bytes plus up to three held from earlier calls, since a sequence that
// does not map is written out whole.
size_t Utf8Decoder::decode(const uint8_t* in, size_t count, uint8_t* out) {
  size_t n = 0;
  for (size_t i = 0; i < count; ++i) {
    if (heldCount_ == 0) {
      const size_t end = asciiRunFrom(in, i, count);
      std::memcpy(out + n, in + i, end - i);
      n += end - i;
      i = end;
      if (i == count) break;
    }
    const uint8_t b = in[i];
    if (heldCount_ > 0) {
      if (isContinuation(b)) {
        held_[heldCount_++] = b;
        if (heldCount_ < heldWant_) continue;
        const Lead lead = leadOf(held_[0]);
        char32_t cp = lead.bits;
        for (size_t k = 1; k < heldCount_; ++k) cp = (cp << 6) | (held_[k] & 0x3F);
        const int mapped = isScalar(cp, lead.min) ? upperCp437Byte(cp) : -1;
        if (mapped >= 0) {
          out[n++] = static_cast<uint8_t>(mapped);
          heldCount_ = 0;
          heldWant_ = 0;
        } else {
          n += flushHeld(out + n);
        }
        continue;
      }
      // b is not used up by this flush; it goes on below to be copied or to start a new sequence.
      n += flushHeld(out + n);  // a broken sequence keeps its bytes
    }
    const Lead lead = b >= 0x80 ? leadOf(b) : Lead{};
    if (lead.length == 0) {
      out[n++] = b;
    } else {
      held_[0] = b;
      heldCount_ = 1;
      heldWant_ = static_cast<size_t>(lead.length);
    }
  }
  return n;
}

size_t Utf8Decoder::finish(uint8_t* out) { return flushHeld(out); }

// Inverts cp437ToUnicode by trying each upper byte in turn; -1 means that no upper byte stands for
// cp.
int upperCp437Byte(char32_t cp) {
  if (cp < 0x80) return -1;
  for (int b = 0x80; b <= 0xFF; ++b) {
    if (cp437ToUnicode(static_cast<uint8_t>(b)) == cp) return b;
  }
  return -1;
}

}  // namespace brim
