// The DOS services the editor calls itself: drive selection and directory
// searches. Searches always run in the editor's own 43-byte search record
// (ScreenState::searchArea), never in a caller's buffer, so a search cannot
// disturb anything else that holds a find record.
#pragma once

#include <cstdint>
#include <string>

namespace brim {

struct Editor;

// Make drive n current (0 = A:). A drive that does not exist is ignored.
void selectDrive(Editor& ed, uint8_t drive);
// Start a directory search. pattern may hold wildcards and a drive and
// directory; it ends at its first zero byte, as DOS reads it. Returns the
// DOS error, 0 when an entry was found (2 file not found, 3 path not found,
// 18 no more files, ...).
int16_t findFirst(Editor& ed, const std::string& pattern, uint8_t attributes);
// Continue the search findFirst started. Returns the DOS error, 0 on a match.
int16_t findNext(Editor& ed);
// The first n bytes of the search record (n is clamped to 0..43).
void copyFindRecord(const Editor& ed, std::string& target, int n);

}  // namespace brim
