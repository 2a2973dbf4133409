#include "edit/markers.h"

#include "shell/editor.h"

namespace brim {

void clearMarkersOn(Editor& ed, LineHandle h) {
  for (LineHandle& m : ed.edit.markers) {
    if (m == h) m = NO_LINE;
  }
}

}  // namespace brim
