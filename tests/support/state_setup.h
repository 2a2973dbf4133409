// Setting a started editor up for a test through its own commands, as a
// user's keys would, rather than by writing its records: which window is
// current, a text's name, whether it counts as modified, a window's typing
// modes and margins, the tab width, the markers, and the block's kind and
// ends.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "block/block_marking.h"
#include "core/editor.h"
#include "edit/markers.h"
#include "edit/settings.h"
#include "edit/typing.h"
#include "support/harness.h"
#include "window/window_records.h"
#include "window/window_view.h"

namespace brim::test {

// Window w becomes the current one, as the window commands make it.
inline void makeCurrent(Editor& ed, WindowSlot w) { selectWindow(ed, w); }

// Window w's text takes this name (NONAME for none), as a file command
// names it; the current window stays as it was.
inline void nameText(Editor& ed, WindowSlot w, const std::string& name) {
  const WindowSlot was = ed.window.currentWindow;
  if (w != was) selectWindow(ed, w);
  setWindowFileName(ed, name);
  if (w != was) selectWindow(ed, was);
}

// Window w's text counts as unmodified, as after a save.
inline void markUnmodified(Editor& ed, WindowSlot w) { clearModified(ed, w); }

namespace detail {
// Run the toggle with w current when its mode differs from on.
inline void setMode(Editor& ed, WindowSlot w, Flag current, bool on, void (*toggle)(Editor&)) {
  if ((current != FALSE_FLAG) == on) return;
  const WindowSlot was = ed.window.currentWindow;
  if (w != was) selectWindow(ed, w);
  toggle(ed);
  if (w != was) selectWindow(ed, was);
}
}  // namespace detail

// Window w's typing modes, switched as the toggle commands switch them.
inline void setInsertMode(Editor& ed, WindowSlot w, bool on) {
  detail::setMode(ed, w, ed.window.insertMode[w], on, toggleInsert);
}
inline void setIndentMode(Editor& ed, WindowSlot w, bool on) {
  detail::setMode(ed, w, ed.window.indentMode[w], on, toggleIndent);
}
inline void setWrapMode(Editor& ed, WindowSlot w, bool on) {
  detail::setMode(ed, w, ed.window.wrapMode[w], on, toggleWrap);
}

// The block's kind (neither flag: a stream block), stepped to with the
// block-mode command as a user steps through stream, line and column.
inline void setBlockKind(Editor& ed, bool line, bool column) {
  const auto reached = [&] {
    return (ed.block.blockLineMode != FALSE_FLAG) == line && (ed.block.blockColumnMode != FALSE_FLAG) == column;
  };
  for (int step = 0; step < 3 && !reached(); ++step) cycleBlockMode(ed);
  if (!reached()) ADD_FAILURE() << "the block-mode command never reached that kind";
}

namespace detail {
// Run command with the cursor of window w (made current) on line at col,
// then put the cursor's line and column and the current window back.
// Outside the main loop no command puts the cursor on a given line and
// column without moving the view, so this is the one place that sets
// them itself.
template <typename Command>
void withCursorAt(Editor& ed, WindowSlot w, LineHandle line, int col, Command command) {
  WindowState& ws = ed.window;
  const WindowSlot was = ws.currentWindow;
  if (w != was) selectWindow(ed, w);
  const LineHandle oldLine = ws.cursorLine[w];
  const int16_t oldCol = ws.cursorCol[w];
  setCursor(ed, w, line, col);
  command();
  setCursor(ed, w, oldLine, oldCol);
  if (w != was) selectWindow(ed, was);
}
}  // namespace detail

// Mark the block from column beginCol of line begin to column endCol of
// line end (the end column outside it) in window w's text with the block
// commands, the cursor at each end in turn.
inline void markBlockAt(Editor& ed, WindowSlot w, LineHandle begin, int beginCol, LineHandle end, int endCol) {
  detail::withCursorAt(ed, w, begin, beginCol, [&] { markBlockBegin(ed); });
  detail::withCursorAt(ed, w, end, endCol, [&] { markBlockEnd(ed); });
}
inline void markBlockAt(Editor& ed, LineHandle begin, int beginCol, LineHandle end, int endCol) {
  markBlockAt(ed, ed.window.currentWindow, begin, beginCol, end, endCol);
}

// Marker n (1 to 9) on line, set with the marker command.
inline void setMarkerAt(Editor& ed, int n, LineHandle line) {
  detail::withCursorAt(ed, ed.window.currentWindow, line, 1, [&] { setMarker(ed, n); });
}

namespace detail {
// Run a setting command with its answer typed ahead, w current meanwhile.
inline void answerSetting(HeadlessEditor& h, WindowSlot w, void (*command)(Editor&), int answer) {
  Editor& ed = *h.ed;
  const WindowSlot was = ed.window.currentWindow;
  if (w != was) selectWindow(ed, w);
  h.keys(std::to_string(answer) + "<Enter>");
  command(ed);
  if (w != was) selectWindow(ed, was);
}
}  // namespace detail

// Window w's margins, set with the margin commands (Ctrl-O L, Ctrl-O R):
// the left one goes to 1 first, so each answer is one the command takes.
// Waiting for the answers redraws, which brings the cursor into view: set
// a window's view after its margins.
inline void setMargins(HeadlessEditor& h, WindowSlot w, int left, int right) {
  detail::answerSetting(h, w, setLeftMargin, 1);
  detail::answerSetting(h, w, setRightMargin, right);
  detail::answerSetting(h, w, setLeftMargin, left);
  if (h.ed->window.leftMargin[w] != left || h.ed->window.rightMargin[w] != right)
    ADD_FAILURE() << "the margin commands refused " << left << " and " << right;
}
inline void setRightMargin(HeadlessEditor& h, WindowSlot w, int right) {
  setMargins(h, w, h.ed->window.leftMargin[w], right);
}
inline void setLeftMargin(HeadlessEditor& h, WindowSlot w, int left) {
  setMargins(h, w, left, h.ed->window.rightMargin[w]);
}

// The tab width, set with its command (Ctrl-O T).
inline void setTabWidth(HeadlessEditor& h, int width) {
  detail::answerSetting(h, h.ed->window.currentWindow, brim::setTabWidth, width);
  if (h.ed->edit.tabWidth != width) ADD_FAILURE() << "the tab width command refused " << width;
}

}  // namespace brim::test
