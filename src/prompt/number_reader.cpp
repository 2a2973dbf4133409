#include "prompt/number_reader.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace brim {

namespace {

bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// The digit value of c in the given base, or -1.
int digitIn(char c, int base) {
  int d = -1;
  if (c >= '0' && c <= '9')
    d = c - '0';
  else if (c >= 'A' && c <= 'F')
    d = c - 'A' + 10;
  else if (c >= 'a' && c <= 'f')
    d = c - 'a' + 10;
  return d < base ? d : -1;
}

char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 0x20) : c; }

// Beyond this decimal order of magnitude a double is certainly infinite or
// zero, so such numbers never reach the converter.
constexpr int64_t ORDER_LIMIT = 400;
// Exponent digits stop counting here; any exponent this large already puts
// the value far outside what a double holds, whatever the mantissa.
constexpr int64_t EXPONENT_CAP = int64_t{1} << 40;

LeadingNumber parseRadix(const std::string& text, size_t pos) {
  LeadingNumber result;
  // pos is just behind the ampersand.
  int base = 8;
  if (pos < text.size()) {
    switch (upperAscii(text[pos])) {
      case 'H':
        base = 16;
        ++pos;
        break;
      case 'O':
      case 'Q':
        base = 8;
        ++pos;
        break;
      case 'B':
        base = 2;
        ++pos;
        break;
      default: break;
    }
  }
  double value = 0.0;
  bool any = false;
  for (; pos < text.size(); ++pos) {
    int d = digitIn(text[pos], base);
    if (d < 0) break;
    value = value * base + d;  // grows to infinity at worst, never wraps
    any = true;
  }
  if (any) {
    result.value = value;
    result.found = true;
  }
  return result;
}

LeadingNumber parseDecimal(const std::string& text, size_t pos) {
  LeadingNumber result;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  // Mantissa digits without the point, and how many stood before it.
  std::string digits;
  while (pos < text.size() && isDecimalDigit(text[pos])) digits += text[pos++];
  const int64_t integerDigits = static_cast<int64_t>(digits.size());
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    while (pos < text.size() && isDecimalDigit(text[pos])) digits += text[pos++];
  }
  if (digits.empty()) return result;  // a sign or point alone is no number
  result.found = true;

  // The exponent counts only when at least one digit follows the letter.
  int64_t exponent = 0;
  if (pos < text.size() && (upperAscii(text[pos]) == 'E' || upperAscii(text[pos]) == 'D')) {
    size_t p = pos + 1;
    bool expNegative = false;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) {
      expNegative = text[p] == '-';
      ++p;
    }
    if (p < text.size() && isDecimalDigit(text[p])) {
      for (; p < text.size() && isDecimalDigit(text[p]); ++p) {
        if (exponent < EXPONENT_CAP) exponent = exponent * 10 + (text[p] - '0');
      }
      if (expNegative) exponent = -exponent;
    }
  }

  const size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) {
    result.value = negative ? -0.0 : 0.0;
    return result;
  }
  // Rewrite as d.ddd e<order> so the converter only sees a small exponent.
  const int64_t order = integerDigits - static_cast<int64_t>(first) - 1 + exponent;
  double magnitude = 0.0;
  if (order > ORDER_LIMIT) {
    magnitude = std::numeric_limits<double>::infinity();
  } else if (order >= -ORDER_LIMIT) {
    std::string scientific;
    scientific += digits[first];
    scientific += '.';
    scientific.append(digits, first + 1);
    scientific += 'e';
    scientific += std::to_string(order);
    const char* begin = scientific.data();
    const char* end = begin + scientific.size();
    auto [stop, ec] = std::from_chars(begin, end, magnitude, std::chars_format::scientific);
    (void)stop;
    if (ec == std::errc::result_out_of_range) {
      magnitude = order > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
  }
  result.value = negative ? -magnitude : magnitude;
  return result;
}

// Nearest integer, halves to the even neighbour; only called on values
// already known to lie near the 16-bit range.
double roundHalfEven(double v) {
  const double below = std::floor(v);
  const double rest = v - below;
  if (rest > 0.5) return below + 1.0;
  if (rest < 0.5) return below;
  return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

// The rounded value if it fits -32768..32767.
bool roundToInt16(double v, int16_t& out) {
  // The test is written so that NaN fails it too.
  if (!(v >= -32769.0 && v <= 32768.0)) return false;
  const double r = roundHalfEven(v);
  if (r < -32768.0 || r > 32767.0) return false;
  out = static_cast<int16_t>(r);
  return true;
}

}  // namespace

LeadingNumber parseLeadingNumber(const std::string& text, bool allowRadixPrefixes) {
  size_t pos = 0;
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n')) ++pos;
  if (allowRadixPrefixes && pos < text.size() && text[pos] == '&') return parseRadix(text, pos + 1);
  return parseDecimal(text, pos);
}

int16_t readNumber(const std::string& text, int16_t fallback) {
  const LeadingNumber n = parseLeadingNumber(text, true);
  int16_t out = 0;
  return roundToInt16(n.value, out) ? out : fallback;
}

int32_t readLineNumber(const std::string& text, int32_t fallback) {
  const LeadingNumber n = parseLeadingNumber(text, true);
  const double v = n.value;
  if (!(v >= -2147483649.0 && v <= 2147483648.0)) return fallback;
  const double r = roundHalfEven(v);
  if (r < -2147483648.0 || r > 2147483647.0) return fallback;
  return static_cast<int32_t>(r);
}

int16_t readDecimalOption(const std::string& text) {
  const LeadingNumber n = parseLeadingNumber(text, false);
  int16_t out = 0;
  if (!roundToInt16(n.value, out) || out == -32768) return 0;
  return static_cast<int16_t>(out < 0 ? -out : out);
}

}  // namespace brim
