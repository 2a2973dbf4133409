#include "prompt/number_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace brim {
namespace {

struct ReadCase {
  std::string text;
  int16_t fallback;
  int16_t expected;
};

// Fallback 77 stands out from every value the texts could produce.
const std::vector<ReadCase> kReadCases = {
    // Nothing to read.
    {"", 77, 0},
    {"   ", 77, 0},
    {"abc", 77, 0},
    {"x12", 77, 0},
    {".", 77, 0},
    {"\r42", 77, 0},  // only blanks, tabs and line feeds are skipped
    {" \t\n 42", 77, 42},
    {"000000000000000000000000000042", 77, 42},
    // Signs.
    {"+7", 77, 7},
    {"-7", 77, -7},
    {"-", 77, 0},
    {"+", 77, 0},
    {"--5", 77, 0},
    {"+-5", 77, 0},
    {"- 5", 77, 0},
    // The first character that cannot continue ends the number.
    {"12abc", 77, 12},
    {"12 34", 77, 12},
    {"3-4", 77, 3},
    {"1,9", 77, 1},
    {"1.2.9", 77, 1},
    // Decimal point.
    {"3.25", 77, 3},
    {"3.75", 77, 4},
    {"7.", 77, 7},
    {".75", 77, 1},
    {"-.75", 77, -1},
    // Exponents, E or D, either case, signed or not.
    {"1E2", 77, 100},
    {"1e2", 77, 100},
    {"1D2", 77, 100},
    {"1d2", 77, 100},
    {"1E+2", 77, 100},
    {"1.5E1", 77, 15},
    {".5E1", 77, 5},
    {"25E-1", 77, 2},  // 2.5
    {"35D-1", 77, 4},  // 3.5
    {"0.0001E4", 77, 1},
    {"12E", 77, 12},  // a letter without digits is not read
    {"12E+", 77, 12},
    {"12E-x", 77, 12},
    {"1E1E1", 77, 10},
    {"2E2.5", 77, 200},  // exponents have no point
    // Halves go to the even neighbour, on both sides of zero.
    {"0.5", 77, 0},
    {"1.5", 77, 2},
    {"2.5", 77, 2},
    {"3.5", 77, 4},
    {"-0.5", 77, 0},
    {"-1.5", 77, -2},
    {"-2.5", 77, -2},
    {"0.49", 77, 0},
    {"0.51", 77, 1},
    {"2.5000001", 77, 3},
    // The signed 16-bit edges; outside them the fallback.
    {"32767", 77, 32767},
    {"32768", 77, 77},
    {"-32768", 77, -32768},
    {"-32769", 77, 77},
    {"32767.4", 77, 32767},
    {"32766.5", 77, 32766},
    {"32767.5", 77, 77},  // rounds up to 32768
    {"-32767.5", 77, -32768},
    {"-32768.5", 77, -32768},  // the even neighbour is still inside
    {"-32768.6", 77, 77},
    {"-32768E0", 77, -32768},
    {"1E5", 77, 77},
    {"99999999999999999999999", 77, 77},
    {"1E400", 77, 77},
    {"-1E400", 77, 77},
    {"1E99999999999999999999999", 77, 77},
    {"1E-400", 77, 0},
    {"70000", -1, -1},
    {"70000", 0, 0},
    // Hexadecimal.
    {"&H1F", 77, 31},
    {"&h1f", 77, 31},
    {"&hAbC", 77, 2748},
    {"&H1E2", 77, 482},  // E is a hex digit here, not an exponent
    {"&H7FFF", 77, 32767},
    {"&H8000", 77, 77},
    {"&HFFFF", 77, 77},
    {"&H00000000000000000001", 77, 1},
    {"&HFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", 77, 77},
    {"&H1G", 77, 1},
    {"&H10.9", 77, 16},
    {"&HG", 77, 0},
    {"&H", 77, 0},
    {"&H 10", 77, 0},
    {"  &H10", 77, 16},
    {"-&H10", 77, 0},  // the & forms carry no sign
    // Octal, with O, Q or nothing after the ampersand.
    {"&O17", 77, 15},
    {"&o17", 77, 15},
    {"&Q17", 77, 15},
    {"&q17", 77, 15},
    {"&17", 77, 15},
    {"&O78", 77, 7},
    {"&O1E2", 77, 1},
    {"&O8", 77, 0},
    {"&8", 77, 0},
    {"&77777", 77, 32767},
    {"&100000", 77, 77},
    {"&", 77, 0},
    {"&D12", 77, 0},
    // Binary.
    {"&B101", 77, 5},
    {"&b101", 77, 5},
    {"&B102", 77, 2},
    {"&B2", 77, 0},
    {"&B111111111111111", 77, 32767},
    {"&B1000000000000000", 77, 77},
};

TEST(NumberReader, ReadsEveryFormByTheTable) {
  for (const auto& c : kReadCases) {
    EXPECT_EQ(readNumber(c.text, c.fallback), c.expected) << "text \"" << c.text << "\", fallback " << c.fallback;
  }
}

struct OptionCase {
  std::string text;
  int16_t expected;
};

const std::vector<OptionCase> kOptionCases = {
    {"", 0},           {"   ", 0},       {"X40", 0},        {"40", 40},          {"  40 /E", 40},
    {"64/H=C:\\", 64}, {"+40", 40},      {"-40", 40},       {"2.5", 2},          {"3.5", 4},
    {"-2.5", 2},       {"1E2", 100},     {"1D2", 100},      {"&H10", 0},  // no & forms on the command line
    {"&10", 0},        {"32767", 32767}, {"-32767", 32767}, {"-32767.4", 32767}, {"32768", 0},
    {"32767.5", 0},    {"-32768", 0},  // its magnitude does not fit
    {"-32767.5", 0},                   // rounds to -32768
    {"1E9", 0},
};

TEST(NumberReader, DecimalOptionByTheTable) {
  for (const auto& c : kOptionCases) {
    EXPECT_EQ(readDecimalOption(c.text), c.expected) << "text \"" << c.text << "\"";
  }
}

TEST(NumberReader, LeadingNumberTellsNoNumberFromZero) {
  EXPECT_FALSE(parseLeadingNumber("", true).found);
  EXPECT_FALSE(parseLeadingNumber("-", true).found);
  EXPECT_FALSE(parseLeadingNumber("&H", true).found);
  EXPECT_FALSE(parseLeadingNumber("&H10", false).found);

  const LeadingNumber zero = parseLeadingNumber(" 0", false);
  EXPECT_TRUE(zero.found);
  EXPECT_EQ(zero.value, 0.0);

  // Values beyond the 16-bit range come back unrounded for callers that want them.
  EXPECT_EQ(parseLeadingNumber("0.1", false).value, 0.1);
  EXPECT_EQ(parseLeadingNumber("-1.25D3", false).value, -1250.0);
  EXPECT_EQ(parseLeadingNumber("&HFFFF", true).value, 65535.0);
  const LeadingNumber huge = parseLeadingNumber("1E400", false);
  EXPECT_TRUE(huge.found);
  EXPECT_TRUE(std::isinf(huge.value));
}

}  // namespace
}  // namespace brim
