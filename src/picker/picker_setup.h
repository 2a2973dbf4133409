// Start-up preparation of the file picker.
#pragma once

namespace brim {

struct Editor;

// Choose the list box colours for the adapter (monochrome or colour); call
// once the video mode is known.
void preparePicker(Editor& ed);

}  // namespace brim
