// Each occurrence is replaced in place on its line: the line grows first
// when the replacement is longer, then the rest of the line moves to its
// new place (copySpan carries cursors and block ends along), then the
// replacement is written. Replacements are not kept for undo.
#include "search/replace.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "core/control.h"
#include "core/editor.h"
#include "core/msg.h"
#include "edit/cursor_movement.h"
#include "platform/char_case.h"
#include "platform/cp437.h"
#include "prompt/messages.h"
#include "prompt/prompt_line.h"
#include "screen/key_queue.h"
#include "search/search.h"
#include "search/search_run.h"
#include "text/line_ops.h"
#include "text/line_store.h"
#include "window/window_records.h"
#include "window/window_view.h"

namespace brim {
namespace {

constexpr const char* REPLACE_WITH_QUESTION = "<Replace with>:";
constexpr const char* CONFIRM_QUESTION = "<Replace?>:";
constexpr int BEHIND_LAST_COLUMN = MAX_LINE_LENGTH + 1;

// Replace the occurrence of patternLength characters at the current
// window's cursor. False, with the line as it was, when the line cannot
// hold the result.
bool replaceAtCursor(Editor& ed, int patternLength, const std::string& replacement) {
  const WindowState& ws = ed.window;
  const WindowSlot w = ws.currentWindow;
  const LineHandle line = ws.cursorLine[w];
  const int c = ws.cursorCol[w];
  const int p = patternLength;
  const int r = static_cast<int>(replacement.size());

  markModified(ed, ws.currentWindow);
  trimTrailingBlanks(ed, line);
  const int stored = lineLength(ed, line);
  // A match that ran into the blanks behind the text leaves the columns
  // before it and the replacement; one within the text changes the line's
  // length by the difference.
  const int need = stored - c + 1 >= p ? stored - p + r : c - 1 + r;
  if (!extendLine(ed, line, need)) return false;
  copySpan(ed, line, line, c + p, c + r, MAX_LINE_LENGTH, false);
  if (r > 0) putLinePart(ed, replacement, line, 1, c, r);
  return true;
}

// Yes unless the answer starts with anything but Y or y.
bool confirmReplacement(Editor& ed) {
  clearPrompt(ed);
  writePrompt(ed, CONFIRM_QUESTION);
  // The user must see the match, so the cursor stays in the text.
  setKeepCursorInText(ed, true);
  std::string answer = "Y";
  editAnswer(ed, answer);
  return !abortRequested(ed) && !answer.empty() && upperCaseChar(static_cast<uint8_t>(answer[0])) == 'Y';
}

void showStatus(Editor& ed, const char* status) {
  clearPrompt(ed);
  writePrompt(ed, status);
}

}  // namespace

void findReplace(Editor& ed) {
  SearchState& s = ed.search;
  std::string text = s.lastSearchText;
  if (!askSearchQuestion(ed, SEARCH_FOR_QUESTION, text) || text.empty()) return;
  std::string replacement = s.lastReplaceText;
  if (!askSearchQuestion(ed, REPLACE_WITH_QUESTION, replacement)) return;
  std::string options = s.lastOptions;
  if (!askSearchQuestion(ed, OPTIONS_QUESTION, options)) return;
  s.lastOptions = upperCase(options);
  s.lastSearchText = text;
  s.lastReplaceText = replacement;
  runReplace(ed);
}

void runReplace(Editor& ed) {
  SearchState& s = ed.search;
  if (s.lastSearchText.empty()) return;
  s.lastWasReplace = TRUE_FLAG;
  const SearchOptions options = decodeSearchOptions(s.lastOptions);
  if (!prepareSearchRun(ed, options)) return;

  const WindowState& ws = ed.window;
  const WindowSlot cw = ws.currentWindow;
  // Typed text is code page bytes; a text of UTF-8 bytes holds it as UTF-8.
  const bool utf8Bytes = ws.encoding[cw] == TEXT_UTF8_BYTES;
  const std::string pattern = utf8Bytes ? cp437ToUtf8(s.lastSearchText) : s.lastSearchText;
  const std::string replacement = utf8Bytes ? cp437ToUtf8(s.lastReplaceText) : s.lastReplaceText;
  const int p = static_cast<int>(pattern.size());
  const int r = static_cast<int>(replacement.size());
  const char* status = options.noAsking ? "[Replacing]" : "[Searching]";
  int made = 0;

  for (int k = 1; k <= options.count || options.global; ++k) {
    if (k == 1 || !options.noAsking) showStatus(ed, status);
    const SearchHit hit = options.backward ? findBackward(ed, ws.cursorLine[cw], ws.cursorCol[cw] - 1, pattern, options)
                                           : findForward(ed, ws.cursorLine[cw], ws.cursorCol[cw], pattern, options);
    if (abortRequested(ed)) break;
    if (hit.line == NO_LINE) {
      // With G, running out of matches is how the run ends.
      if (!options.global) showMessage(ed, Msg::NotFound);
      break;
    }
    // A blank pattern also matches in the blanks behind a line's text, and
    // would go on matching there after every replacement: an empty one
    // would be found again at the same column for ever, any other would
    // fill the line up. Such an occurrence is taken once, right behind the
    // text in either direction (a backward search meets the padding's far
    // end first), and the run goes on outside that stretch; deleting it
    // would change nothing.
    const int textLength = trimmedLength(ed, hit.line);
    const bool behindText = hit.column > textLength;
    setCursorLine(ed, cw, hit.line, ws.cursorLineNo[cw] + hit.linesMoved);
    setCursorColumn(ed, cw, behindText ? textLength + 1 : hit.column);
    bringCursorIntoView(ed);
    requestCursorPlacing(ed);

    bool replace = true;
    if (options.noAsking) {
      showStatus(ed, status);
      writePrompt(ed, " " + std::to_string(k));
    } else {
      replace = confirmReplacement(ed);
      if (abortRequested(ed)) break;
    }

    if (replace && !(behindText && r == 0)) {
      if (!replaceAtCursor(ed, p, replacement)) {
        showMessage(ed, Msg::LineCannotGrow);
        if (!options.backward) setCursorColumn(ed, cw, ws.cursorCol[cw] + p);
        break;
      }
      ++made;
      // Forward the cursor goes behind the replacement, so a replacement
      // that holds the search text is never found again; backward it stays
      // on it, and the next match must end before it.
      if (!options.backward) setCursorColumn(ed, cw, ws.cursorCol[cw] + r);
    } else if (!options.backward) {
      setCursorColumn(ed, cw, ws.cursorCol[cw] + p);
    }
    if (behindText) {
      setCursorColumn(ed, cw, options.backward ? std::max(1, textLength + 1) : BEHIND_LAST_COLUMN);
    }
  }

  if (options.global || options.count > 1) {
    clearPrompt(ed);
    writePrompt(ed, "Replacements made: " + std::to_string(made));
    keepPromptAfterCommand(ed);
  }
  bringCursorIntoView(ed);
  // Keys typed while the run went on were meant for it, not for the text.
  flushKeyQueue(ed);
}

}  // namespace brim
