/*
 * Checks the code page 437 conversions in layers. A sample of glyphs written out by hand pins the
 * byte-to-Unicode table, and the round trip then shows that the reverse lookup undoes it. The
 * line-drawing fallbacks take their expected values from that same table, so one wrong glyph can
 * fail several tests.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace brim {
namespace {

TEST(Cp437, GlyphTable) {
  const struct {
    uint8_t byte;
    char32_t glyph;
  } cases[] = {
      {0x00, U' '},      {0x01, U'\u263A'}, {0x0D, U'\u266A'}, {0x10, U'\u25BA'}, {0x18, U'\u2191'}, {0x19, U'\u2193'},
      {0x1A, U'\u2192'}, {0x1B, U'\u2190'}, {0x1E, U'\u25B2'}, {0x1F, U'\u25BC'}, {0x41, U'A'},      {0x7F, U'\u2302'},
      {0x80, U'\u00C7'}, {0x8E, U'\u00C4'}, {0x9E, U'\u20A7'}, {0xAE, U'\u00AB'}, {0xAF, U'\u00BB'}, {0xB0, U'\u2591'},
      {0xB3, U'\u2502'}, {0xC4, U'\u2500'}, {0xC9, U'\u2554'}, {0xCD, U'\u2550'}, {0xDA, U'\u250C'}, {0xDB, U'\u2588'},
      {0xE1, U'\u00DF'}, {0xE6, U'\u00B5'}, {0xF9, U'\u2219'}, {0xFA, U'\u00B7'}, {0xFE, U'\u25A0'}, {0xFF, U'\u00A0'},
  };
  // The cast makes a failure print the byte as a hex number; a uint8_t would print as a character.
  for (const auto& c : cases) EXPECT_EQ(cp437ToUnicode(c.byte), c.glyph) << std::hex << int(c.byte);
}

TEST(Cp437, EveryByteRoundTrips) {
  // Byte 0 is left out because it shows as a blank, and a blank comes back as 20h.
  for (int b = 1; b < 256; ++b) {
    EXPECT_EQ(unicodeToCp437(cp437ToUnicode(static_cast<uint8_t>(b))), b) << std::hex << b;
  }
  EXPECT_EQ(unicodeToCp437(U'\u20AC'), -1);  // euro sign: not in the code page
  EXPECT_EQ(unicodeToCp437(0), -1);
}

TEST(Cp437, AsciiFallbacks) {
  for (int b = 0x20; b < 0x7F; ++b) EXPECT_EQ(cp437AsciiFallback(static_cast<uint8_t>(b)), b);
  EXPECT_EQ(cp437AsciiFallback(0x00), ' ');
  EXPECT_EQ(cp437AsciiFallback(0x1E), '^');
  EXPECT_EQ(cp437AsciiFallback(0x19), 'v');
  EXPECT_EQ(cp437AsciiFallback(0xAE), '<');
  EXPECT_EQ(cp437AsciiFallback(0x82), 'e');
  // 7Fh has a glyph of its own, so unlike the bytes before it, it may not stand for itself.
  for (int b = 0; b < 256; ++b) {
    const char c = cp437AsciiFallback(static_cast<uint8_t>(b));
    EXPECT_TRUE(c >= 0x20 && c < 0x7F) << std::hex << b;
  }
  // Line drawing: horizontal lines become '-', vertical ones '|', anything
  // with a corner or junction '+'.
  for (int b = 0xB3; b <= 0xDA; ++b) {
    const char32_t g = cp437ToUnicode(static_cast<uint8_t>(b));
    // For example C4h is U+2500 and wants '-', B3h is U+2502 and wants '|', DAh is U+250C and
    // wants '+'.
    const char want = g == U'\u2500' || g == U'\u2550' ? '-' : g == U'\u2502' || g == U'\u2551' ? '|' : '+';
    EXPECT_EQ(cp437AsciiFallback(static_cast<uint8_t>(b)), want) << std::hex << b;
  }
}

TEST(Cp437, Utf8Strings) {
  EXPECT_EQ(cp437ToUtf8("a\xC9\xCD\xBB"), "a\u2554\u2550\u2557");
  EXPECT_EQ(cp437ToUtf8(std::string("\x01", 1)), "\x01");  // control bytes pass as they are
  EXPECT_EQ(utf8ToCp437("\u00E9t\u00E9 \u00AB\u00BB"), "\x82t\x82 \xAE\xAF");
  // The three UTF-8 bytes of the euro sign give one '?', not three.
  EXPECT_EQ(utf8ToCp437("\u20AC1"), "?1");
  EXPECT_EQ(utf8ToCp437("\xE9t\xE9"), "\xE9t\xE9");  // not UTF-8: bytes kept
  EXPECT_EQ(utf8ToCp437("\xE2\x95"), "\xE2\x95");    // cut short
  for (int b = 0x80; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    EXPECT_EQ(utf8ToCp437(cp437ToUtf8(one)), one) << std::hex << b;
  }
}

}  // namespace
}  // namespace brim
