// State owned by the window subsystem: one record per window slot, kept as
// parallel arrays indexed by slot, the ring that orders the open windows on
// the screen, and the free list of slots.
//
//   slots 0 .. maxWindowIndex            windows (free or open)
//   slots maxWindowIndex+1 .. +9         spare texts, never shown
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/types.h"
#include "platform/dos_files.h"

namespace brim {

inline constexpr int SPARE_SLOTS = 9;
inline constexpr const char* NONAME = "NONAME";

// How a text's characters are kept (encoding). A file's bytes decide when
// it is loaded into a new text; a text without a file follows the locale.
//   TEXT_BYTES       every byte stored as read, shown in code page 437
//   TEXT_UTF8_BYTES  the same, for a valid UTF-8 file the code page cannot
//                    show: typed characters go in as their UTF-8 bytes
//   TEXT_UTF8        a UTF-8 file whose characters the code page holds:
//                    one code page byte per character, written as UTF-8
inline constexpr int16_t TEXT_BYTES = 0;
inline constexpr int16_t TEXT_UTF8_BYTES = 1;
inline constexpr int16_t TEXT_UTF8 = 2;

// The host file a text's name stands for, as it was when the text was
// loaded from it or last saved to it. Saves go to that exact file, whatever
// was created or removed beside it since; a change of its state means
// someone else wrote or replaced it. An empty path: no file known.
struct FileIdentity {
  std::string hostPath;
  HostFileState state;
};

struct WindowState {
  // ---- The record, one entry per slot
  std::vector<int16_t> topRow;       // screen row of the status line
  std::vector<int16_t> bottomRow;    // last screen row of the window
  std::vector<WindowSlot> ringNext;  // next window on screen; for a free slot the next free one
  std::vector<WindowSlot> ringPrev;
  std::vector<std::string> fileName;
  std::vector<int16_t> textId;      // equal in every window showing the same text
  std::vector<LineHandle> topLine;  // line on text row 1
  std::vector<LineHandle> cursorLine;
  std::vector<int16_t> cursorRow;     // 1 .. textHeight
  std::vector<int16_t> cursorCol;     // 1 .. 256
  std::vector<int32_t> cursorLineNo;  // 0 until first counted
  // The line the last recount counted, its number and the text store's link
  // stamp then; while the stamp holds, the next recount starts from there.
  std::vector<LineHandle> countedLine;
  std::vector<int32_t> countedLineNo;
  std::vector<uint64_t> countedStamp;
  std::vector<int16_t> leftColumn;  // first text column shown
  std::vector<Flag> insertMode;
  std::vector<Flag> indentMode;
  std::vector<Flag> wrapMode;
  std::vector<int16_t> leftMargin;
  std::vector<int16_t> rightMargin;
  std::vector<Flag> modified;
  // Shared by the windows showing one text, like fileName.
  std::vector<FileIdentity> fileIdentity;
  // TEXT_*; shared by the windows showing one text, like fileName.
  std::vector<int16_t> encoding;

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
  // Window names as the host spells them, for the status lines.
  std::map<std::string, std::string> hostSpellings;
};

// Rows of text window w shows.
inline int textHeight(const WindowState& ws, WindowSlot w) {
  return ws.bottomRow[static_cast<size_t>(w)] - ws.topRow[static_cast<size_t>(w)];
}

}  // namespace brim
