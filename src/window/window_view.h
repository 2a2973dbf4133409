// A window's cursor and view as the commands above window/ see them: the
// setters they move a cursor with, a view kept aside and put back, and the
// walks over the ring of open windows. window/ is the only writer of a
// window record; these are its doors.
#pragma once

#include "core/editor.h"
#include "core/types.h"
#include "window/window_state.h"

namespace brim {

// Where a window's cursor is and which line its view starts at, to be put
// back after an operation carried the cursor away.
struct WindowView {
  LineHandle top = NO_LINE;
  LineHandle line = NO_LINE;
  int16_t row = 1;
  int16_t col = 1;
};

[[nodiscard]] WindowView captureView(const Editor& ed, WindowSlot w);
void restoreView(Editor& ed, WindowSlot w, const WindowView& view);

// The cursor at a text position; the rows are settled by the next
// resyncViews.
void setCursor(Editor& ed, WindowSlot w, LineHandle line, int col);
void setCursorColumn(Editor& ed, WindowSlot w, int col);
// The cursor onto line, which the caller knows to be line number `number`
// of its text; the column stays.
void setCursorLine(Editor& ed, WindowSlot w, LineHandle line, int number);
// The number the cursor line counts as, where the caller knows it.
void setCursorLineNumber(Editor& ed, WindowSlot w, int number);
// The cursor onto the line below (above) it, the view scrolling by one line
// when the cursor was on its last (first) row.
void stepCursorDown(Editor& ed, WindowSlot w, LineHandle below);
void stepCursorUp(Editor& ed, WindowSlot w, LineHandle above);
// The view starts at line, the cursor on its first row.
void startViewAt(Editor& ed, WindowSlot w, LineHandle line);
// The cursor line gave way to replacement: the cursor goes to it, and the
// view starts there when it started at the line replaced (or, with
// viewStartedThere given, when the caller found it did before the change).
void replaceCursorLine(Editor& ed, WindowSlot w, LineHandle replacement);
void replaceCursorLine(Editor& ed, WindowSlot w, LineHandle replacement, bool viewStartedThere);
void setLeftColumn(Editor& ed, WindowSlot w, int col);
void setInsertMode(Editor& ed, WindowSlot w, bool on);
void setIndentMode(Editor& ed, WindowSlot w, bool on);
void setWrapMode(Editor& ed, WindowSlot w, bool on);
void setMargins(Editor& ed, WindowSlot w, int left, int right);

// Every open window once, the current one first, in ring order; fn may
// change a window's record through the setters above but not the ring.
template <typename Fn>
void forEachWindow(const Editor& ed, Fn&& fn) {
  const WindowState& ws = ed.window;
  const WindowSlot start = ws.currentWindow;
  WindowSlot w = start;
  do {
    fn(w);
    w = ws.ringNext[w];
  } while (w != start);
}

// The same over the windows showing text textId.
template <typename Fn>
void forEachWindowOn(const Editor& ed, int16_t textId, Fn&& fn) {
  forEachWindow(ed, [&](WindowSlot w) {
    if (ed.window.textId[w] == textId) fn(w);
  });
}

// The first open window, from the current one on in ring order, for which
// found(w) holds; NO_WINDOW when none does.
template <typename Pred>
[[nodiscard]] WindowSlot findWindow(const Editor& ed, Pred&& found) {
  const WindowState& ws = ed.window;
  const WindowSlot start = ws.currentWindow;
  WindowSlot w = start;
  do {
    if (found(w)) return w;
    w = ws.ringNext[w];
  } while (w != start);
  return NO_WINDOW;
}

}  // namespace brim
