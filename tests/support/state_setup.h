// Setting a started editor up for a test through its own commands, as a
// user's keys would, rather than by writing its records: which window is
// current, a text's name, whether it counts as modified, and the typing
// modes of a window.
#pragma once

#include <string>

#include "core/editor.h"
#include "edit/typing.h"
#include "window/window_records.h"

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
  detail::setMode(ed, w, ed.window.insertMode[static_cast<size_t>(w)], on, toggleInsert);
}
inline void setIndentMode(Editor& ed, WindowSlot w, bool on) {
  detail::setMode(ed, w, ed.window.indentMode[static_cast<size_t>(w)], on, toggleIndent);
}
inline void setWrapMode(Editor& ed, WindowSlot w, bool on) {
  detail::setMode(ed, w, ed.window.wrapMode[static_cast<size_t>(w)], on, toggleWrap);
}

}  // namespace brim::test
