// The rule that turns a DOS error code into the message of a failing file
// operation. A file operation leaves the message in lastError; its caller
// shows it.
#pragma once

#include <cstdint>

#include "core/msg.h"

namespace brim {

struct Editor;

// The message for a DOS error code; 0 (success) gives Msg::None.
Msg fileErrorMessage(int16_t dosError);
// Codes DOS raises through its critical-error handler (19 and up) rather
// than returning them from the call.
bool isCriticalDosError(int16_t dosError);
// End a guarded file operation: lastError = the message for the DOS result
// (Msg::None when the call succeeded).
void setFileError(Editor& ed, int16_t dosError);

}  // namespace brim
