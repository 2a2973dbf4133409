#include "shell/options.h"

#include <cstdint>

#include "core/editor.h"
#include "platform/char_case.h"
#include "platform/dos_files.h"
#include "prompt/number_reader.h"
#include "screen/file_names.h"
#include "screen/key_queue.h"
#include "window/window_commands.h"
#include "window/window_records.h"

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

bool tailWantsLargeTexts(const std::string& tail) { return tail.find("/L") != std::string::npos; }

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
  sh.messageDirNamed = FALSE_FLAG;
  std::string path;
  if (size_t at = tail.find("/H="); at != std::string::npos) path = tail.substr(at + 3);
  if (size_t blank = path.find(' '); blank != std::string::npos) path.resize(blank);
  // A bare /H= (nothing, or a blank, behind it) names no directory: the
  // start-up one stays, and so does the search beside the program.
  if (!path.empty()) {
    if (path.back() != '\\' && path.back() != ':') path += '\\';
    if (path.find(':') != 1) {
      std::string drive(1, static_cast<char>('A' + getCurrentDrive(ed) - 1));
      path = drive + ":" + path;
    }
    sh.messageDir = path;
    sh.messageDirNamed = TRUE_FLAG;
  }

  sh.stripHighBit = tail.find("/7") != std::string::npos ? TRUE_FLAG : FALSE_FLAG;
}

namespace {

// A host name for a line on stderr: control bytes, and bytes that are not
// UTF-8, as \xNN escapes, so that no name can send the terminal a command.
std::string printable(const std::string& name) {
  std::string out;
  for (size_t i = 0; i < name.size();) {
    const auto b = static_cast<uint8_t>(name[i]);
    size_t len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    bool valid = len > 0 && i + len <= name.size();
    for (size_t k = 1; valid && k < len; ++k) valid = (static_cast<uint8_t>(name[i + k]) & 0xC0) == 0x80;
    // C1 controls (U+0080..U+009F) act as commands on some terminals.
    if (valid && len == 2 && b == 0xC2 && static_cast<uint8_t>(name[i + 1]) < 0xA0) valid = false;
    if (valid && len == 1 && (b < 0x20 || b == 0x7F || b == '\\')) valid = false;
    if (!valid) {
      static constexpr char HEX[] = "0123456789abcdef";
      out += "\\x";
      out += HEX[b >> 4];
      out += HEX[b & 15];
      ++i;
      continue;
    }
    out.append(name, i, len);
    i += len;
  }
  return out;
}

}  // namespace

void queueFileArgument(Editor& ed) {
  ShellState& sh = ed.shell;
  if (!sh.fileArguments.empty()) {
    const size_t room = static_cast<size_t>(sh.maxWindowIndex) + 1;
    std::vector<std::string> names;
    for (const std::string& host : sh.fileArguments) {
      std::string dos;
      if (ed.machine.dos().dosPathOf(host, dos) != DOS_OK) {
        sh.unopenedFiles.push_back("not opened, its path is too long: " + printable(host));
      } else if (names.size() >= room) {
        sh.unopenedFiles.push_back("not opened, no room for another window: " + printable(host));
      } else {
        names.push_back(dos);
      }
    }
    if (!names.empty()) {
      typeKeys(ed, names.front());
      sh.pendingFiles.assign(names.begin() + 1, names.end());
    }
    typeKeys(ed, "\r");
    return;
  }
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
  if (!word.empty()) typeKeys(ed, word);
  typeKeys(ed, "\r");
}

bool openPendingFile(Editor& ed) {
  ShellState& sh = ed.shell;
  if (keyQueued(ed)) return false;
  const WindowState& ws = ed.window;
  const WindowSlot w = ws.currentWindow;
  if (sh.pendingFiles.empty()) {
    // Once the last of them has its file, the first window is the one to
    // work in, as with a single file.
    if (sh.firstFileWindow < 0 || ws.fileName[static_cast<size_t>(w)].empty()) return false;
    const WindowSlot first = sh.firstFileWindow;
    sh.firstFileWindow = -1;
    // Only while it is still on the screen: a free slot is in no ring.
    for (WindowSlot v = ws.ringNext[static_cast<size_t>(w)]; v != w; v = ws.ringNext[static_cast<size_t>(v)]) {
      if (v == first) {
        selectWindow(ed, first);
        break;
      }
    }
    return true;
  }
  if (sh.firstFileWindow < 0) sh.firstFileWindow = w;
  const int rows = ws.bottomRow[static_cast<size_t>(w)] - ws.topRow[static_cast<size_t>(w)] + 1;
  const int keep = rows / static_cast<int>(sh.pendingFiles.size() + 1);
  if (openWindowBelow(ed, rows - keep) == NO_WINDOW) {
    for (const std::string& name : sh.pendingFiles)
      sh.unopenedFiles.push_back("not opened, no room for another window: " +
                                 printable(ed.machine.dos().hostPathOf(name)));
    sh.pendingFiles.clear();
    return false;
  }
  selectWindow(ed, ws.ringNext[static_cast<size_t>(w)]);
  typeKeys(ed, sh.pendingFiles.front());
  typeKeys(ed, "\r");
  sh.pendingFiles.erase(sh.pendingFiles.begin());
  return true;
}

}  // namespace brim
