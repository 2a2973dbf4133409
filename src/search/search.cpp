// Matching works on a line padded with blanks to 255 characters, so a
// pattern that ends in blanks also matches at the end of a line. Scans poll
// the keyboard once per line, which is what lets the abort key stop a
// search through a long text.
#include "search/search.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "core/control.h"
#include "core/editor.h"
#include "core/msg.h"
#include "edit/cursor_movement.h"
#include "platform/char_case.h"
#include "platform/cp437.h"
#include "prompt/messages.h"
#include "prompt/number_reader.h"
#include "prompt/prompt_line.h"
#include "screen/key_queue.h"
#include "search/replace.h"
#include "search/search_run.h"
#include "text/line_store.h"
#include "window/display.h"
#include "window/window_view.h"

namespace brim {
namespace {

constexpr char BLANK = ' ';

// upperCaseChar as a table: it runs over every character of every line a
// case-blind search looks at.
constexpr std::array<uint8_t, 256> UPPER_TABLE = [] {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) t[static_cast<size_t>(c)] = upperCaseChar(static_cast<uint8_t>(c));
  return t;
}();

constexpr std::array<bool, 256> DELIMITER_TABLE = [] {
  std::array<bool, 256> t{};
  for (char c : DELIMITERS) t[static_cast<uint8_t>(c)] = true;
  return t;
}();

// The characters before column 1 and behind column 255 are blanks, as the
// line store reads them.
bool delimiterAt(const std::string& padded, int col) {
  if (col < 1 || col > MAX_LINE_LENGTH) return DELIMITER_TABLE[static_cast<uint8_t>(BLANK)];
  return DELIMITER_TABLE[static_cast<uint8_t>(padded[static_cast<size_t>(col - 1)])];
}

// The line's text with blanks behind it up to column `upTo`, upper-cased
// on request. The buffer is always 255 characters long; what lies past
// `upTo` is left from earlier lines and must not be read.
const std::string& paddedLine(Editor& ed, LineHandle line, bool upper, int upTo) {
  std::string& buf = ed.search.lineBuffer;
  buf.resize(static_cast<size_t>(MAX_LINE_LENGTH), BLANK);
  const int len = lineLength(ed, line);
  getLinePart(ed, buf, line, 1, 1, len);
  if (upTo > len) std::fill(buf.begin() + len, buf.begin() + upTo, BLANK);
  if (upper) {
    for (int i = 0; i < len; ++i)
      buf[static_cast<size_t>(i)] = static_cast<char>(UPPER_TABLE[static_cast<uint8_t>(buf[static_cast<size_t>(i)])]);
  }
  return buf;
}

bool carriesInBlock(const Editor& ed, LineHandle line) { return (lineFlags(ed, line) & LineFlag::inBlock) != 0; }

bool isStreamBlock(const BlockMark& b) { return !b.blockLineMode && !b.blockColumnMode; }

// Whether the block's begin / end column limits matches on this line.
bool beginColumnApplies(const BlockMark& b, LineHandle line) {
  return b.blockColumnMode || (isStreamBlock(b) && line == b.blockBeginLine);
}
bool endColumnApplies(const BlockMark& b, LineHandle line) {
  return b.blockColumnMode || (isStreamBlock(b) && line == b.blockEndLine);
}

// The keyboard poll of every scanned line; true when the scan must stop.
bool scanInterrupted(Editor& ed) {
  static_cast<void>(keyAvailable(ed));
  return abortRequested(ed);
}

// The search runs over the inBlock flags, so they must be right before it
// starts, whatever the idle work has managed so far. The walk also ends at
// the end of the text, so ends out of order cannot run it off the list.
void markBlockLinesNow(Editor& ed) {
  const BlockMark& b = ed.block;
  for (LineHandle h = b.blockBeginLine; h != NO_LINE; h = nextLine(ed, h)) {
    orLineFlags(ed, LineFlag::inBlock, h);
    if (h == b.blockEndLine) break;
  }
}

}  // namespace

