// Golden cases: each file tests/golden/cases/**/NAME.golden holds a fixture
// text, a key script and the screen rows and file bytes expected after it.
// One test per case file, found when the tests start; adding a file (in any
// folder below cases/) adds a case. The format is described in
// docs/testing.md; in short:
//
//   # comment lines, anywhere outside byte sections' bodies
//   tail FILE.TXT /I        the command tail (optional)
//   locale UTF-8            or C (the default)
//   --- file FILE.TXT       bytes of a file in the editor's directory
//   --- keys                one line per wait of the editor, in the
//                           harness's notation, plus <Space>, <xHH> and
//                           a line <Paste>BYTES
//   --- screen              rows as "NN|text", trailing blanks ignored
//   --- screen 1-79         only these columns of each row
//   --- expect FILE.TXT     the file's bytes at this point
//   --- absent FILE.BAK     no such file at this point
//
// Byte sections: each line is followed by LF, unless it ends in a lone
// backslash; \r \n \t \\ and \xHH stand for their bytes. Screen rows use
// the same escapes for cells outside printable ASCII.
//
// The editor runs as the program does (its main loop over the command
// tail) on the headless machine. Whenever it waits for a key, the next
// step is taken: checks are made, then one keys line is handed over. When
// the steps run out, input ends, which ends the editor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "shell/entry.h"
#include "shell/main_loop.h"
#include "support/harness.h"

namespace brim {
namespace {

namespace fs = std::filesystem;

fs::path casesDir() { return fs::path(BRIM_SOURCE_DIR) / "tests" / "golden" / "cases"; }

std::string readWhole(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// ---- The byte notation

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One line of a byte section, with the line end it stands for. An
// unknown escape is an error (returned in error).
std::string decodeLine(const std::string& line, std::string& error) {
  std::string out;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '\\') {
      out += line[i];
      continue;
    }
    if (i + 1 == line.size()) return out;  // a lone backslash: no line end
    const char e = line[++i];
    if (e == 'r') {
      out += '\r';
    } else if (e == 'n') {
      out += '\n';
    } else if (e == 't') {
      out += '\t';
    } else if (e == '\\') {
      out += '\\';
    } else if (e == 'x' && i + 2 < line.size() && hexDigit(line[i + 1]) >= 0 && hexDigit(line[i + 2]) >= 0) {
      out += static_cast<char>(hexDigit(line[i + 1]) * 16 + hexDigit(line[i + 2]));
      i += 2;
    } else {
      error = "unknown escape \\" + std::string(1, e) + " in: " + line;
    }
  }
  return out + '\n';
}

std::string decodeBytes(const std::vector<std::string>& lines, std::string& error) {
  std::string out;
  for (const std::string& l : lines) out += decodeLine(l, error);
  return out;
}

// The length of the valid UTF-8 sequence at bytes[i], or 0.
size_t utf8Length(const std::string& bytes, size_t i) {
  const auto b = static_cast<unsigned char>(bytes[i]);
  const size_t n = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
  if (n == 0 || i + n > bytes.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return 0;
  }
  return n;
}

// Bytes back in the notation: valid UTF-8 as itself, other bytes outside
// printable ASCII escaped.
std::string escapeBytes(const std::string& bytes) {
  static const char* const hex = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    const auto b = static_cast<unsigned char>(c);
    if (const size_t n = utf8Length(bytes, i); n > 0) {
      out += bytes.substr(i, n);
      i += n - 1;
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (b < 0x20 || b >= 0x7F) {
      out += "\\x";
      out += hex[b >> 4];
      out += hex[b & 15];
    } else {
      out += c;
    }
  }
  return out;
}

std::vector<std::string> encodeBytes(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    const size_t lf = bytes.find('\n', start);
    if (lf == std::string::npos) {
      lines.push_back(escapeBytes(bytes.substr(start)) + "\\");
      break;
    }
    lines.push_back(escapeBytes(bytes.substr(start, lf - start)));
    start = lf + 1;
  }
  return lines;
}

