/*
 * A marker is one line handle in an array the whole editor shares, without a column or window, so
 * a jump has to search the open windows' texts for that line.
 */
#include "edit/markers.h"

#include "core/editor.h"
#include "core/msg.h"
#include "edit/cursor_movement.h"
#include "edit/goto.h"
#include "prompt/messages.h"

namespace brim {
namespace {

bool isMarkerNumber(int n) { return n >= 1 && n <= MARKER_COUNT; }

}  // namespace

void setMarker(Editor& ed, int n) {
  if (!isMarkerNumber(n)) {
    showMessage(ed, Msg::BadMarkerNumber);
    return;
  }
  const WindowState& ws = ed.window;
  // The range check has to come first: marker 1 is slot 0 and n = 0 would index before the array.
  ed.edit.markers[static_cast<size_t>(n - 1)] = ws.cursorLine[ws.currentWindow];
}

void setMarkerPrompt(Editor& ed) {
  int n = 0;
  if (askNumber(ed, "<Set marker><Marker number>:", n)) setMarker(ed, n);
}

void jumpToMarker(Editor& ed, int n) {
  if (!isMarkerNumber(n)) {
    showMessage(ed, Msg::BadMarkerNumber);
    return;
  }
  const LineHandle marked = ed.edit.markers[static_cast<size_t>(n - 1)];
  if (marked == NO_LINE) {
    showMessage(ed, Msg::MarkerNotSet);
    return;
  }
  if (!moveCursorToLineInAnyWindow(ed, marked)) {
    showMessage(ed, Msg::MarkedLineNotInWindow);
    return;
  }
  bringCursorIntoView(ed);
}

void jumpToMarkerPrompt(Editor& ed) {
  int n = 0;
  // Tested here as well because jumpToMarker would answer a bad number with a message.
  if (askNumber(ed, "<Jump to marker><Marker number>:", n) && isMarkerNumber(n)) jumpToMarker(ed, n);
}

}  // namespace brim
