// The process arguments as the DOS command tail the editor reads: switches
// pass through, host file names become DOS paths in code page 437, and the
// words are joined with single blanks.
#pragma once

#include <string>
#include <vector>

namespace brim {

// True for /E, /C and /7 exactly, and for anything starting with /S= or
// /H=, in any letter case. Every other argument is a file name.
bool isSwitchArgument(const std::string& arg);
// A host file name as a DOS path: "/home/u/a.txt" -> "C:\home\u\a.txt",
// "notes/a.txt" -> "notes\a.txt"; UTF-8 becomes code-page-437 bytes.
std::string hostNameToDos(const std::string& hostName);
// The command tail for the arguments (without the program name).
std::string buildCommandTail(const std::vector<std::string>& args);
// The arguments split into switches and file names, each in its order.
// Every argument that is not a switch is one whole file name, blanks and
// all; empty arguments are neither.
void splitArguments(const std::vector<std::string>& args, std::vector<std::string>& switches,
                    std::vector<std::string>& files);

}  // namespace brim
