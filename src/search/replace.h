// Replacing in the current window's text: Ctrl-Q A, and the run that
// Ctrl-L repeats after it.
#pragma once

namespace brim {

struct Editor;

// Asks the search text, the replacement and the options, then runReplace.
void findReplace(Editor& ed);
// Replace with the stored answers, asking at every occurrence unless N is
// given. Replacements made stay whatever ends the run.
void runReplace(Editor& ed);

}  // namespace brim
