#include "shell/dispatch.h"

#include <string>

#include "block/block_files.h"
#include "block/block_marking.h"
#include "block/block_ops.h"
#include "edit/cursor_movement.h"
#include "edit/deletion.h"
#include "edit/formatting.h"
#include "edit/goto.h"
#include "edit/line_commands.h"
#include "edit/markers.h"
#include "edit/settings.h"
#include "edit/typing.h"
#include "edit/undo.h"
#include "file/file_commands.h"
#include "prompt/prompt_line.h"
#include "prompt/sequence_key.h"
#include "screen/key_queue.h"
#include "search/replace.h"
#include "search/search.h"
#include "core/control.h"
#include "core/editor.h"
#include "shell/help_box.h"
#include "window/display.h"
#include "window/window_commands.h"

namespace brim {
namespace {

uint8_t entryFirst(const Editor& ed, int number) {
  return static_cast<uint8_t>(ed.shell.commandTable[static_cast<size_t>(2 * (number - 1))]);
}

uint8_t entrySecond(const Editor& ed, int number) {
  return static_cast<uint8_t>(ed.shell.commandTable[static_cast<size_t>(2 * (number - 1) + 1)]);
}

// The command of each entry. Entries without a case (the unused ones and
// those whose commands this build lacks) run nothing, exactly like a key
// that has no entry at all.
void runCommand(Editor& ed, int number) {
  switch (number) {
    case 2: case 36: cursorLeft(ed); break;
    case 20: undo(ed); break;
    case 3: case 24: cursorRight(ed); break;
    case 4: case 25: cursorUp(ed); break;
    case 5: case 40: cursorDown(ed); break;
    case 6: case 35: pageUp(ed); break;
    case 7: case 23: pageDown(ed); break;
    case 10: case 103: lineStart(ed); break;
    case 11: case 97: lineEnd(ed); break;
    case 12: case 21: wordLeft(ed); break;
    case 13: case 26: wordRight(ed); break;
    case 18: case 102: textStart(ed); break;
    case 19: case 96: textEnd(ed); break;
    case 30: lineStartOrEnd(ed); break;
    case 39: scrollUp(ed); break;
    case 42: scrollDown(ed); break;
    case 114: windowTop(ed); break;
    case 115: windowBottom(ed); break;
    case 8: case 38: toggleInsert(ed); break;
    case 9: case 27: deleteChar(ed); break;
    case 28: deleteCharLeft(ed); break;
    case 29: insertTab(ed); break;
    case 32: newLine(ed); break;
    case 33: splitLine(ed); break;
    case 34: insertControlChar(ed); break;
    case 37: deleteWord(ed); break;
    case 41: deleteLine(ed); break;
    case 76: toggleMarginRelease(ed); break;
    case 82: toggleWrap(ed); break;
    case 99: toggleIndent(ed); break;
    case 104: deleteToLineEnd(ed); break;
    case 44: markBlockBegin(ed); break;
    case 48: hideBlock(ed); break;
    case 49: markBlockEnd(ed); break;
    case 52: setMarkerPrompt(ed); break;
    case 53: cycleBlockMode(ed); break;
    case 45: copyBlock(ed); break;
    case 50: moveBlock(ed); break;
    case 51: deleteBlock(ed); break;
    case 58: writeBlock(ed); break;
    case 60: case 61: case 62: case 63: case 64: case 65: case 66: case 67: case 68: setMarker(ed, number - 59); break;
    case 72: gotoColumn(ed); break;
    case 77: gotoLine(ed); break;
    case 95: gotoBlockBegin(ed); break;
    case 100: jumpToMarkerPrompt(ed); break;
    case 101: gotoBlockEnd(ed); break;
    case 105: case 106: case 107: case 108: case 109: case 110: case 111: case 112: case 113:
      jumpToMarker(ed, number - 104);
      break;
    case 31: repeatSearch(ed); break;
    case 94: findReplace(ed); break;
    case 98: find(ed); break;
    case 22: reformatParagraph(ed); break;
    case 57: setTabWidth(ed); break;
    case 69: centreLine(ed); break;
    case 74: toggleCase(ed); break;
    case 75: setLeftMargin(ed); break;
    case 80: setRightMargin(ed); break;
    case 81: setUndoSize(ed); break;
    case 16: case 70: previousWindow(ed); break;
    case 17: case 83: nextWindow(ed); break;
    case 71: gotoWindowPrompt(ed); break;
    case 85: case 86: case 87: case 88: case 89: case 90: case 91: case 92: case 93: gotoWindow(ed, number - 84); break;
    case 46: saveAndClose(ed); break;
    case 47: exitWindow(ed); break;
    case 54: case 84: closeWindow(ed); break;
    case 55: readFile(ed); break;
    case 56: saveFile(ed); break;
    case 59: saveAndExit(ed); break;
    case 73: joinWindow(ed); break;
    case 78: createWindow(ed); break;
    case 116: writeFile(ed); break;
    case 117: showHelp(ed); break;
    default: break;
  }
}

// The second byte of a sequence started by k, and the prompt shown while
// the user chooses it.
uint8_t readSecondKey(Editor& ed, uint8_t k) {
  if (k == 0x00) return nextKeyByte(ed);  // the scan code travels with the 00h
  clearPrompt(ed);
  writePrompt(ed, std::string("<Ctrl") + static_cast<char>(k + 0x40) + ">");
  const uint8_t s = readSequenceKey(ed);
  clearPrompt(ed);
  return s;
}

}  // namespace

void dispatch(Editor& ed, uint8_t k) {
  requestCursorPlacing(ed);
  ShellState& sh = ed.shell;
  sh.commandNumber = 0;
  for (int i = 1; i <= COMMAND_COUNT; ++i) {
    if (entryFirst(ed, i) != k) continue;
    if (entrySecond(ed, i) == 0x00) {
      sh.commandNumber = static_cast<int16_t>(i);
      continue;
    }
    // k starts a sequence: every entry of its family lies at or after i.
    const uint8_t s = readSecondKey(ed, k);
    for (int j = i; j <= COMMAND_COUNT; ++j) {
      if (entryFirst(ed, j) == k && entrySecond(ed, j) == s) {
        sh.commandNumber = static_cast<int16_t>(j);
        break;
      }
    }
    break;
  }
  startCommandPrompt(ed);
  runCommand(ed, sh.commandNumber);
  if (!promptKeptAfterCommand(ed)) clearPrompt(ed);
}

}  // namespace brim
