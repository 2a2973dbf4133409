// State owned by the window subsystem: one record per window slot, kept as
// parallel arrays indexed by slot, the ring that orders the open windows on
// the screen, and the free list of slots.
//
//   slots 0 .. maxWindowIndex            windows (free or open)
//   slots maxWindowIndex+1 .. +9         spare texts, never shown
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/shell_state.h"
#include "text/line_types.h"

namespace brim {

using WindowSlot = int16_t;
inline constexpr WindowSlot NO_WINDOW = -1;
inline constexpr int SPARE_SLOTS = 9;
inline constexpr const char* NONAME = "NONAME";

// How a text's lines end when it is written (lineEnds). The first file
// loaded into a text decides: LF alone when that file's first line ended
// with LF alone, CR LF otherwise; a text no file was loaded into yet is
// written with CR LF.
inline constexpr int16_t LINE_ENDS_UNDECIDED = 0;
inline constexpr int16_t LINE_ENDS_CRLF = 1;
inline constexpr int16_t LINE_ENDS_LF = 2;

struct WindowState {
  // ---- The record, one entry per slot
  std::vector<int16_t> topRow;      // screen row of the status line
  std::vector<int16_t> bottomRow;   // last screen row of the window
  std::vector<WindowSlot> ringNext; // next window on screen; for a free slot the next free one
  std::vector<WindowSlot> ringPrev;
  std::vector<std::string> fileName;
  std::vector<int16_t> textId;      // equal in every window showing the same text
  std::vector<LineHandle> topLine;  // line on text row 1
  std::vector<LineHandle> cursorLine;
  std::vector<int16_t> cursorRow;   // 1 .. textHeight
  std::vector<int16_t> cursorCol;   // 1 .. 256
  std::vector<int16_t> cursorLineNo;  // 0 until first counted
  // The line the last recount counted, its number and the text store's link
  // stamp then; while the stamp holds, the next recount starts from there.
  std::vector<LineHandle> countedLine;
  std::vector<int16_t> countedLineNo;
  std::vector<uint64_t> countedStamp;
  std::vector<int16_t> leftColumn;  // first text column shown
  std::vector<Flag> insertMode;
  std::vector<Flag> indentMode;
  std::vector<Flag> wrapMode;
  std::vector<int16_t> leftMargin;
  std::vector<int16_t> rightMargin;
  std::vector<Flag> modified;
  // LINE_ENDS_*; shared by the windows showing one text, like fileName.
  std::vector<int16_t> lineEnds;

  // ---- Globals
  WindowSlot currentWindow = 0;
  WindowSlot firstWindow = 0;
  WindowSlot freeWindowList = NO_WINDOW;
  int16_t nextTextId = 0;

  // Laying the windows out on a screen of another height: each window's
  // rows in the layout whose shares are kept (shareRows, by slot, and
  // their sum), and the rows the last new layout gave (laidOutRows, by
  // slot, with the windows in screen order then). A layout that differs
  // from the last one given was made by the user, and its rows become the
  // shares.
  std::vector<int16_t> shareRows;
  int shareTotal = 0;
  std::vector<int16_t> laidOutRows;
  std::vector<WindowSlot> laidOutRing;

  // The display composes every row here before writing it, and the
  // colours of a row that is only partly in the block here.
  std::string rowBuffer;
  std::string attrBuffer;
};

}  // namespace brim
