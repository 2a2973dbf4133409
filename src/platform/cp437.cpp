/*
 * Converts between code-page-437 bytes and Unicode, for single characters and whole strings. Two
 * glyph tables hold the mapping, and the reverse direction searches them through cp437ToUnicode,
 * so there is no second table to keep in step. The string functions pass bytes below 80h through
 * untouched; only higher bytes or multi-byte sequences reach the tables.
 */
#include "platform/cp437.h"

#include <algorithm>

#include <array>

namespace brim {
namespace {

// Glyphs of 00h-1Fh, 7Fh and 80h-FFh; 20h-7Eh are ASCII.
constexpr char32_t LOW[32] = {U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
                              U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
                              U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
                              U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC'};

// Position is the mapping: entry n is the glyph of byte 80h + n, so entries must stay in order.
constexpr char32_t HIGH[128] = {
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7', U'\u00EA', U'\u00EB',
    U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5', U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4',
    U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9', U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5',
    U'\u20A7', U'\u0192', U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB', U'\u2591', U'\u2592',
    U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556', U'\u2555', U'\u2563', U'\u2551', U'\u2557',
    U'\u255D', U'\u255C', U'\u255B', U'\u2510', U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C',
    U'\u255E', U'\u255F', U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B', U'\u256A', U'\u2518',
    U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580', U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0',
    U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4', U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6',
    U'\u03B5', U'\u2229', U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0'};

// ASCII stand-ins for 80h-FFh: letters lose their accents, line drawing
// becomes + - |, shades become #.
constexpr char HIGH_ASCII[129] =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--24!<>"
    "###|++++++|+++++"
    "++++-++++++++-++"
    "+++++++++++#####"
    "aBgpSsutPOOdIpeU"
    "=+><()/=o..Vn2# ";

}  // namespace

// The lead byte's high bits give the sequence length, and each following byte carries six bits.
// U+2510 takes the three-byte form: E2h, 94h, 90h.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

char32_t cp437ToUnicode(uint8_t byte) {
  if (byte >= 0x80) return HIGH[byte & 0x7F];
  if (byte >= 0x20) return byte == 0x7F ? U'\u2302' : static_cast<char32_t>(byte);
  return LOW[byte & 0x1F];
}

// A linear search, with printable ASCII answered first. U+00E9 is found at byte 82h. The graphic
// glyphs of 01h-1Fh are found too, so U+2191 gives 18h, while a control character such as U+0009
// gives -1.
int unicodeToCp437(char32_t cp) {
  if (cp >= 0x20 && cp < 0x7F) return static_cast<int>(cp);
  for (int b = 0; b < 256; ++b) {
    if (b >= 0x20 && b < 0x7F) continue;
    if (b == 0) continue;  // blank glyph, not a real mapping
    if (cp437ToUnicode(static_cast<uint8_t>(b)) == cp) return b;
  }
  return -1;
}

char cp437AsciiFallback(uint8_t byte) {
  if (byte >= 0x20 && byte < 0x7F) return static_cast<char>(byte);
  if (byte >= 0x80) return HIGH_ASCII[byte - 0x80];
  // Arrows and triangles keep their direction; other control bytes, and 7Fh, become a dot.
  switch (byte) {
    case 0x18:
    case 0x1E: return '^';
    case 0x19:
    case 0x1F: return 'v';
    case 0x1A:
    case 0x10: return '>';
    case 0x1B:
    case 0x11: return '<';
    case 0x00: return ' ';
    default: return '.';
  }
}

std::string cp437ToUtf8(const std::string& bytes) {
  // Most text is ASCII, which is the same in both: runs of it are copied
  // whole (names and text keep their control bytes as they are).
  const auto high = [](char c) { return static_cast<uint8_t>(c) >= 0x80; };
  auto from = bytes.begin();
  auto next = std::find_if(from, bytes.end(), high);
  if (next == bytes.end()) return bytes;
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  // On each pass, from up to next is an ASCII run not yet copied, and next is the high byte that
  // ends it.
  while (next != bytes.end()) {
    out.append(from, next);
    appendUtf8(out, cp437ToUnicode(static_cast<uint8_t>(*next)));
    from = next + 1;
    next = std::find_if(from, bytes.end(), high);
  }
  out.append(from, bytes.end());
  return out;
}

std::string utf8ToCp437(const std::string& utf8) {
  std::string out;
  size_t i = 0;
  const size_t n = utf8.size();
  while (i < n) {
    auto b = static_cast<uint8_t>(utf8[i]);
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    // The number of continuation bytes, read from the lead byte. A stray continuation byte, or F8h
    // and above, gives -1 and counts as invalid.
    int extra = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    char32_t cp = extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    bool valid = extra > 0 && i + static_cast<size_t>(extra) < n + 0;
    if (valid) {
      for (int k = 1; k <= extra; ++k) {
        if (i + static_cast<size_t>(k) >= n) {
          valid = false;
          break;
        }
        auto cb = static_cast<uint8_t>(utf8[i + static_cast<size_t>(k)]);
        if ((cb & 0xC0) != 0x80) {
          valid = false;
          break;
        }
        // For C3h A9h the lead byte leaves 3, and (3 << 6) | 29h makes E9h, which maps to byte
        // 82h.
        cp = (cp << 6) | (cb & 0x3F);
      }
    }
    // Only one byte is consumed, so whatever follows is examined afresh: C3h 41h keeps C3h and
    // then reads "A" as ASCII.
    if (!valid) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    int mapped = unicodeToCp437(cp);
    // The '?' loses the original character, so converting back does not restore the name. Callers
    // that compare a round trip with the original rely on that difference to spot such names.
    out += mapped < 0 ? '?' : static_cast<char>(mapped);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

}  // namespace brim
