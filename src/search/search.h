// Searching the current window's text: the find command, Ctrl-L, and the
// scanning operations that replace shares.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/types.h"

namespace brim {

struct Editor;

// The characters that may stand on either side of a whole-word match:
// 20h-24h, 26h-2Fh, 3Ah-40h, 5Bh-60h and 7Bh-7Dh.
inline constexpr std::string_view DELIMITERS = " !\"#$&'()*+,-./:;<=>?@[\\]^_`{|}";

// The answer to "<Options (G,B,U,W,N,M,no)>:" taken apart. Each letter
// counts wherever it stands, in either case; anything else is ignored.
struct SearchOptions {
  bool global = false;      // G: start at the start (with B: the end) of the text
  bool backward = false;    // B
  bool ignoreCase = false;  // U
  bool wholeWords = false;  // W
  bool blockOnly = false;   // M
  bool noAsking = false;    // N: replace without asking
  // The number read from the first digit on; 1 without a digit or when it
  // does not fit 16 bits; 0 searches nothing.
  int16_t count = 1;
};

SearchOptions decodeSearchOptions(const std::string& options);

// Where a scan stopped. line is NO_LINE when nothing was found; linesMoved
// counts the lines stepped over (negative going backward), so the cursor's
// line number can follow.
struct SearchHit {
  LineHandle line = NO_LINE;
  int column = 0;
  int linesMoved = 0;
};

// Commands: Ctrl-Q F and Ctrl-L.
void find(Editor& ed);
void repeatSearch(Editor& ed);
// Search again with the stored answers, moving the current window's cursor.
void runSearch(Editor& ed);

// The first match starting at or after (line, startCol), looking at the
// following lines from column 1. The pattern is given as typed; it is
// upper-cased here for ignoreCase. Polls the keyboard once per line and
// stops, finding nothing, when an abort is requested. With blockOnly only
// matches wholly inside the marked block count; the lines' inBlock flags
// must be up to date.
SearchHit findForward(Editor& ed, LineHandle line, int startCol, const std::string& pattern,
                      const SearchOptions& options);
// The last match ending at or before column lastCol of line, then on the
// lines before it; overlapping matches count.
SearchHit findBackward(Editor& ed, LineHandle line, int lastCol, const std::string& pattern,
                       const SearchOptions& options);
// The column of the first match at or after startCol in the line padded
// with blanks to 255 characters, 0 for none (or an empty pattern). The
// pattern must already be upper-cased when ignoreCase is set.
int findInLine(Editor& ed, int startCol, LineHandle line, std::string_view pattern, bool ignoreCase, bool wholeWords);

}  // namespace brim
