// The whole editor as one value: the machine it runs on and the state of
// every subsystem, each owned and written by its own folder. Tests build a
// fresh Editor on a headless machine; nothing lives outside it.
#pragma once

#include "block/block_state.h"
#include "core/control_state.h"
#include "core/hooks.h"
#include "edit/edit_state.h"
#include "picker/picker_state.h"
#include "platform/machine.h"
#include "prompt/prompt_state.h"
#include "screen/screen_state.h"
#include "search/search_state.h"
#include "shell/shell_state.h"
#include "text/text_state.h"
#include "window/window_state.h"

namespace brim {

struct Editor {
  explicit Editor(Machine& m) : machine(m) {}
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  Machine& machine;
  ControlState control;  // abort, quit, last error, cursor placing (core/control.h)
  EditorHooks hooks;     // calls up into the shell, set when it initialises
  ShellState shell;      // start-up options, rescue record, defaults (shell/)
  ScreenState screen;    // display values, shadow screen, key queue (screen/)
  TextState text;        // far heap and line store (text/)
  PromptLine prompt;     // row 1 and its write position (prompt/)
  WindowState window;    // window records, ring, free list (window/)
  BlockMark block;       // the marked block (block/)
  EditState edit;        // undo stack, markers, tab width (edit/)
  SearchState search;    // last search answers (search/)
  PickerState picker;    // list box colours (picker/)
};

}  // namespace brim
