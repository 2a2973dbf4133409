// The key table: every control key, extended key and Ctrl-K / Ctrl-O /
// Ctrl-Q sequence the dispatcher knows, each written once beside the
// command it runs. Keys not listed run nothing.
#pragma once

#include <array>
#include <cstdint>

#include "platform/scan_codes.h"

#include "shell/shell_state.h"

namespace brim {

// Every command a key can run. The dispatcher's switch has a case for each
// (the compiler holds it to that) and the table gives each at least one key.
enum class Command : uint8_t {
  none = 0,  // no entry: the key is ignored
  // cursor
  cursorLeft,
  cursorRight,
  cursorUp,
  cursorDown,
  pageUp,
  pageDown,
  lineStart,
  lineEnd,
  lineStartOrEnd,
  wordLeft,
  wordRight,
  scrollUp,
  scrollDown,
  windowTop,
  windowBottom,
  textStart,
  textEnd,
  // typing
  toggleInsert,
  insertTab,
  newLine,
  splitLine,
  insertControlChar,
  toggleWrap,
  toggleIndent,
  toggleMarginRelease,
  // deleting
  deleteChar,
  deleteCharLeft,
  deleteWord,
  deleteToLineEnd,
  deleteLine,
  undo,
  // formatting and settings
  reformatParagraph,
  centreLine,
  toggleCase,
  setTabWidth,
  setLeftMargin,
  setRightMargin,
  setUndoSize,
  // blocks
  markBlockBegin,
  markBlockEnd,
  cycleBlockMode,
  hideBlock,
  copyBlock,
  moveBlock,
  deleteBlock,
  writeBlock,
  // search
  find,
  findReplace,
  repeatSearch,
  // goto and markers
  gotoLine,
  gotoColumn,
  setMarker,
  jumpToMarker,
  setMarkerPrompt,
  jumpToMarkerPrompt,
  gotoBlockBegin,
  gotoBlockEnd,
  // files
  readFile,
  saveFile,
  writeFile,
  saveAndClose,
  closeWindow,
  saveAndExit,
  exitWindow,
  // windows
  createWindow,
  joinWindow,
  gotoWindow,
  gotoWindowPrompt,
  previousWindow,
  nextWindow,
  showHelp,
  count  // not a command: how many there are, none included
};

// setMarker, jumpToMarker and gotoWindow act on the marker or window their
// key names; the rest take no argument.
constexpr bool takesNumber(Command c) {
  return c == Command::setMarker || c == Command::jumpToMarker || c == Command::gotoWindow;
}

inline constexpr uint8_t EXTENDED_KEY = 0x00;   // first byte of an extended key
inline constexpr uint8_t NO_SECOND_KEY = 0x00;  // second byte of a single control key
inline constexpr uint8_t CTRL_K = 0x0B;
inline constexpr uint8_t CTRL_O = 0x0F;
inline constexpr uint8_t CTRL_Q = 0x11;
inline constexpr uint8_t ESC_KEY = 0x1B;

// The byte of Ctrl plus a letter; also what a letter folds to as the second
// key of a sequence, so K, k and Ctrl-K all find the same entry.
constexpr uint8_t ctrl(char letter) { return static_cast<uint8_t>(letter & 0x1F); }

// One key or sequence. The two bytes are as the dispatcher sees them:
//   first = a control key,   second = NO_SECOND_KEY
//   first = EXTENDED_KEY,    second = the scan code
//   first = a prefix key,    second = the folded second key (letters 01h..1Ah,
//                            digits as they are)
struct KeyBinding {
  uint8_t first;
  uint8_t second;
  CommandCall call;
};

namespace keytable {
constexpr KeyBinding key(uint8_t control, Command c) { return {control, NO_SECOND_KEY, {c, 0}}; }
constexpr KeyBinding extended(uint8_t scanCode, Command c) { return {EXTENDED_KEY, scanCode, {c, 0}}; }
constexpr KeyBinding sequence(uint8_t prefix, char second, Command c) {
  const bool letter = (second >= 'A' && second <= 'Z') || (second >= 'a' && second <= 'z');
  return {prefix, letter ? ctrl(second) : static_cast<uint8_t>(second), {c, 0}};
}
// A prefix and a digit 1..9 that names the command's marker or window.
constexpr KeyBinding numbered(uint8_t prefix, char digit, Command c) {
  return {prefix, static_cast<uint8_t>(digit), {c, static_cast<uint8_t>(digit - '0')}};
}
}  // namespace keytable

// The order decides nothing: no key appears twice.
inline constexpr std::array COMMAND_TABLE = [] {
  using enum Command;
  using namespace keytable;
  return std::array{
      // the keypad
      extended(scan::LEFT, cursorLeft),
      extended(scan::RIGHT, cursorRight),
      extended(scan::UP, cursorUp),
      extended(scan::DOWN, cursorDown),
      extended(scan::PGUP, pageUp),
      extended(scan::PGDN, pageDown),
      extended(scan::INS, toggleInsert),
      extended(scan::DEL, deleteChar),
      extended(scan::HOME, lineStart),
      extended(scan::END, lineEnd),
      extended(scan::CTRL_LEFT, wordLeft),
      extended(scan::CTRL_RIGHT, wordRight),
      extended(scan::CTRL_PGUP, previousWindow),
      extended(scan::CTRL_PGDN, nextWindow),
      extended(scan::CTRL_HOME, textStart),
      extended(scan::CTRL_END, textEnd),
      // single control keys
      key(ESC_KEY, undo),
      key(ctrl('A'), wordLeft),
      key(ctrl('B'), reformatParagraph),
      key(ctrl('C'), pageDown),
      key(ctrl('D'), cursorRight),
      key(ctrl('E'), cursorUp),
      key(ctrl('F'), wordRight),
      key(ctrl('G'), deleteChar),
      key(ctrl('H'), deleteCharLeft),  // Backspace
      key(ctrl('I'), insertTab),       // Tab
      key(ctrl('J'), lineStartOrEnd),
      key(ctrl('L'), repeatSearch),
      key(ctrl('M'), newLine),  // Enter
      key(ctrl('N'), splitLine),
      key(ctrl('P'), insertControlChar),
      key(ctrl('R'), pageUp),
      key(ctrl('S'), cursorLeft),
      key(ctrl('T'), deleteWord),
      key(ctrl('V'), toggleInsert),
      key(ctrl('W'), scrollUp),
      key(ctrl('X'), cursorDown),
      key(ctrl('Y'), deleteLine),
      key(ctrl('Z'), scrollDown),
      // Ctrl-K
      sequence(CTRL_K, 'B', markBlockBegin),
      sequence(CTRL_K, 'C', copyBlock),
      sequence(CTRL_K, 'D', saveAndClose),
      sequence(CTRL_K, 'E', exitWindow),
      sequence(CTRL_K, 'H', hideBlock),
      sequence(CTRL_K, 'K', markBlockEnd),
      sequence(CTRL_K, 'V', moveBlock),
      sequence(CTRL_K, 'Y', deleteBlock),
      sequence(CTRL_K, 'M', setMarkerPrompt),
      sequence(CTRL_K, 'N', cycleBlockMode),
      sequence(CTRL_K, 'Q', closeWindow),
      sequence(CTRL_K, 'R', readFile),
      sequence(CTRL_K, 'S', saveFile),
      sequence(CTRL_K, 'T', setTabWidth),
      sequence(CTRL_K, 'W', writeBlock),
      sequence(CTRL_K, 'X', saveAndExit),
      numbered(CTRL_K, '1', setMarker),
      numbered(CTRL_K, '2', setMarker),
      numbered(CTRL_K, '3', setMarker),
      numbered(CTRL_K, '4', setMarker),
      numbered(CTRL_K, '5', setMarker),
      numbered(CTRL_K, '6', setMarker),
      numbered(CTRL_K, '7', setMarker),
      numbered(CTRL_K, '8', setMarker),
      numbered(CTRL_K, '9', setMarker),
      // Ctrl-O
      sequence(CTRL_O, 'C', centreLine),
      sequence(CTRL_O, 'E', previousWindow),
      sequence(CTRL_O, 'G', gotoWindowPrompt),
      sequence(CTRL_O, 'I', gotoColumn),
      sequence(CTRL_O, 'J', joinWindow),
      sequence(CTRL_O, 'K', toggleCase),
      sequence(CTRL_O, 'L', setLeftMargin),
      sequence(CTRL_O, 'M', toggleMarginRelease),
      sequence(CTRL_O, 'N', gotoLine),
      sequence(CTRL_O, 'O', createWindow),
      sequence(CTRL_O, 'R', setRightMargin),
      sequence(CTRL_O, 'T', setUndoSize),
      sequence(CTRL_O, 'W', toggleWrap),
      sequence(CTRL_O, 'X', nextWindow),
      sequence(CTRL_O, 'Y', closeWindow),
      numbered(CTRL_O, '1', gotoWindow),
      numbered(CTRL_O, '2', gotoWindow),
      numbered(CTRL_O, '3', gotoWindow),
      numbered(CTRL_O, '4', gotoWindow),
      numbered(CTRL_O, '5', gotoWindow),
      numbered(CTRL_O, '6', gotoWindow),
      numbered(CTRL_O, '7', gotoWindow),
      numbered(CTRL_O, '8', gotoWindow),
      numbered(CTRL_O, '9', gotoWindow),
      // Ctrl-Q
      sequence(CTRL_Q, 'A', findReplace),
      sequence(CTRL_Q, 'B', gotoBlockBegin),
      sequence(CTRL_Q, 'C', textEnd),
      sequence(CTRL_Q, 'D', lineEnd),
      sequence(CTRL_Q, 'F', find),
      sequence(CTRL_Q, 'I', toggleIndent),
      sequence(CTRL_Q, 'J', jumpToMarkerPrompt),
      sequence(CTRL_Q, 'K', gotoBlockEnd),
      sequence(CTRL_Q, 'R', textStart),
      sequence(CTRL_Q, 'S', lineStart),
      sequence(CTRL_Q, 'Y', deleteToLineEnd),
      numbered(CTRL_Q, '1', jumpToMarker),
      numbered(CTRL_Q, '2', jumpToMarker),
      numbered(CTRL_Q, '3', jumpToMarker),
      numbered(CTRL_Q, '4', jumpToMarker),
      numbered(CTRL_Q, '5', jumpToMarker),
      numbered(CTRL_Q, '6', jumpToMarker),
      numbered(CTRL_Q, '7', jumpToMarker),
      numbered(CTRL_Q, '8', jumpToMarker),
      numbered(CTRL_Q, '9', jumpToMarker),
      sequence(CTRL_Q, 'E', windowTop),
      sequence(CTRL_Q, 'X', windowBottom),
      sequence(CTRL_K, 'A', writeFile),
      // help
      extended(scan::F1, showHelp),
  };
}();

// A byte that starts a sequence: the dispatcher reads a second key after it.
// No such byte is also a single key, so this is all it takes to tell them.
constexpr bool startsSequence(uint8_t first) {
  for (const KeyBinding& b : COMMAND_TABLE) {
    if (b.first == first && b.second != NO_SECOND_KEY) return true;
  }
  return false;
}

// What the key (first, second) runs; Command::none when it has no entry.
constexpr CommandCall findCommand(uint8_t first, uint8_t second) {
  for (const KeyBinding& b : COMMAND_TABLE) {
    if (b.first == first && b.second == second) return b.call;
  }
  return {};
}

}  // namespace brim
