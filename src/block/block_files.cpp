// The block written in the text-file format the saver uses: trailing
// blanks are not written (so a line of blanks goes out empty), each line
// ends with its own CR LF or LF, and characters are written in the
// encoding of the block's text, as saving that text would write them.
#include "block/block_files.h"

#include <algorithm>
#include <string>

#include "core/control.h"
#include "core/editor.h"
#include "core/msg.h"
#include "file/file_commands.h"
#include "file/save.h"
#include "file/text_encoding.h"
#include "platform/char_case.h"
#include "platform/dos_files.h"
#include "prompt/messages.h"
#include "prompt/prompt_line.h"
#include "screen/file_names.h"
#include "text/line_store.h"
#include "window/window_state.h"

namespace brim {
namespace {

bool plainFile(int attr) { return attr == 0 || attr == ATTR_ARCHIVE; }

// The block is shown and its end lies at or after its begin in one text;
// a block found otherwise is taken for no block.
bool blockInForce(const Editor& ed) {
  const BlockMark& b = ed.block;
  if (b.blockHidden || b.blockEndLine == NO_LINE) return false;
  for (LineHandle h = b.blockBeginLine; h != NO_LINE; h = nextLine(ed, h)) {
    if (h == b.blockEndLine) return true;
  }
  return false;
}

}  // namespace

void writeBlock(Editor& ed) {
  clearPrompt(ed);
  writePrompt(ed, "<Write block to file>:");
  std::string name;
  askFileName(ed, name);
  if (abortRequested(ed)) return;
  trimBlanks(name);
  bool append = false;
  if (!name.empty() && plainFile(probeFile(ed, name))) {
    clearPrompt(ed);
    // The choices must show whatever the name; the one-letter answer and
    // the cursor behind it need two columns.
    writePrompt(ed, questionNaming(ed, "<", name, " exists. O)verwrite, A)ppend or D)on't write?>:", 2));
    std::string answer = "D";
    editAnswer(ed, answer);
    if (abortRequested(ed)) return;
    const uint8_t choice = answer.empty() ? 0 : upperCaseChar(static_cast<uint8_t>(answer[0]));
    clearPrompt(ed);
    if (choice != 'O' && choice != 'A') return;
    append = choice == 'A';
  }
  showStandby(ed, false);
  writeBlockToFile(ed, name, append);
}

void writeBlockToFile(Editor& ed, const std::string& name, bool append) {
  if (name.empty()) return;
  const BlockMark& b = ed.block;
  if (!blockInForce(ed) || (b.blockColumnMode && b.blockBeginCol >= b.blockEndCol)) {
    showMessage(ed, Msg::NoBlock);
    return;
  }
  DosHandle file = -1;
  bool ok = false;
  const TerminationHold hold(ed.machine);  // a signal ends the editor after the write, not in it
  openOutput(ed, name, file, append ? 2 : 0, ok);
  if (!ok) return;

  const int16_t encoding = encodingOfText(ed, b.blockTextId);
  const bool endsWithLineEnd = b.blockLineMode || b.blockColumnMode;
  for (LineHandle h = b.blockBeginLine; h != NO_LINE;) {
    trimTrailingBlanks(ed, h);
    std::string text = getLine(ed, h);
    if (text == " ") text.clear();  // empty or all blanks: an empty line
    // The block's columns of this line, clipped to the text it has.
    const int length = static_cast<int>(text.size());
    int from = 1;
    int to = length + 1;
    if (!b.blockLineMode) {
      if (b.blockColumnMode || h == b.blockBeginLine) from = std::min<int>(b.blockBeginCol, length + 1);
      if (b.blockColumnMode || h == b.blockEndLine) to = std::min<int>(b.blockEndCol, length + 1);
    }
    if (from < to) {
      const std::string_view part =
          std::string_view(text).substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from));
      writeText(ed, file, fileBytesOfLine(part, encoding), ok);
      if (!ok) return;  // shown, and the file closed
    }
    const bool last = h == b.blockEndLine;
    const std::string lineEnd(lineEndOf(ed, h));
    h = nextLine(ed, h);
    if (!last || endsWithLineEnd) {
      writeText(ed, file, lineEnd, ok);
      if (!ok) return;
    }
    if (last) break;
  }
  closeFile(ed, file, ok);
}

}  // namespace brim
