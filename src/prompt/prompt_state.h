// State owned by the prompt line: what row 1 shows and where the next text
// goes, plus the one-question flag that leaves the cursor in the text.
#pragma once

#include <cstdint>
#include <string>

#include "core/types.h"

namespace brim {

struct PromptLine {
  std::string promptText;  // screenColumns characters; blanks when clear
  int16_t promptPos = 1;   // column of the next text; the answer cursor while editing
  // Set by a caller for one question so the hardware cursor stays in the
  // text (the replace confirmation shows the match this way).
  Flag keepCursorInText = FALSE_FLAG;
  // Cleared by a command that leaves its own text on the prompt line.
  Flag clearPromptAfter = TRUE_FLAG;
  // The word on /L follows the first report of a full store, once a run.
  Flag largeHintShown = FALSE_FLAG;
};

}  // namespace brim
