// Numbered messages: looked up in the message file on every use and shown on
// the prompt line until Esc is pressed.
#pragma once

#include <cstdint>
#include <string>

#include "core/msg.h"

namespace brim {

struct Editor;

// Show the message (Msg::None shows nothing) and wait for Esc. Always sets
// cursorNeedsPlacing.
// Once a run, when a line could not be made or lengthened for want of
// store and the store is the PC's (no /L): the message that names /L.
void offerLargeTexts(Editor& ed);
void showMessage(Editor& ed, Msg message);
// Show the message an operation came back with; Msg::None (success) shows
// nothing and leaves the cursor alone.
void reportOutcome(Editor& ed, Msg outcome);
// The same for a message that names something (a file): the name follows
// the text, shortened from its start when the row cannot hold it all.
void showMessageNaming(Editor& ed, Msg message, const std::string& name);
// The text of message number from the message file, or the standard
// replacement text naming the number.
void lookupMessage(Editor& ed, int number, std::string& text);
// The replacement text lookupMessage gives for a number it cannot find.
std::string notFoundText(int number);
// Show text on the cleared prompt line and wait for a one-byte key that is
// in choices (keys typed before are discarded); the key is returned in key.
void waitForChoice(Editor& ed, const std::string& text, const std::string& choices, uint8_t& key);

}  // namespace brim
