// The few calls a lower layer makes into the program above it: a wait keeps
// the windows current and the deferred work going, a key refused on arrival
// is told of at once, a load points out a recovery file, and a fatal error
// saves the texts first. The shell fills them in when it initialises; an editor
// that was never initialised (a test's) leaves them empty and they do
// nothing.
#pragma once

#include <string>

#include "core/msg.h"

namespace brim {

struct Editor;

struct EditorHooks {
  // One pass of deferred work; false when there was none left.
  bool (*idleWork)(Editor&) = nullptr;
  // Bring the windows up to date; false when a key broke the redraw off.
  bool (*updateDisplay)(Editor&) = nullptr;
  // Show a numbered message and wait for Esc (prompt/messages.h).
  void (*showMessage)(Editor&, Msg) = nullptr;
  // Redraw every window whole.
  void (*redrawScreen)(Editor&) = nullptr;
  // After a file named name (as typed) was loaded: point out a recovery
  // file newer than it.
  void (*noticeRecoveryFile)(Editor&, const std::string& name) = nullptr;
  // Write the modified texts to recovery files, and afterwards say which.
  void (*rescueTexts)(Editor&) = nullptr;
  void (*reportRescue)(Editor&) = nullptr;
};

}  // namespace brim
