/*
 * Each command asks its question on the prompt line, turns the answer into a number and stores it
 * only after a range check. A blank answer stands for a value taken from the cursor column, except
 * for the undo size, where it changes nothing. Each margin is checked against the other one, so
 * the left stays below the right.
 */
#include "edit/settings.h"

#include <cstddef>
#include <string>

#include "core/control.h"
#include "core/editor.h"
#include "core/msg.h"
#include "edit/undo.h"
#include "prompt/messages.h"
#include "prompt/number_reader.h"
#include "prompt/prompt_line.h"
#include "window/window_view.h"

namespace brim {
namespace {

constexpr int MAX_RIGHT_MARGIN = 255;

WindowSlot current(const Editor& ed) { return ed.window.currentWindow; }

// Write the question, edit the answer from its default; false when the
// question was abandoned.
bool ask(Editor& ed, const std::string& question, std::string& answer) {
  clearPrompt(ed);
  writePrompt(ed, question);
  editAnswer(ed, answer);
  return !abortRequested(ed);
}

bool isBlankAnswer(const std::string& answer) { return answer.find_first_not_of(' ') == std::string::npos; }

// The answer as a number, or the cursor column when it is blank.
int columnAnswer(const Editor& ed, const std::string& answer) {
  if (isBlankAnswer(answer)) return ed.window.cursorCol[current(ed)];
  // Text that is no number reads as 0, which neither margin command accepts.
  return readNumber(answer, 0);
}

}  // namespace

void setTabWidth(Editor& ed) {
  std::string answer;
  if (!ask(ed, "<Tab width [<RETURN> for cursor column - 1]>:", answer)) return;
  // Blank with the cursor in column 9 gives width 8; in column 1 it gives 0, which the range check
  // drops.
  const int n = isBlankAnswer(answer) ? ed.window.cursorCol[current(ed)] - 1 : readNumber(answer, 0);
  if (n >= 1 && n <= MAX_TAB_WIDTH) ed.edit.tabWidth = static_cast<int16_t>(n);
}

void setLeftMargin(Editor& ed) {
  std::string answer;
  if (!ask(ed, "<Set left margin><[<RETURN> for cursor position]>:", answer)) return;
  const int n = columnAnswer(ed, answer);
  const WindowSlot w = current(ed);
  if (n >= 1 && n < ed.window.rightMargin[w]) {
    setMargins(ed, ed.window.currentWindow, n, ed.window.rightMargin[w]);
  } else {
    showMessage(ed, Msg::BadMargin);
  }
}

void setRightMargin(Editor& ed) {
  std::string answer;
  if (!ask(ed, "<Set right margin><[<RETURN> for cursor position]>:", answer)) return;
  const int n = columnAnswer(ed, answer);
  const WindowSlot w = current(ed);
  // No test for n >= 1 is needed, as n must exceed a left margin that is itself at least 1.
  if (n <= MAX_RIGHT_MARGIN && n > ed.window.leftMargin[w]) {
    setMargins(ed, ed.window.currentWindow, ed.window.leftMargin[w], n);
  } else {
    showMessage(ed, Msg::BadMargin);
  }
}

void setUndoSize(Editor& ed) {
  std::string answer = " " + std::to_string(ed.edit.undo.undoLimit);
  if (!ask(ed, "<Set UNDO stack size><Number of lines>:", answer)) return;
  if (isBlankAnswer(answer)) return;
  // The fallback is -1 rather than 0 because 0 is a valid limit here.
  const int16_t n = readNumber(answer, -1);
  if (n >= 0) setUndoLimit(ed, n);
}

}  // namespace brim
