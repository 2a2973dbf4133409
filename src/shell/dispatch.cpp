/*
 * Turns one key byte into one finished command. dispatch asks readCommand for the table entry, and
 * readCommand takes a second byte first when the key starts a sequence; runCommand then switches
 * on the entry and calls the one function that does the work. The entry carries a number besides
 * the command, which the marker and window cases pass on. Nothing is returned to the caller:
 * effects stay in the Editor, including the last command and the cursor-placing flag. The order
 * inside dispatch matters, since a command may overrule what was set up before it.
 */
#include "shell/dispatch.h"

#include <string>

#include "block/block_files.h"
#include "block/block_marking.h"
#include "block/block_ops.h"
#include "core/control.h"
#include "core/editor.h"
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
#include "shell/command_table.h"
#include "shell/help_box.h"
#include "window/window_commands.h"

namespace brim {
namespace {

// No default: the compiler names any command left without its case. A key
// with no entry finds Command::none, which runs nothing.
void runCommand(Editor& ed, CommandCall call) {
  switch (call.command) {
    // Both run nothing. count needs a case as well, because without a default the compiler would
    // report it as unhandled.
    case Command::none:
    case Command::count: break;
    case Command::cursorLeft: cursorLeft(ed); break;
    case Command::cursorRight: cursorRight(ed); break;
    case Command::cursorUp: cursorUp(ed); break;
    case Command::cursorDown: cursorDown(ed); break;
    case Command::pageUp: pageUp(ed); break;
    case Command::pageDown: pageDown(ed); break;
    case Command::lineStart: lineStart(ed); break;
    case Command::lineEnd: lineEnd(ed); break;
    case Command::lineStartOrEnd: lineStartOrEnd(ed); break;
    case Command::wordLeft: wordLeft(ed); break;
    case Command::wordRight: wordRight(ed); break;
    case Command::scrollUp: scrollUp(ed); break;
    case Command::scrollDown: scrollDown(ed); break;
    case Command::windowTop: windowTop(ed); break;
    case Command::windowBottom: windowBottom(ed); break;
    case Command::textStart: textStart(ed); break;
    case Command::textEnd: textEnd(ed); break;
    case Command::toggleInsert: toggleInsert(ed); break;
    case Command::insertTab: insertTab(ed); break;
    case Command::newLine: newLine(ed); break;
    case Command::splitLine: splitLine(ed); break;
    case Command::insertControlChar: insertControlChar(ed); break;
    case Command::toggleWrap: toggleWrap(ed); break;
    case Command::toggleIndent: toggleIndent(ed); break;
    case Command::toggleMarginRelease: toggleMarginRelease(ed); break;
    case Command::deleteChar: deleteChar(ed); break;
    case Command::deleteCharLeft: deleteCharLeft(ed); break;
    case Command::deleteWord: deleteWord(ed); break;
    case Command::deleteToLineEnd: deleteToLineEnd(ed); break;
    case Command::deleteLine: deleteLine(ed); break;
    case Command::undo: undo(ed); break;
    case Command::reformatParagraph: reformatParagraph(ed); break;
    case Command::centreLine: centreLine(ed); break;
    case Command::toggleCase: toggleCase(ed); break;
    case Command::setTabWidth: setTabWidth(ed); break;
    case Command::setLeftMargin: setLeftMargin(ed); break;
    case Command::setRightMargin: setRightMargin(ed); break;
    case Command::setUndoSize: setUndoSize(ed); break;
    case Command::markBlockBegin: markBlockBegin(ed); break;
    case Command::markBlockEnd: markBlockEnd(ed); break;
    case Command::cycleBlockMode: cycleBlockMode(ed); break;
    case Command::hideBlock: hideBlock(ed); break;
    case Command::copyBlock: copyBlock(ed); break;
    case Command::moveBlock: moveBlock(ed); break;
    case Command::deleteBlock: deleteBlock(ed); break;
    case Command::writeBlock: writeBlock(ed); break;
    case Command::find: find(ed); break;
    case Command::findReplace: findReplace(ed); break;
    case Command::repeatSearch: repeatSearch(ed); break;
    case Command::gotoLine: gotoLine(ed); break;
    case Command::gotoColumn: gotoColumn(ed); break;
    // One Command value serves all the numbered markers: which marker is meant comes only from
    // call.number, so the table entry has to supply it.
    case Command::setMarker: setMarker(ed, call.number); break;
    case Command::jumpToMarker: jumpToMarker(ed, call.number); break;
    // The Prompt variants get no number from the call, unlike the two cases above.
    case Command::setMarkerPrompt: setMarkerPrompt(ed); break;
    case Command::jumpToMarkerPrompt: jumpToMarkerPrompt(ed); break;
    case Command::gotoBlockBegin: gotoBlockBegin(ed); break;
    case Command::gotoBlockEnd: gotoBlockEnd(ed); break;
    case Command::readFile: readFile(ed); break;
    case Command::saveFile: saveFile(ed); break;
    case Command::writeFile: writeFile(ed); break;
    case Command::saveAndClose: saveAndClose(ed); break;
    case Command::closeWindow: closeWindow(ed); break;
    case Command::saveAndExit: saveAndExit(ed); break;
    case Command::exitWindow: exitWindow(ed); break;
    case Command::createWindow: createWindow(ed); break;
    case Command::joinWindow: joinWindow(ed); break;
    // As with the markers, the window comes from the table entry's number.
    case Command::gotoWindow: gotoWindow(ed, call.number); break;
    case Command::gotoWindowPrompt: gotoWindowPrompt(ed); break;
    case Command::previousWindow: previousWindow(ed); break;
    case Command::nextWindow: nextWindow(ed); break;
    case Command::showHelp: showHelp(ed); break;
  }
}

// The second byte of a sequence started by k, and the prompt shown while
// the user chooses it.
uint8_t readSecondKey(Editor& ed, uint8_t k) {
  if (k == 0x00) return nextKeyByte(ed);  // the scan code travels with the 00h
  clearPrompt(ed);
  // Adding 40h turns a control byte into its letter: 0Bh becomes 4Bh, so Ctrl-K shows as <CtrlK>.
  // With k in 01h..1Fh the result stays within 41h..5Fh, which is printable.
  writePrompt(ed, std::string("<Ctrl") + static_cast<char>(k + 0x40) + ">");
  const uint8_t s = readSequenceKey(ed);
  // The sequence prompt goes before the command runs, so a command that writes its own prompt
  // starts from a cleared line.
  clearPrompt(ed);
  return s;
}

}  // namespace

CommandCall readCommand(Editor& ed, uint8_t k) {
  // A plain key must not wait for another byte, so the lookup gets NO_SECOND_KEY in its place.
  if (!startsSequence(k)) return findCommand(k, NO_SECOND_KEY);
  // The second byte is consumed even when the pair has no entry, so it is not read later as a
  // command of its own.
  return findCommand(k, readSecondKey(ed, k));
}

void dispatch(Editor& ed, uint8_t k) {
  // Asked for before the command runs, so that a command whose prompt has placed the cursor itself
  // can withdraw it with clearCursorPlacing. Set afterwards, it would undo that.
  requestCursorPlacing(ed);
  ShellState& sh = ed.shell;
  // Stored before the run, so while a command is running lastCommand already names that command,
  // not the previous one.
  sh.lastCommand = readCommand(ed, k);
  startCommandPrompt(ed);
  // The call is passed by value: a change to lastCommand during the run does not alter the number
  // in use.
  runCommand(ed, sh.lastCommand);
  // A command may leave text on the prompt line for the user to read; otherwise the line is
  // cleared here.
  if (!promptKeptAfterCommand(ed)) clearPrompt(ed);
}

}  // namespace brim
