// Numbered messages: looked up in the message file on every use and shown on
// the prompt line until Esc is pressed.
#pragma once

#include <cstdint>
#include <string>

namespace brim {

struct Editor;

// Messages the key queue shows as keys arrive.
inline constexpr int MSG_KEY_QUEUE_FULL = 2021;
inline constexpr int MSG_ABORT_KEY = 2037;

// Show message number (0 shows nothing) and wait for Esc. Always sets
// cursorNeedsPlacing.
void showMessage(Editor& ed, int number);
// The same for a message that names something (a file): the name follows
// the text, shortened from its start when the row cannot hold it all.
void showMessageNaming(Editor& ed, int number, const std::string& name);
// The text of message number from the message file, or the standard
// replacement text naming the number.
void lookupMessage(Editor& ed, int number, std::string& text);
// The replacement text lookupMessage gives for a number it cannot find.
std::string notFoundText(int number);
// Show text on the cleared prompt line and wait for a one-byte key that is
// in choices (keys typed before are discarded); the key is returned in key.
void waitForChoice(Editor& ed, const std::string& text, const std::string& choices, uint8_t& key);

}  // namespace brim