// A screen row: every cell outside printable ASCII as \xHH (cells are code
// page bytes, not UTF-8), and a backslash only where an x follows it;
// trailing blanks dropped.
std::string rowNotation(const std::string& cells) {
  static const char* const hex = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < cells.size(); ++i) {
    const char c = cells[i];
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b >= 0x7F || (c == '\\' && cells.compare(i + 1, 1, "x") == 0)) {
      out += "\\x";
      out += hex[b >> 4];
      out += hex[b & 15];
    } else {
      out += c;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// A line diff of two notations: "  " kept, "- " expected only, "+ " found only.
std::string lineDiff(const std::vector<std::string>& want, const std::vector<std::string>& got) {
  const size_t n = want.size();
  const size_t m = got.size();
  std::vector<std::vector<size_t>> common(n + 1, std::vector<size_t>(m + 1, 0));
  for (size_t i = n; i-- > 0;) {
    for (size_t j = m; j-- > 0;) {
      common[i][j] = want[i] == got[j] ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);
    }
  }
  std::string out;
  size_t i = 0;
  size_t j = 0;
  while (i < n || j < m) {
    if (i < n && j < m && want[i] == got[j]) {
      out += "    " + want[i++] + "\n";
      ++j;
    } else if (i < n && (j == m || common[i + 1][j] >= common[i][j + 1])) {
      out += "  - " + want[i++] + "\n";
    } else {
      out += "  + " + got[j++] + "\n";
    }
  }
  return out;
}

// ---- Cases

struct Step {
  enum Kind { keys, paste, screen, expect, absent } kind;
  int line = 0;                                   // in the case file
  std::string text;                               // keys, pasted bytes, expected bytes
  std::string name;                               // the file of expect and absent
  std::vector<std::pair<int, std::string>> rows;  // screen
  int firstColumn = 1;                            // screen: the columns compared
  int lastColumn = 0;                             // 0: to the row's end
};

struct Case {
  std::string name;  // for the test's name: the path below cases/
  fs::path path;
  std::string tail;
  bool utf8 = false;
  std::vector<std::pair<std::string, std::string>> files;
  std::vector<Step> steps;
  std::string error;  // the case file cannot be read as a case
};

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

