// The start-up order matters: the display must be known before the window
// slots are counted, the options before anything is sized, and the text
// store before the first window.
#include <string>

#include "core/editor.h"
#include "picker/picker_setup.h"
#include "prompt/messages.h"
#include "prompt/prompt_line.h"
#include "screen/display_setup.h"
#include "screen/file_names.h"
#include "screen/screen_image.h"
#include "shell/dispatch.h"
#include "shell/emergency_save.h"
#include "shell/main_loop.h"
#include "shell/options.h"
#include "shell/recovery_notice.h"
#include "text/store_sizing.h"
#include "window/display.h"
#include "window/window_records.h"

namespace brim {

namespace {

// The calls the lower layers make back up into the program while they wait
// or fail.
void installHooks(Editor& ed) {
  ed.hooks.idleWork = idleWork;
  ed.hooks.updateDisplay = updateDisplay;
  ed.hooks.redrawScreen = redrawScreen;
  ed.hooks.showMessage = showMessage;
  ed.hooks.noticeRecoveryFile = noticeRecoveryFile;
  ed.hooks.rescueTexts = emergencySave;
  ed.hooks.reportRescue = [](Editor& e) { reportRescue(e); };
}

}  // namespace

void initialise(Editor& ed) {
  ShellState& sh = ed.shell;
  Machine& m = ed.machine;

  installHooks(ed);

  sh.systemReserveKB = 16;
  if (m.freeStringBytes() / 1000 < 16) {
    sh.initFailed = TRUE_FLAG;
    return;
  }
  sh.defaultFileName.clear();

  std::string dir, name;
  resolvePath(ed, "", dir, name);
  sh.messageDir = dir;

  sh.tallScreen = setUpDisplay(ed, sh.tallScreen != 0, sh.wholeTerminal != 0) ? TRUE_FLAG : FALSE_FLAG;
  const DisplayValues& d = ed.screen.display;

  ed.screen.keys = KeyQueue{};
  ed.block = BlockMark{};
  ed.edit = EditState{};
  ed.search = SearchState{};
  ed.prompt = PromptLine{};
  sh.defaultInsert = TRUE_FLAG;
  sh.defaultWrap = TRUE_FLAG;
  sh.defaultIndent = TRUE_FLAG;
  sh.defaultLeftMargin = 1;
  sh.defaultRightMargin = static_cast<int16_t>(d.screenColumns - 1);
  ed.control = ControlState{};
  setScreenWriteMode(ed, WRITE_CHANGED_ROWS);

  // A screen that follows the terminal may grow: its slots are counted for
  // the tallest screen it can become.
  const int textRows = (sh.wholeTerminal ? SIZED_MAX_ROWS : d.screenRows) - 1;
  sh.maxWindowIndex = static_cast<int16_t>(textRows / 3 - 1);
  parseOptions(ed);

  createPromptLine(ed);
  setColourAttributes(ed);
  createScreenImage(ed);
  showStandby(ed, false);

  loadAbortSequence(ed);
  createWindowSlots(ed);

  sh.heldBackHandles = static_cast<int16_t>(8 + sh.maxWindowIndex + SPARE_SLOTS);
  if (!sizeLineStore(ed)) {
    sh.initFailed = TRUE_FLAG;
    return;
  }
  createFirstWindow(ed);
  preparePicker(ed);
  createSpareTexts(ed);
  queueFileArgument(ed);

  clearPrompt(ed);
  updateDisplay(ed);
}

}  // namespace brim
