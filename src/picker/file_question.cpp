// The answer to every file-name question: typed on the prompt line behind
// the question, completed to a full path, or picked from the list box when
// it names several files or a directory.
#include <string>

#include "core/control.h"
#include "core/editor.h"
#include "picker/picker.h"
#include "platform/dos_files.h"
#include "prompt/messages.h"
#include "prompt/prompt_line.h"
#include "screen/cursor.h"
#include "screen/file_names.h"

namespace brim {
namespace {

constexpr uint8_t KEY_ENTER = 0x0D;

bool hasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// question: the row as it stood up to the write position when the picker
// was called; written again from column 1 the position comes out the same.
void putQuestionBack(Editor& ed, const std::string& question) {
  clearPrompt(ed);
  if (!question.empty()) writePrompt(ed, question);
}

void showAfterQuestion(Editor& ed, const std::string& q, const std::string& name) {
  putQuestionBack(ed, q);
  writePrompt(ed, name);
}

std::string withoutTrailingBlanks(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

void normaliseFileSpec(Editor& ed, std::string& name) {
  trimBlanks(name);
  for (char& c : name) {
    if (c == '/') c = '\\';
  }
  // A name that already ends in "\" is a directory as it stands.
  if (!name.empty() && !hasWildcard(name) && name.back() != '\\') {
    bool directory = name == "." || name == ".." || endsWith(name, ":.") || endsWith(name, ":..") ||
                     endsWith(name, "\\.") || endsWith(name, "\\..");
    if (!directory) {
      const int attr = probeFile(ed, name);
      directory = attr != NO_SUCH_FILE && (attr & ATTR_DIRECTORY) != 0;
    }
    if (directory) name += '\\';
  }
  if (name.size() == 2 && name[1] == ':') name += "*.*";
  if (!name.empty() && name.back() == '\\') name += "*.*";
}

void pickFileName(Editor& ed, std::string& name) {
  const size_t pos = static_cast<size_t>(ed.prompt.promptPos);
  const std::string question = ed.prompt.promptText.substr(0, pos > 0 ? pos - 1 : 0);

  for (;;) {
    putQuestionBack(ed, question);
    name.clear();  // the answer never starts from a default
    editAnswer(ed, name);
    // The answer keeps the letter case typed: the file layer finds the
    // host spelling itself, and a new file takes the spelling typed.
    normaliseFileSpec(ed, name);
    if (name.empty() || abortRequested(ed)) {
      name = " ";
      return;
    }

    std::string directory, file;
    if (!hasWildcard(name)) {
      resolvePath(ed, name, directory, file);
      name = directory + file;
      return;
    }

    for (;;) {
      resolvePath(ed, name, directory, file);
      name = directory + file;
      showAfterQuestion(ed, question, name);
      placeCursor(ed, -1, -1, 0);

      uint8_t key = 0;
      std::string entry;
      int attribute = 0;
      listDirectory(ed, name, key, entry, attribute);
      requestCursorPlacing(ed);
      if (key != KEY_ENTER) break;  // Esc in the list: ask again

      if ((attribute & ATTR_DIRECTORY) != 0) {
        // A failed change (a directory this user may not search, say) is
        // reported and leaves the directory as it was; it is listed again.
        changeDirectory(ed, directory + withoutTrailingBlanks(entry));
        if (ed.control.lastError != Msg::None) showMessage(ed, ed.control.lastError);
        name = "*.*";
        continue;
      }
      // The entry goes back exactly as listed, small letters and padding.
      name = directory + entry;
      showAfterQuestion(ed, question, name);
      return;
    }
  }
}

}  // namespace brim
