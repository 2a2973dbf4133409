// Typing into the current window: characters inserted or overwritten, word
// wrap at the right margin, the indentation new lines receive, tab stops,
// literal control characters, and the switches for insert, indent, wrap
// and the margin release.
#pragma once

#include <cstdint>

#include "core/types.h"

namespace brim {

struct Editor;

// Put code (any byte; 20h..FEh from the keyboard, control codes through
// Ctrl-P) at the cursor in insert or overwrite mode, wrapping past the
// right margin. Refuses column 256 (2041), a line that cannot grow (2035)
// and a word too long for the margins (2025).
void typeCharacter(Editor& ed, uint8_t code);
// Indent line h, a line just made by a split or wrap, as the current
// window's indent setting asks: like the line above it, or to the left
// margin. Cursors on h move right with its text. Shows 2035 and leaves h
// as it is when h cannot grow.
void indentNewLine(Editor& ed, LineHandle h);

// Tab / Ctrl-I: to the next tab stop; in insert mode within the text the
// text from the cursor moves there, padded with blanks.
void insertTab(Editor& ed);
// Ctrl-P: type the next key literally (letters as their control codes).
void insertControlChar(Editor& ed);

void toggleInsert(Editor& ed);
void toggleIndent(Editor& ed);
void toggleWrap(Editor& ed);
// Ctrl-O M: release the margins for the cursor line of the current window,
// or end a release; the main loop ends it once the cursor leaves the line.
void toggleMarginRelease(Editor& ed);

}  // namespace brim