std::string trimmed(const std::string& s) {
  const size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// The runner's own key names: <Space> for a blank the line would otherwise
// end in, <xHH> for a character key of code HH (80h to FEh).
std::string expandNames(std::string line) {
  for (size_t at = line.find("<Space>"); at != std::string::npos; at = line.find("<Space>", at + 1))
    line.replace(at, 7, " ");
  for (size_t at = line.find("<x"); at != std::string::npos; at = line.find("<x", at + 1)) {
    if (at + 5 > line.size() || line[at + 4] != '>' || hexDigit(line[at + 2]) < 0 || hexDigit(line[at + 3]) < 0)
      continue;
    const int code = hexDigit(line[at + 2]) * 16 + hexDigit(line[at + 3]);
    if (code >= 0x80 && code <= 0xFE) line.replace(at, 5, 1, static_cast<char>(code));
  }
  return line;
}

Case readCase(const fs::path& path) {
  Case c;
  c.path = path;
  const std::vector<std::string> lines = splitLines(readWhole(path));
  auto fail = [&](size_t at, const std::string& why) {
    if (c.error.empty()) c.error = path.filename().string() + ":" + std::to_string(at + 1) + ": " + why;
  };
  size_t i = 0;
  // Settings up to the first section.
  for (; i < lines.size() && lines[i].rfind("---", 0) != 0; ++i) {
    const std::string l = trimmed(lines[i]);
    if (l.empty() || l[0] == '#') continue;
    const size_t gap = l.find(' ');
    const std::string key = l.substr(0, gap);
    const std::string value = gap == std::string::npos ? "" : trimmed(l.substr(gap));
    if (key == "tail") {
      c.tail = value;
    } else if (key == "locale" && (value == "UTF-8" || value == "C")) {
      c.utf8 = value == "UTF-8";
    } else {
      fail(i, "unknown setting: " + l);
    }
  }
  while (i < lines.size()) {
    const size_t head = i;
    const std::string header = trimmed(lines[i].substr(3));
    const size_t gap = header.find(' ');
    const std::string kind = header.substr(0, gap);
    const std::string arg = gap == std::string::npos ? "" : trimmed(header.substr(gap));
    std::vector<std::string> body;
    for (++i; i < lines.size() && lines[i].rfind("---", 0) != 0; ++i) body.push_back(lines[i]);
    std::string error;
    if ((kind == "file" || kind == "expect") && !arg.empty()) {
      const std::string bytes = decodeBytes(body, error);
      if (kind == "file") {
        c.files.emplace_back(arg, bytes);
      } else {
        c.steps.push_back({Step::expect, static_cast<int>(head + 1), bytes, arg, {}});
      }
    } else if (kind == "absent" && !arg.empty()) {
      c.steps.push_back({Step::absent, static_cast<int>(head + 1), "", arg, {}});
    } else if (kind == "keys" && arg.empty()) {
      for (size_t k = 0; k < body.size(); ++k) {
        const std::string& l = body[k];
        const int at = static_cast<int>(head + 2 + k);
        if (l.empty() || l[0] == '#') continue;
        if (l.back() == ' ' || l.back() == '\t') fail(head + 1 + k, "a keys line ends in a blank; write it as <Space>");
        if (l.rfind("<Paste>", 0) == 0) {
          std::string e;
          std::string bytes = decodeLine(l.substr(7), e);
          if (!e.empty()) fail(head + 1 + k, e);
          if (!bytes.empty() && bytes.back() == '\n') bytes.pop_back();  // only \n ends a pasted line
          c.steps.push_back({Step::paste, at, bytes, "", {}});
        } else {
          c.steps.push_back({Step::keys, at, expandNames(l), "", {}});
        }
      }
    } else if (kind == "screen") {
      Step s{Step::screen, static_cast<int>(head + 1), "", "", {}};
      if (!arg.empty()) {
        const size_t dash = arg.find('-');
        const std::string from = arg.substr(0, dash);
        const std::string to = dash == std::string::npos ? "" : arg.substr(dash + 1);
        if (from.empty() || to.empty() || (from + to).find_first_not_of("0123456789") != std::string::npos ||
            std::stoi(from) < 1 || std::stoi(to) < std::stoi(from)) {
          fail(head, "columns of a screen section are FIRST-LAST: " + arg);
        } else {
          s.firstColumn = std::stoi(from);
          s.lastColumn = std::stoi(to);
        }
      }
      for (size_t k = 0; k < body.size(); ++k) {
        const std::string& l = body[k];
        if (trimmed(l).empty() || l[0] == '#') continue;
        const size_t bar = l.find('|');
        const std::string number = bar == std::string::npos ? "" : trimmed(l.substr(0, bar));
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
          fail(head + 1 + k, "a screen line is NN|text: " + l);
          continue;
        }
        std::string text = l.substr(bar + 1);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        s.rows.emplace_back(std::stoi(number), text);
      }
      c.steps.push_back(s);
    } else {
      fail(head, "unknown section: " + lines[head]);
    }
    if (!error.empty()) fail(head, error);
  }
  return c;
}

