/*
 * Turns process arguments into DOS form. Both entry points skip empty arguments and ask
 * isSwitchArgument what each word is, so they agree on which words are switches. For the command
 * tail, file names and the value of /H= then go through hostNameToDos.
 */
#include "platform/command_line.h"

#include "platform/char_case.h"
#include "platform/cp437.h"

namespace brim {
namespace {

// The prefix must be given in upper case. An argument shorter than the prefix yields a shorter
// head and compares unequal.
bool startsWithUpper(const std::string& arg, const char* prefix) {
  std::string head = upperCase(arg.substr(0, std::char_traits<char>::length(prefix)));
  return head == prefix;
}

}  // namespace

bool isSwitchArgument(const std::string& arg) {
  std::string up = upperCase(arg);
  if (up == "/E" || up == "/C" || up == "/7" || up == "/W" || up == "/L") return true;
  return startsWithUpper(arg, "/S=") || startsWithUpper(arg, "/H=");
}

std::string hostNameToDos(const std::string& hostName) {
  std::string bytes = utf8ToCp437(hostName);
  std::string dos;
  if (!bytes.empty() && bytes.front() == '/') dos = "C:";
  bool afterSlash = false;
  for (char c : bytes) {
    // The host treats a run of slashes as one separator.
    if (c == '/' && afterSlash) continue;
    // Remembering the last character collapses runs: "//a//b" becomes "C:\a\b".
    afterSlash = c == '/';
    dos += afterSlash ? '\\' : c;
  }
  return dos;
}

std::string buildCommandTail(const std::vector<std::string>& args) {
  std::string tail;
  for (const std::string& arg : args) {
    if (arg.empty()) continue;
    std::string word;
    if (!isSwitchArgument(arg)) {
      word = hostNameToDos(arg);
    } else if (startsWithUpper(arg, "/H=")) {
      word = arg.substr(0, 3) + hostNameToDos(arg.substr(3));
    } else {
      word = arg;
    }
    // Testing the tail itself means a skipped empty argument leaves no extra blank.
    if (!tail.empty()) tail += ' ';
    tail += word;
  }
  return tail;
}

void splitArguments(const std::vector<std::string>& args, std::vector<std::string>& switches,
                    std::vector<std::string>& files) {
  for (const std::string& arg : args) {
    if (arg.empty()) continue;
    (isSwitchArgument(arg) ? switches : files).push_back(arg);
  }
}

}  // namespace brim
