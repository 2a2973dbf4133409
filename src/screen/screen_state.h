// State owned by the screen subsystem: the display values chosen at
// start-up, the shadow screen, the key queue and the cursor last placed.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/dos_files.h"

namespace brim {

inline constexpr int KEY_QUEUE_SIZE = 512;
inline constexpr uint8_t NO_KEY = 0xFF;
inline constexpr uint8_t ABORT_KEY = 0x15;  // Ctrl-U

// The smallest screen the whole-terminal mode lays out: the prompt line
// and one window of a status line and two text rows, 80 columns wide.
inline constexpr int WHOLE_MIN_ROWS = 4;
inline constexpr int WHOLE_MIN_COLUMNS = 80;

struct DisplayValues {
  uint8_t videoMode = 3;
  uint16_t videoSegment = 0xB800;
  int16_t waitRetrace = 0;
  uint8_t cursorStartLine = 6;
  uint8_t cursorEndLine = 7;
  int16_t screenRows = 25;
  int16_t screenColumns = 80;
  int16_t lastColumn = 79;
  int16_t promptRow = 1;
  uint8_t normalAttr = 0x0E;
  uint8_t blockAttr = 0x1E;
  uint8_t activeStatusAttr = 0x3F;
  uint8_t statusAttr = 0x30;
  uint8_t promptAttr = 0x0F;
};

// Shadow of every cell on screen, row after row, and the per-cell attribute
// pattern used for rows written with attribute 0.
// A row's drawer describes everything the row was made from in these
// words, losslessly; all zero means nothing is known.
using ScreenRowTag = std::array<uint64_t, 4>;

struct ScreenImage {
  std::string screenChars;
  std::string screenAttrs;
  std::string attrRow;
  // Per row, what it was last drawn from; cleared by any other write,
  // moved with the rows by a scroll.
  std::vector<ScreenRowTag> rowTags;
};

// Circular buffer between the keyboard and the commands. Empty when the two
// indices are equal; full when one more byte would make them equal.
// A paste waits in the queue as an extended key (00h, SCAN_PASTE); its text
// waits beside the queue, with the place of that 00h.
struct QueuedPaste {
  int index = 0;
  std::string text;
};

struct KeyQueue {
  std::array<uint8_t, KEY_QUEUE_SIZE> buffer{};
  int readIndex = 0;
  int writeIndex = 0;
  std::string abortSequence = std::string("\x15\x00", 2);
  std::deque<QueuedPaste> pastes;  // oldest first
  // The characters of queued SCAN_UNICODE_CHARACTER keys, oldest first; the
  // one whose scan code was read last; whether the next byte is a scan code.
  std::deque<char32_t> unicodeCharacters;
  char32_t lastUnicodeCharacter = 0;
  bool scanCodeNext = false;
};

struct CursorState {
  int row = 1;
  int col = 1;
  int visible = -1;
};

// In the whole-terminal mode: the display size last looked at, and whether
// it could not be used (the screen then stays as it was and says so).
struct DisplayWatch {
  int seenRows = 0;
  int seenColumns = 0;
  bool unusable = false;
  bool noticeShown = false;  // the prompt line tells that the size is kept
};

struct ScreenState {
  DisplayValues display;
  int16_t screenWriteMode = 0;  // 0: changed rows only, 2: every row
  ScreenImage image;
  KeyQueue keys;
  CursorState cursor;
  FindRecord searchArea;  // the editor's own directory-search record
  DisplayWatch watch;
};

}  // namespace brim
