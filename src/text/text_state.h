// State owned by the text store: the far heap holding every line's
// characters and the line store's per-line bookkeeping. Other folders read
// and change it only through text/line_store.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/types.h"
#include "text/far_heap.h"

namespace brim {

inline constexpr int AVERAGE_LINE_BYTES = 40;
inline constexpr int32_t HEAP_RESERVE_BYTES = 4 * MAX_LINE_LENGTH;  // room for four maximal lines
inline constexpr int32_t MAX_LINE_INDEX_LIMIT = MAX_HANDLES - 1;
// A large store (the /L switch): its most lines, so that a line number
// still fits the status line.
inline constexpr int32_t MAX_LARGE_LINE_INDEX = 99'999'999;
inline constexpr size_t TRIM_LIST_LIMIT = 256;

// The pool of line handles. The arrays are indexed by handle. A classic
// store makes every handle 0 .. maxLineIndex at once; a large one makes
// them one by one as texts need them (the arrays' size is the handles made
// so far), so that its memory grows with the text.
struct LineStore {
  std::vector<LineHandle> nextLine;
  std::vector<LineHandle> prevLine;
  std::vector<int16_t> lineLength;  // always the length the heap holds
  std::vector<int16_t> lineFlags;   // LineFlag bits
  // Classic: entries usedLineCount .. maxLineIndex are the free handles;
  // the next one handed out sits at usedLineCount. Large: the handles freed
  // so far, the last freed on top; when it is empty the next handle is a
  // new one.
  std::vector<LineHandle> freeLineStack;
  // Handles whose text was written since the idle trim last saw them, so
  // that the trim visits those rather than the whole pool; untrimmed[h]
  // says whether h is written. The list names them while they are few;
  // past TRIM_LIST_LIMIT the marks alone tell (a whole file just loaded).
  std::vector<uint8_t> untrimmed;
  std::vector<LineHandle> untrimmedList;
  bool untrimmedOverflow = false;
  // Bumped by every change to a next or prev link, so that a line number
  // counted along the links can be known still to hold.
  uint64_t linkStamp = 0;
  // Counts changes to lines' characters, lengths and flags; lineStamp[h]
  // is the count at h's last change (its low 32 bits: a row is redrawn long
  // before one line could change four billion times), so that a row drawn
  // from a line can be known still to show it. Sized like untrimmed.
  uint64_t contentStamp = 0;
  std::vector<uint32_t> lineStamp;
  int32_t usedLineCount = 0;
  int32_t maxLineIndex = -1;
  // Handles kept back for the first line of every window not yet created.
  int32_t reservedLines = 0;
  Flag memoryCheckOn = TRUE_FLAG;
  Flag memoryCheckBypass = FALSE_FLAG;
  // Whole-line and part-line transfers go through these, so a line operation
  // allocates nothing of its own beyond the one string it returns.
  std::string lineBuffer = std::string(MAX_LINE_LENGTH, ' ');
  std::string partBuffer = std::string(MAX_LINE_LENGTH, ' ');
};

struct TextState {
  FarHeap heap;
  int16_t heapResult = HEAP_OK;  // result of the last heap operation
  uint32_t heapFreeBytes = 0;    // free count the last heap operation reported
  bool poolSized = false;        // maxLineIndex is fixed on the first sizing
  bool heapCreated = false;      // the region is taken once per run
  bool large = false;            // sized for large texts (the /L switch)
  // A line could not be made or lengthened for want of handles or heap
  // room (not for its length) since the messages last looked.
  bool storeFilled = false;
  LineStore lines;
};

}  // namespace brim
