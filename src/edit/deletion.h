// Deleting in the current window: characters, words, the rest of a line
// and whole lines, joining lines where a deletion reaches a line's end.
// Every command marks the text modified first, even when it then changes
// nothing.
#pragma once

#include "core/types.h"

namespace brim {

struct Editor;

// Del / Ctrl-G: the character under the cursor; behind the text (or on a
// blank line) the next line is joined at the cursor.
void deleteChar(Editor& ed);
// Backspace: the character left of the cursor; in column 1 the line is
// joined to the end of the previous one.
void deleteCharLeft(Editor& ed);
// Ctrl-T: deleteWordAt at the cursor; the cursor stays.
void deleteWord(Editor& ed);
// At column col of line h: a run of word characters (letters, digits and
// the apostrophe) or of other non-blanks, with the blanks after it; or the
// blanks at col; behind the text, the next line joined without its leading
// blanks. Trailing blanks are trimmed afterwards. False when the line could
// not grow or the join was refused (the message has been shown).
bool deleteWordAt(Editor& ed, LineHandle h, int col);
// Ctrl-Q Y: the cursor line ends before the cursor; other cursors and block
// ends behind it come to the cursor column.
void deleteToLineEnd(Editor& ed);
// Ctrl-Y: the cursor line goes to the undelete stack; the cursor stays on
// its row, in column 1. A text never loses its last line: the only line is
// emptied (a copy kept for undo), and a deleted last line is replaced by an
// empty one.
void deleteLine(Editor& ed);

}  // namespace brim
