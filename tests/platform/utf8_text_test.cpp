// The UTF-8 check and decoder take runs of ASCII eight bytes at a time;
// whatever the pieces the bytes come in, they must judge and decode a file
// as they do byte by byte.
#include "platform/utf8_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brim {
namespace {

std::vector<uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

// The decoded bytes and the check's result with the input cut into pieces
// of the given size (the last one shorter).
std::pair<std::vector<uint8_t>, FileCharset> inPieces(const std::vector<uint8_t>& in, size_t piece) {
  Utf8Check check;
  Utf8Decoder decoder;
  std::vector<uint8_t> out;
  for (size_t at = 0; at < in.size(); at += piece) {
    const size_t n = std::min(piece, in.size() - at);
    check.feed(in.data() + at, n);
    std::vector<uint8_t> part(n + 3);
    part.resize(decoder.decode(in.data() + at, n, part.data()));
    out.insert(out.end(), part.begin(), part.end());
  }
  std::vector<uint8_t> tail(4);
  tail.resize(decoder.finish(tail.data()));
  out.insert(out.end(), tail.begin(), tail.end());
  return {out, check.result()};
}

TEST(Utf8Text, PiecesOfAnySizeGiveWhatSingleBytesGive) {
  struct Case {
    const char* what;
    std::string text;
    FileCharset charset;
  };
  const Case cases[] = {
      {"plain ASCII", "L00001 a line of plain text, longer than eight bytes\r\nand a second\n",
       FileCharset::utf8Bridged},
      {"code page letters", "caf\xc3\xa9 and na\xc3\xafve text, then more ASCII behind them", FileCharset::utf8Bridged},
      {"a box drawing run", "\xe2\x94\x8c\xe2\x94\x80\xe2\x94\x80\xe2\x94\x90 boxed in, 12345678",
       FileCharset::utf8Bridged},
      {"a character the code page lacks", "twelve bytes \xe2\x82\xac\xe2\x82\xac euro euro euro",
       FileCharset::utf8Foreign},
      {"a broken sequence", "eight by\xc3 tes and a lead byte alone", FileCharset::bytes},
      {"a cut-off character at the end", "ends in the middle of one \xe2\x94", FileCharset::bytes},
      {"Latin-1 bytes", "na\xefve caf\xe9 in Latin-1, not UTF-8 at all", FileCharset::bytes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> in = bytesOf(c.text);
    const auto [bytewise, charset] = inPieces(in, 1);
    EXPECT_EQ(charset, c.charset);
    for (size_t piece = 2; piece <= in.size(); ++piece) {
      const auto [decoded, judged] = inPieces(in, piece);
      EXPECT_EQ(decoded, bytewise) << "pieces of " << piece;
      EXPECT_EQ(judged, charset) << "pieces of " << piece;
    }
  }
}

// What the decoder makes of the code page's characters: one byte each, and
// ASCII through as it is.
TEST(Utf8Text, DecodesToCodePageBytes) {
  const std::vector<uint8_t> in = bytesOf(
      "ab\xc3\xa9"
      "cdefghijkl\xe2\x94\x80z");
  const auto [decoded, charset] = inPieces(in, in.size());
  EXPECT_EQ(charset, FileCharset::utf8Bridged);
  const std::vector<uint8_t> want = {'a', 'b', 0x82, 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 0xC4, 'z'};
  EXPECT_EQ(decoded, want);
}

}  // namespace
}  // namespace brim
