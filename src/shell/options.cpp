#include "shell/options.h"

#include <cstdint>

#include "file/file_names.h"
#include "platform/char_case.h"
#include "prompt/number_reader.h"
#include "screen/key_queue.h"
#include "shell/editor.h"

namespace brim {

std::string makeCommandTail(const std::string& rawTail) {
  size_t start = rawTail.find_first_not_of(' ');
  if (start == std::string::npos) return {};
  return upperCase(rawTail.substr(start));
}

bool tailWantsTallMode(const std::string& tail) {
  return tail.find("/C") == std::string::npos && tail.find("/E") != std::string::npos;
}

bool tailWantsWholeTerminal(const std::string& tail) { return tail.find("/W") != std::string::npos; }

void parseOptions(Editor& ed) {
  ShellState& sh = ed.shell;
  for (auto& ch : sh.commandTail) {
    if (ch == '\t') ch = ' ';
  }
  const std::string& tail = sh.commandTail;

  int value = DEFAULT_RESERVE_EXTRA_KB;
  if (size_t at = tail.find("/S="); at != std::string::npos) {
    value = readDecimalOption(tail.substr(at + 3));
  }
  // A huge /S= would overflow the 16-bit figure; the largest reserve is meant.
  const int reserve = sh.systemReserveKB + 16 + value;
  sh.systemReserveKB = static_cast<int16_t>(reserve > INT16_MAX ? INT16_MAX : reserve);

  sh.messageFileName = MESSAGE_FILE_NAME;
  if (size_t at = tail.find("/H="); at != std::string::npos && tail.size() > at + 3) {
    std::string path = tail.substr(at + 3);
    if (size_t blank = path.find(' '); blank != std::string::npos) path.resize(blank);
    if (path.empty() || (path.back() != '\\' && path.back() != ':')) path += '\\';
    if (path.find(':') != 1) {
      std::string drive(1, static_cast<char>('A' + getCurrentDrive(ed) - 1));
      path = drive + ":" + path;
    }
    sh.messageDir = path;
  }

  sh.stripHighBit = tail.find("/7") != std::string::npos ? TRUE_FLAG : FALSE_FLAG;
}

void queueFileArgument(Editor& ed) {
  const std::string& tail = ed.shell.commandTail;
  std::string word;
  size_t pos = 0;
  while (pos < tail.size()) {
    while (pos < tail.size() && tail[pos] == ' ') ++pos;
    size_t end = tail.find(' ', pos);
    if (end == std::string::npos) end = tail.size();
    word = tail.substr(pos, end - pos);
    if (size_t slash = word.find('/'); slash != std::string::npos) word.resize(slash);
    if (!word.empty()) break;
    pos = end;
  }
  if (!word.empty()) enqueueKeys(ed, word);
  enqueueKeys(ed, "\r");
}

}  // namespace brim
