// Turning typed text into numbers: every numeric answer on the prompt line
// and the /S= start-up switch. Pure functions over code-page bytes.
#pragma once

#include <cstdint>
#include <string>

namespace brim {

struct LeadingNumber {
  double value = 0.0;  // 0 when nothing was found; may be +-infinity when huge
  bool found = false;
};

// Reads the longest number at the start of text, after any blanks, tabs and
// line feeds. Decimal form: optional "+" or "-", digits, optionally a point
// and more digits (digits are needed on at least one side of the point), then
// optionally "E" or "D" with an optional sign and digits; an exponent letter
// not followed by digits is left unread. With allowRadixPrefixes, "&H" hex,
// "&O" or "&Q" octal, "&B" binary, or "&" directly followed by octal digits
// are read too; these carry no sign. Letters may be in either case. Reading
// stops at the first character that cannot continue the number.
LeadingNumber parseLeadingNumber(const std::string& text, bool allowRadixPrefixes);

// The number reader behind numeric answers: the leading number (all forms)
// rounded to the nearest integer, halves to even; text without a number
// reads as 0; a result outside -32768..32767 gives fallback instead.
int16_t readNumber(const std::string& text, int16_t fallback);
// readNumber for a line number of a large text: the same forms, rounded the
// same way, in the range of 32 bits.
int32_t readLineNumber(const std::string& text, int32_t fallback);

// The /S= switch value: the leading decimal number (no & forms) rounded
// halves to even, then made non-negative; 0 when there is no number or the
// magnitude does not fit 0..32767 (so -32768 gives 0 as well).
int16_t readDecimalOption(const std::string& text);

}  // namespace brim
