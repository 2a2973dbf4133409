// The file picker: every file-name question, completed to a full path, with
// a list box for wildcard names and directories.
#pragma once

#include <cstdint>
#include <string>

namespace brim {

struct Editor;

// The question is already on the prompt line. name: the chosen full path, a
// single blank for an empty answer; Esc leaves abortRequested set.
void pickFileName(Editor& ed, std::string& name);
void normaliseFileSpec(Editor& ed, std::string& spec);
// Show the list box for pattern until Enter or Esc; key is the key that
// ended it, entry and attribute the entry chosen.
void listDirectory(Editor& ed, const std::string& pattern, uint8_t& key, std::string& entry, int& attribute);
// Select the drive named in path, if any, and make path the current
// directory; a failure (lastError) keeps the previous one.
void changeDirectory(Editor& ed, const std::string& path);

}  // namespace brim
