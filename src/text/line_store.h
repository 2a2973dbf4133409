// The line store: every line of every text, one handle each, with its
// characters in the far heap and its links, length and flags in the
// store's own arrays.
//
// The operations are strict. A heap failure inside one of them, a column
// outside the line where one is required, a handle outside the pool or a
// whole-line read whose length disagrees with lineLength means the store's
// bookkeeping is broken: the program ends at once (core/fatal.h). Callers
// check limits and memory first with allocLine, extendLine and
// ensureHeapRoom, which report failure instead.
//
// Columns count from 1. Setters take the value first, then the handle.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/editor.h"
#include "core/types.h"

namespace brim {

// Free heap bytes the idle work keeps available by compacting.
inline constexpr int32_t IDLE_HEAP_ROOM = 32767;

// ---- Characters
// The whole text of the line.
std::string getLine(Editor& ed, LineHandle h);
// Copy up to count characters of line h from startCol into dest from
// destCol on, within dest's current length (the rest is dropped); clipped at
// the line's end. startCol must lie in 1 .. length + 1.
void getLinePart(Editor& ed, std::string& dest, LineHandle h, int startCol, int destCol, int count);
// The line's text becomes text (at most MAX_LINE_LENGTH characters).
void putLine(Editor& ed, std::string_view text, LineHandle h);
// Replace the character at col (1 .. length + 1; length + 1 changes nothing).
void putLineChar(Editor& ed, uint8_t code, LineHandle h, int col);
// Replace count characters from col on with source characters from
// sourceStart on, clipped at the line's end and the source's end; count <= 0
// does nothing.
void putLinePart(Editor& ed, std::string_view source, LineHandle h, int sourceStart, int col, int count);
// Every character of the line becomes code.
void fillLine(Editor& ed, uint8_t code, LineHandle h);
// Lengthen the line with blanks to newLength; false (and no change) when
// that passes MAX_LINE_LENGTH or, with the memory check on, the heap has no
// room. A shorter newLength succeeds and changes nothing.
[[nodiscard]] bool extendLine(Editor& ed, LineHandle h, int newLength);
// The character at col; a blank below column 1 or behind the end.
uint8_t lineChar(Editor& ed, LineHandle h, int col);
// Drop trailing blanks, never below one character.
void trimTrailingBlanks(Editor& ed, LineHandle h);
// Idle housekeeping: trimTrailingBlanks for every handle in turn, asking
// stop() before each one. True when every handle was done.
bool trimAllLines(Editor& ed, const std::function<bool()>& stop);

// ---- Handles
// A new line of length blanks (at least 1), links unset; NO_LINE when the
// handle limit (which keeps reservedLines back), the length limit or the
// heap forbids it. With the memory check off only a free handle and the
// length limit are required.
LineHandle allocLine(Editor& ed, int length);
// allocLine for a line that starts out holding text (at most
// MAX_LINE_LENGTH characters; empty text makes the single blank of an
// empty line): the same limits and checks, one store instead of two.
LineHandle allocLineHolding(Editor& ed, std::string_view text);
// The unchecked core of allocLine, for callers that counted free handles and
// memory themselves.
LineHandle takeLineHandle(Editor& ed, int length);
// Give the handle back; the caller has already unlinked it. Its storage
// stays with it as capacity, and it reads as length 0.
void freeLine(Editor& ed, LineHandle h);
int freeLineCount(const Editor& ed);
int32_t maxLineIndex(const Editor& ed);

// ---- Heap room
// Free heap bytes (as last reported) less HEAP_RESERVE_BYTES; may be negative.
int64_t heapRoom(const Editor& ed);
// Whether heapRoom is at least bytes, compacting the heap first if needed.
[[nodiscard]] bool ensureHeapRoom(Editor& ed, int64_t bytes);
// Idle housekeeping of a large store: compact when the garbage outgrows
// the text, so that resident memory follows the text rather than its
// history. True when it compacted.
bool compactLargeStore(Editor& ed);
// Whether the store was sized for large texts (the /L switch).
bool largeStore(const Editor& ed);

// ---- Memory check and the reserve for new windows
bool memoryCheckOn(const Editor& ed);
void setMemoryCheckOn(Editor& ed, bool on);
bool memoryCheckBypass(const Editor& ed);
void setMemoryCheckBypass(Editor& ed, bool on);
int32_t reservedLines(const Editor& ed);
// A new text took its first line from the reserve / a discarded text gives
// it back.
void useReservedLine(Editor& ed);
void returnReservedLine(Editor& ed);

// ---- Links and flags
LineHandle nextLine(const Editor& ed, LineHandle h);
LineHandle prevLine(const Editor& ed, LineHandle h);
int16_t lineLength(const Editor& ed, LineHandle h);
int16_t lineFlags(const Editor& ed, LineHandle h);
void setNextLine(Editor& ed, LineHandle value, LineHandle h);
void setPrevLine(Editor& ed, LineHandle value, LineHandle h);
// Changes with every setNextLine, setPrevLine and pool sizing; equal
// stamps mean no link changed in between.
uint64_t lineLinkStamp(const Editor& ed);
// Changes with every change to h's characters, length or flags (putLine
// and the other writes, the flag setters) and with pool sizing; never the
// same for two different states of one handle.
uint64_t lineContentStamp(const Editor& ed, LineHandle h);
void setLineFlags(Editor& ed, int16_t value, LineHandle h);
void orLineFlags(Editor& ed, int16_t bits, LineHandle h);
void andLineFlags(Editor& ed, int16_t bits, LineHandle h);

}  // namespace brim