std::vector<fs::path> caseFiles() {
  std::vector<fs::path> found;
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(casesDir(), ec)) {
    if (e.is_regular_file() && e.path().extension() == ".golden") found.push_back(e.path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

std::string testName(const fs::path& p) {
  std::string name = fs::relative(p, casesDir()).replace_extension().generic_string();
  for (char& ch : name) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
}

std::string messageFile() { return readWhole(fs::path(BRIM_SOURCE_DIR) / "data" / "BRIMLOCK.MSG"); }

// ---- Running one case

class CaseRun {
 public:
  explicit CaseRun(const Case& c) : case_(c), h(settingsOf(c)) {}

  void go() {
    h.dir.write("BRIMLOCK.MSG", messageFile());
    for (const auto& [name, bytes] : case_.files) h.dir.write(name, bytes);
    h.machine->onStarved = [this](HeadlessMachine&) { nextStep(); };
    takeCommandTail(*h.ed, case_.tail);
    runEditor(*h.ed);
    // The editor may have ended (Ctrl-K X) before the last checks.
    while (next_ < case_.steps.size()) {
      const Step& s = case_.steps[next_++];
      if (s.kind == Step::keys || s.kind == Step::paste) {
        ADD_FAILURE() << where(s) << "the editor had ended before these keys: " << s.text;
      } else {
        check(s);
      }
    }
    if (failed_ && !screenShown_) std::cerr << "The screen at the end:\n" << screen();
  }

 private:
  static HeadlessSettings settingsOf(const Case& c) {
    HeadlessSettings s;
    s.utf8Locale = c.utf8;
    return s;
  }

  std::string where(const Step& s) const {
    return case_.path.filename().string() + ":" + std::to_string(s.line) + ": ";
  }

  std::string screen() const {
    std::ostringstream out;
    for (int r = 1; r <= 25; ++r) out << (r < 10 ? " " : "") << r << "|" << rowNotation(h.row(r)) << "\n";
    return out.str();
  }

  // Checks up to the next keys line, which goes to the keyboard.
  void nextStep() {
    while (next_ < case_.steps.size()) {
      const Step& s = case_.steps[next_++];
      if (s.kind == Step::keys) {
        h.keys(s.text);
        return;
      }
      if (s.kind == Step::paste) {
        h.machine->paste(s.text);
        return;
      }
      check(s);
    }
  }

  void check(const Step& s) {
    if (s.kind == Step::screen) {
      std::string diff;
      for (const auto& [r, want] : s.rows) {
        const std::string cells = h.row(r);
        const auto from = static_cast<size_t>(s.firstColumn - 1);
        const size_t count =
            s.lastColumn == 0 ? std::string::npos : static_cast<size_t>(s.lastColumn - s.firstColumn + 1);
        const std::string got = rowNotation(from < cells.size() ? cells.substr(from, count) : "");
        if (got != want) diff += "  row " + std::to_string(r) + "\n    want |" + want + "|\n    got  |" + got + "|\n";
      }
      if (!diff.empty()) {
        failed_ = true;
        screenShown_ = true;
        ADD_FAILURE() << where(s) << "screen rows differ\n" << diff << "the whole screen:\n" << screen();
      }
    } else if (s.kind == Step::expect) {
      if (!h.dir.exists(s.name)) {
        failed_ = true;
        ADD_FAILURE() << where(s) << s.name << " does not exist";
        return;
      }
      const std::string got = h.dir.read(s.name);
      if (got != s.text) {
        failed_ = true;
        ADD_FAILURE() << where(s) << s.name << " differs (- expected, + found):\n"
                      << lineDiff(encodeBytes(s.text), encodeBytes(got));
      }
    } else if (s.kind == Step::absent && h.dir.exists(s.name)) {
      failed_ = true;
      ADD_FAILURE() << where(s) << s.name << " exists, holding:\n" << lineDiff({}, encodeBytes(h.dir.read(s.name)));
    }
  }

  const Case& case_;
  test::HeadlessEditor h;
  size_t next_ = 0;
  bool failed_ = false;
  bool screenShown_ = false;
};

class Golden : public ::testing::TestWithParam<fs::path> {};

TEST_P(Golden, Case) {
  const Case c = readCase(GetParam());
  ASSERT_EQ(c.error, "");
  ASSERT_FALSE(c.steps.empty()) << "a case without keys or checks";
  CaseRun(c).go();
}

INSTANTIATE_TEST_SUITE_P(Cases, Golden, ::testing::ValuesIn(caseFiles()),
                         [](const ::testing::TestParamInfo<fs::path>& param) { return testName(param.param); });

// Every file below cases/ is a case, so that a misnamed one is not skipped
// without a word.
TEST(GoldenFiles, EveryFileIsACase) {
  size_t cases = 0;
  for (const auto& e : fs::recursive_directory_iterator(casesDir())) {
    if (!e.is_regular_file()) continue;
    EXPECT_EQ(e.path().extension(), ".golden") << e.path();
    ++cases;
  }
  EXPECT_GE(cases, 15u);
}

TEST(GoldenFiles, TheByteNotationRoundTrips) {
  std::string error;
  const std::string bytes = decodeBytes({"a\\tb\\r", "\\x00\\xC3\\xBC\\\\", "end\\"}, error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(bytes, std::string("a\tb\r\n\0\xC3\xBC\\\nend", 13));
  EXPECT_EQ(decodeBytes(encodeBytes(bytes), error), bytes);
  decodeBytes({"\\q"}, error);
  EXPECT_NE(error, "");
  EXPECT_EQ(lineDiff({"a", "b", "c"}, {"a", "x", "c"}), "    a\n  - b\n  + x\n    c\n");
}

}  // namespace
}  // namespace brim
