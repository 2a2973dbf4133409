// The message file delivered with the editor: the lookup reads the number
// from the first four characters of each CR LF line and shows the rest, so
// a malformed line or a missing number would surface as "Message not found"
// in front of the user.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

std::filesystem::path messageFilePath() {
#ifdef BRIM_SOURCE_DIR
  return std::filesystem::path(BRIM_SOURCE_DIR) / "data" / "BRIMLOCK.MSG";
#else
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "data" / "BRIMLOCK.MSG";
#endif
}

// Every number the editor shows: its own conditions and the file errors.
const std::set<int> kNumbersInUse = {
    2021, 2022, 2023, 2024, 2025, 2026, 2027, 2028, 2029, 2030, 2031, 2035, 2037, 2038, 2040, 2041,
    2042, 2043, 2044, 2045, 2046, 2048, 2049, 2050, 2051, 2053, 2054, 2055, 2056, 2058, 2059, 2060,
    2061, 2063, 7,    27,   51,   53,   57,   61,   67,   70,   71,   72,   74,   75,   76,
};

// The help screens: ten families, each a title (21x1, x from 0 to 9) and
// as many of the eight numbers after it as it has lines.
constexpr int kHelpFamilies = 10;
bool isHelpTitle(int number) { return number >= 2101 && number <= 2191 && number % 10 == 1; }
bool isHelpLine(int number) { return number >= 2101 && number <= 2199 && number % 10 != 0; }
// The text columns inside the help box.
constexpr size_t kHelpColumns = 68;

// The prompt line is 80 columns; " - Press <Esc>" follows every text.
constexpr size_t kPromptColumns = 80;
constexpr size_t kSuffixLength = std::char_traits<char>::length(" - Press <Esc>");

// The number field as the lookup reads it: leading blanks, then digits.
// Anything else reads as 0.
int numberField(const std::string& line) {
  std::string field = line.substr(0, 4);
  size_t at = field.find_first_not_of(' ');
  if (at == std::string::npos || field[at] < '0' || field[at] > '9') return 0;
  return std::atoi(field.c_str() + at);
}

TEST(MessageFile, FormatAndNumbers) {
  std::ifstream in(messageFilePath(), std::ios::binary);
  ASSERT_TRUE(in) << messageFilePath();
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(bytes.empty());

  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    ASSERT_TRUE(c == '\r' || c == '\n' || (c >= 0x20 && c < 0x7F)) << "byte " << int(c);
  }
  ASSERT_EQ(bytes.substr(bytes.size() - 2), "\r\n") << "the last line ends in CR LF";

  std::map<int, int> seen;
  size_t start = 0;
  int lineNo = 0;
  while (start < bytes.size()) {
    ++lineNo;
    size_t cr = bytes.find("\r\n", start);
    ASSERT_NE(cr, std::string::npos) << "line " << lineNo;
    std::string line = bytes.substr(start, cr - start);
    start = cr + 2;
    ASSERT_EQ(line.find_first_of("\r\n"), std::string::npos) << "stray CR or LF, line " << lineNo;

    int number = numberField(line);
    if (number == 0) continue;  // a comment
    ++seen[number];
    EXPECT_TRUE(kNumbersInUse.count(number) || isHelpLine(number)) << "unexpected number " << number;
    ASSERT_GE(line.size(), 5u) << number;
    std::string digits = std::to_string(number);
    EXPECT_EQ(line.substr(0, 4), std::string(4 - std::min<size_t>(4, digits.size()), ' ') + digits)
        << "number field of " << number;
    std::string text = line.substr(4);
    EXPECT_EQ(text[0], ' ') << "text of " << number << " is set off by a blank";
    EXPECT_NE(text.find_first_not_of(' '), std::string::npos) << "empty text for " << number;
    EXPECT_NE(text.back(), ' ') << "trailing blank in " << number;
    if (isHelpLine(number)) {
      EXPECT_LE(text.size() - 1, kHelpColumns) << "help line " << number;
    } else {
      EXPECT_LE(text.size() + kSuffixLength, kPromptColumns) << "text of " << number;
    }
  }
  for (int number : kNumbersInUse) {
    EXPECT_EQ(seen[number], 1) << "message " << number;
  }
  int titles = 0;
  for (const auto& [number, count] : seen) {
    if (isHelpLine(number)) {
      EXPECT_EQ(count, 1) << "help line " << number;
    }
    if (isHelpTitle(number)) ++titles;
  }
  EXPECT_EQ(titles, kHelpFamilies);
}

}  // namespace