SearchOptions decodeSearchOptions(const std::string& options) {
  SearchOptions o;
  for (char c : options) {
    switch (upperCaseChar(static_cast<uint8_t>(c))) {
      case 'G': o.global = true; break;
      case 'B': o.backward = true; break;
      case 'U': o.ignoreCase = true; break;
      case 'W': o.wholeWords = true; break;
      case 'M': o.blockOnly = true; break;
      case 'N': o.noAsking = true; break;
      default: break;
    }
  }
  const size_t digit = options.find_first_of("0123456789");
  if (digit != std::string::npos) o.count = readNumber(options.substr(digit), 1);
  return o;
}

int findInLine(Editor& ed, int startCol, LineHandle line, std::string_view pattern, bool ignoreCase, bool wholeWords) {
  if (pattern.empty() || startCol > MAX_LINE_LENGTH) return 0;
  const int len = static_cast<int>(pattern.size());
  // Only the pattern's trailing blanks can match the padding behind the
  // line's text, so the scan stops where its last other character would
  // have to lie past the text; the whole-word test looks one further.
  int reach = MAX_LINE_LENGTH;
  const size_t lastOther = pattern.find_last_not_of(BLANK);
  if (lastOther != std::string_view::npos)
    reach = std::min(reach, lineLength(ed, line) + len - 1 - static_cast<int>(lastOther));
  const std::string& text = paddedLine(ed, line, ignoreCase, std::min(reach + 1, MAX_LINE_LENGTH));
  const std::string_view scanned(text.data(), static_cast<size_t>(reach));
  size_t from = static_cast<size_t>(std::max(startCol, 1) - 1);
  for (;;) {
    const size_t at = scanned.find(pattern, from);
    if (at == std::string::npos) return 0;
    const int f = static_cast<int>(at) + 1;
    if (!wholeWords || (delimiterAt(text, f - 1) && delimiterAt(text, f + len))) return f;
    // Every later start column up to f finds this same match again, so the
    // next candidate starts right behind it.
    from = at + 1;
  }
}

SearchHit findForward(Editor& ed, LineHandle line, int startCol, const std::string& pattern,
                      const SearchOptions& options) {
  const std::string pat = options.ignoreCase ? upperCase(pattern) : pattern;
  const int len = static_cast<int>(pat.size());
  const BlockMark& b = ed.block;
  SearchHit hit;
  int col = startCol;
  while (line != NO_LINE && !scanInterrupted(ed)) {
    if (!options.blockOnly || carriesInBlock(ed, line)) {
      int limit = MAX_LINE_LENGTH;
      if (options.blockOnly && endColumnApplies(b, line)) limit = b.blockEndCol - 1;
      if (options.blockOnly && beginColumnApplies(b, line) && b.blockBeginCol > col) col = b.blockBeginCol;
      const int f = findInLine(ed, col, line, pat, options.ignoreCase, options.wholeWords);
      if (f > 0 && f + len - 1 <= limit) {
        hit.line = line;
        hit.column = f;
        return hit;
      }
    }
    ++hit.linesMoved;
    if (options.blockOnly && line == b.blockEndLine) break;
    line = nextLine(ed, line);
    col = 1;
  }
  hit.line = NO_LINE;
  return hit;
}

SearchHit findBackward(Editor& ed, LineHandle line, int lastCol, const std::string& pattern,
                       const SearchOptions& options) {
  const std::string pat = options.ignoreCase ? upperCase(pattern) : pattern;
  const int len = static_cast<int>(pat.size());
  const BlockMark& b = ed.block;
  SearchHit hit;
  while (line != NO_LINE && !scanInterrupted(ed)) {
    if (!options.blockOnly || carriesInBlock(ed, line)) {
      int from = 1;
      if (options.blockOnly && beginColumnApplies(b, line)) from = b.blockBeginCol;
      if (options.blockOnly && endColumnApplies(b, line) && b.blockEndCol <= lastCol) lastCol = b.blockEndCol - 1;
      int last = 0;
      for (int f = findInLine(ed, from, line, pat, options.ignoreCase, options.wholeWords);
           f > 0 && f + len - 1 <= lastCol;
           f = findInLine(ed, f + 1, line, pat, options.ignoreCase, options.wholeWords)) {
        last = f;
      }
      if (last > 0) {
        hit.line = line;
        hit.column = last;
        return hit;
      }
    }
    --hit.linesMoved;
    if (options.blockOnly && line == b.blockBeginLine) break;
    line = prevLine(ed, line);
    lastCol = MAX_LINE_LENGTH;
  }
  hit.line = NO_LINE;
  return hit;
}

