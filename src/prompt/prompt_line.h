// Row 1 of the screen: questions, answers edited in place, notices, and the
// warning beep.
#pragma once

#include <string>

namespace brim {

struct Editor;

inline constexpr const char* STANDBY_TEXT = "  [Standby 1...]";
inline constexpr int MAX_ANSWER_LENGTH = 255;

// Size the prompt row for the screen (blanks) and set the write position to 1.
void createPromptLine(Editor& ed);
// Blank the row, write position 1, draw it.
void clearPrompt(Editor& ed);
// Write text at the write position (shifted left so its end shows when it
// would run past the row, cut at the right edge), advance, draw the row.
void writePrompt(Editor& ed, const std::string& text);
// A question naming a file: before + name + after, the name shortened in
// its middle (its start and end kept, "..." between) when the whole would
// leave fewer than answerRoom columns of the row for the answer.
inline constexpr int ANSWER_ROOM = 20;
std::string questionNaming(const Editor& ed, const std::string& before, const std::string& name,
                           const std::string& after, int answerRoom = ANSWER_ROOM);
// Draw the row as it stands (the display's full passes redraw it).
void drawPromptLine(Editor& ed);
// "  [Standby 1...]", after clearing the row when clearFirst.
void showStandby(Editor& ed, bool clearFirst);
// Edit answer in place behind the question already written; returns on
// Enter (answer = the edited text) or Esc / the abort key (abortRequested
// set, answer unchanged, row cleared). Returns at once when an abort is
// already requested.
void editAnswer(Editor& ed, std::string& answer);
// 540 Hz then 380 Hz, half a clock tick each.
void beep(Editor& ed);
// For one question: leave the hardware cursor in the text.
void setKeepCursorInText(Editor& ed, bool keep);
// Each command starts with the prompt line to be cleared after it; one that
// leaves its own text there calls keepPromptAfterCommand.
void startCommandPrompt(Editor& ed);
void keepPromptAfterCommand(Editor& ed);
bool promptKeptAfterCommand(const Editor& ed);

}  // namespace brim
