#include "shell/display_resize.h"

#include <algorithm>
#include <string>

#include "core/control.h"
#include "core/editor.h"
#include "core/msg.h"
#include "prompt/messages.h"
#include "prompt/prompt_line.h"
#include "screen/display_setup.h"
#include "screen/screen_image.h"
#include "window/window_layout.h"

namespace brim {
namespace {

// Shown without waiting for Esc: the user is busy resizing, and the editor
// goes on working meanwhile.
void showNotice(Editor& ed, Msg message) {
  std::string text;
  lookupMessage(ed, messageNumber(message), text);
  clearPrompt(ed);
  writePrompt(ed, text);
  ed.screen.watch.noticeShown = true;
}

}  // namespace

void followDisplaySize(Editor& ed) {
  if (!ed.shell.wholeTerminal) return;
  int rows = 0;
  int columns = 0;
  ed.machine.displaySize(rows, columns);
  if (rows <= 0 || columns <= 0) return;  // the display cannot tell
  rows = std::min(rows, SIZED_MAX_ROWS);
  columns = std::min(columns, SIZED_MAX_COLUMNS);
  DisplayWatch& watch = ed.screen.watch;
  // A size too low for the windows may fit once a window is closed, so it
  // is looked at again on every turn.
  if (rows == watch.seenRows && columns == watch.seenColumns && !watch.unusable) return;
  const bool sameSize = rows == watch.seenRows && columns == watch.seenColumns;
  watch.seenRows = rows;
  watch.seenColumns = columns;

  Msg refusal = Msg::None;
  if (rows < WHOLE_MIN_ROWS || columns < WHOLE_MIN_COLUMNS) {
    refusal = Msg::DisplayTooSmall;
  } else if (rows - 1 < rowsNeededByWindows(ed)) {
    refusal = Msg::TooLowForWindows;
  }
  if (refusal != Msg::None) {
    if (!watch.unusable || !sameSize) showNotice(ed, refusal);
    watch.unusable = true;
    return;
  }
  watch.unusable = false;
  if (watch.noticeShown) {
    watch.noticeShown = false;
    clearPrompt(ed);
  }

  const DisplayValues& d = ed.screen.display;
  if (rows != d.screenRows || columns != d.screenColumns) {
    resizeScreen(ed, rows, columns);
    createPromptLine(ed);
    fitWindowsToScreen(ed);
    requestCursorPlacing(ed);
  }
  // Video memory was cleared, or the terminal may have lost what it showed.
  setScreenWriteMode(ed, WRITE_ALL_ROWS);
}

}  // namespace brim