bool askSearchQuestion(Editor& ed, const char* question, std::string& answer) {
  clearPrompt(ed);
  writePrompt(ed, question);
  editAnswer(ed, answer);
  return !abortRequested(ed);
}

bool prepareSearchRun(Editor& ed, const SearchOptions& options) {
  if (options.global) {
    if (options.backward) {
      textEnd(ed);
    } else {
      textStart(ed);
    }
  }
  if (!options.blockOnly) return true;
  const BlockMark& b = ed.block;
  // A shown block always has both ends; one without them counts as none.
  if (b.blockHidden || b.blockBeginLine == NO_LINE || b.blockEndLine == NO_LINE) {
    showMessage(ed, Msg::NoBlock);
    return false;
  }
  if (b.blockTextId != ed.window.textId[ed.window.currentWindow]) {
    showMessage(ed, Msg::BlockInOtherText);
    return false;
  }
  markBlockLinesNow(ed);
  return true;
}

void runSearch(Editor& ed) {
  SearchState& s = ed.search;
  if (s.lastSearchText.empty()) return;
  s.lastWasReplace = FALSE_FLAG;
  static_cast<void>(updateDisplay(ed));
  const SearchOptions options = decodeSearchOptions(s.lastOptions);
  clearPrompt(ed);
  writePrompt(ed, " [Searching]");
  if (!prepareSearchRun(ed, options)) return;

  const WindowState& ws = ed.window;
  const WindowSlot cw = ws.currentWindow;
  // Typed letters are code page bytes; a text of UTF-8 bytes holds them as
  // their UTF-8 bytes.
  const std::string pattern = ws.encoding[cw] == TEXT_UTF8_BYTES ? cp437ToUtf8(s.lastSearchText) : s.lastSearchText;
  const int len = static_cast<int>(pattern.size());
  for (int i = 0; i < options.count; ++i) {
    const SearchHit hit = options.backward ? findBackward(ed, ws.cursorLine[cw], ws.cursorCol[cw] - 1, pattern, options)
                                           : findForward(ed, ws.cursorLine[cw], ws.cursorCol[cw], pattern, options);
    if (abortRequested(ed)) break;
    if (hit.line == NO_LINE) {
      // Earlier matches of the count moved the cursor: show the message
      // over a view that holds it.
      if (i > 0) bringCursorIntoView(ed);
      showMessage(ed, Msg::NotFound);
      break;
    }
    setCursorLine(ed, cw, hit.line, ws.cursorLineNo[cw] + hit.linesMoved);
    // Forward the cursor goes behind the match, ready for the next one;
    // backward onto it, so the next one must end before it.
    setCursorColumn(ed, cw, std::max(1, options.backward ? hit.column : hit.column + len));
  }
  clearPrompt(ed);
  bringCursorIntoView(ed);
}

void find(Editor& ed) {
  SearchState& s = ed.search;
  std::string text = s.lastSearchText;
  if (!askSearchQuestion(ed, SEARCH_FOR_QUESTION, text) || text.empty()) return;
  std::string options = s.lastOptions;
  if (!askSearchQuestion(ed, OPTIONS_QUESTION, options)) return;
  s.lastOptions = upperCase(options);
  s.lastSearchText = text;
  runSearch(ed);
}

void repeatSearch(Editor& ed) {
  if (ed.search.lastWasReplace) {
    runReplace(ed);
  } else {
    runSearch(ed);
  }
}

}  // namespace brim
