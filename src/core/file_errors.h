// Message numbers for failing file operations, and the rule that turns a
// DOS error code into one of them. A file operation leaves the number in
// lastError; its caller shows the message of that number.
#pragma once

#include <cstdint>

namespace brim {

struct Editor;

inline constexpr int16_t MSG_OUT_OF_MEMORY = 7;
inline constexpr int16_t MSG_OUT_OF_PAPER = 27;
inline constexpr int16_t MSG_FILE_ERROR = 51;  // any DOS error without a number of its own
inline constexpr int16_t MSG_FILE_NOT_FOUND = 53;
inline constexpr int16_t MSG_DEVICE_ERROR = 57;
inline constexpr int16_t MSG_DISK_FULL = 61;  // a write that came back short
inline constexpr int16_t MSG_TOO_MANY_FILES = 67;
inline constexpr int16_t MSG_WRITE_PROTECTED = 70;
inline constexpr int16_t MSG_DISK_NOT_READY = 71;
inline constexpr int16_t MSG_MEDIA_ERROR = 72;
inline constexpr int16_t MSG_RENAME_ACROSS_DISKS = 74;
inline constexpr int16_t MSG_ACCESS_ERROR = 75;
inline constexpr int16_t MSG_PATH_NOT_FOUND = 76;
inline constexpr int16_t MSG_CANNOT_KEEP_OLD = 2049;  // a save refused: the old bytes could not be kept
inline constexpr int16_t MSG_CASE_TWINS = 2046;  // a name matches several host names differing in case only

// The message number for a DOS error code; 0 stays 0 (success).
int16_t fileErrorMessage(int16_t dosError);
// Codes DOS raises through its critical-error handler (19 and up) rather
// than returning them from the call.
bool isCriticalDosError(int16_t dosError);
// End a guarded file operation: lastError = the message number for the
// DOS result (0 when the call succeeded).
void setFileError(Editor& ed, int16_t dosError);

}  // namespace brim
