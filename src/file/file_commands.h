// The file commands of the key table, and the file-name question they share.
#pragma once

#include <string>

namespace brim {

struct Editor;

// The caller has written its question; the file picker takes the answer.
// name is a full path, a single blank for an empty answer, or empty when
// the question was abandoned (abortRequested set).
void askFileName(Editor& ed, std::string& name);

void readFile(Editor& ed);
// Ends with abortRequested set when a question was abandoned or the save failed.
void saveFile(Editor& ed);
void writeFile(Editor& ed);
void closeWindow(Editor& ed);
void exitWindow(Editor& ed);
void saveAndClose(Editor& ed);
void saveAndExit(Editor& ed);
void joinWindow(Editor& ed);
void createWindow(Editor& ed);

}  // namespace brim
