#include "platform/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brim {
namespace {

struct TailCase {
  std::vector<std::string> args;
  std::string tail;
};

TEST(CommandLine, ArgumentsBecomeTheDosTail) {
  const std::vector<TailCase> cases = {
      {{}, ""},
      {{"notes.txt"}, "notes.txt"},
      {{"/home/u/notes.txt"}, "C:\\home\\u\\notes.txt"},
      {{"docs/a/b.txt"}, "docs\\a\\b.txt"},
      {{"./x.txt"}, ".\\x.txt"},
      {{"../up.txt"}, "..\\up.txt"},
      {{"/"}, "C:\\"},
      {{"//srv///a//b"}, "C:\\srv\\a\\b"},
      // Switches pass as typed, in either case and in any position.
      {{"/E", "x.txt"}, "/E x.txt"},
      {{"x.txt", "/e", "/c", "/7"}, "x.txt /e /c /7"},
      {{"/w", "x.txt", "/W"}, "/w x.txt /W"},
      {{"/S=40", "/s=-12"}, "/S=40 /s=-12"},
      // The message directory is a host path too.
      {{"/H=/usr/share/brim"}, "/H=C:\\usr\\share\\brim"},
      {{"/h=msgs/de"}, "/h=msgs\\de"},
      {{"/H="}, "/H="},
      // Anything that is not exactly a switch is a file name.
      {{"/etc/hosts"}, "C:\\etc\\hosts"},
      {{"/E5"}, "C:\\E5"},
      {{"/7/x"}, "C:\\7\\x"},
      {{"/Sx"}, "C:\\Sx"},
      {{"/c/data.txt", "/E"}, "C:\\c\\data.txt /E"},
      {{"/w/x.txt"}, "C:\\w\\x.txt"},
      // Host names are UTF-8; the editor works in code page 437.
      {{"/tmp/b\xC3\xA4r.txt"}, "C:\\tmp\\b\x84r.txt"},
      {{"\xC3\x9C"
        "ber/na\xC3\xAFve"},
       "\x9A"
       "ber\\na\x8Bve"},
      // Empty arguments add nothing, not even a blank.
      {{"", "a", "", "b"}, "a b"},
  };
  for (const auto& c : cases) {
    std::string label;
    for (const auto& a : c.args) label += "[" + a + "]";
    EXPECT_EQ(buildCommandTail(c.args), c.tail) << label;
  }
}

TEST(CommandLine, EachFileArgumentStaysOneName) {
  std::vector<std::string> switches, files;
  splitArguments({"/E", "my notes.txt", "", "/s=40", "a:b", "/etc/x y", "-", "/7"}, switches, files);
  EXPECT_EQ(switches, (std::vector<std::string>{"/E", "/s=40", "/7"}));
  EXPECT_EQ(files, (std::vector<std::string>{"my notes.txt", "a:b", "/etc/x y", "-"}));
}

TEST(CommandLine, SwitchRecognition) {
  for (const char* s : {"/E", "/e", "/C", "/c", "/7", "/W", "/w", "/S=", "/s=99", "/H=x", "/h="}) {
    EXPECT_TRUE(isSwitchArgument(s)) << s;
  }
  for (const char* s : {"/", "/EE", "/E ", "E", "/WW", "/S", "/H", "/8", "/etc/hosts", "-E", "x/E"}) {
    EXPECT_FALSE(isSwitchArgument(s)) << s;
  }
}

}  // namespace
}  // namespace brim
