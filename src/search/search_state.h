// State owned by search and replace: the last answers, which find and
// replace offer each other as defaults, and which of the two ran last so
// that Ctrl-L repeats the right one.
#pragma once

#include <string>

#include "core/types.h"

namespace brim {

struct SearchState {
  std::string lastSearchText;
  std::string lastReplaceText;
  std::string lastOptions;  // stored upper-cased
  Flag lastWasReplace = FALSE_FLAG;
  // One line padded with blanks to 255 characters, as the matcher sees it;
  // kept here so a scan over a long text does not allocate per line.
  std::string lineBuffer;
};

}  // namespace brim
