// Control keys, extended keys and the Ctrl-K / Ctrl-O / Ctrl-Q sequences,
// looked up in the command table and run.
#pragma once

#include <cstdint>
#include <string>

namespace brim {

struct Editor;

inline constexpr int COMMAND_COUNT = 117;

// Build the command table and the abort sequence from the one list of 236
// numbers.
void loadCommandTable(Editor& ed);
// k is a key byte 00h..1Fh already taken from the key queue.
void dispatch(Editor& ed, uint8_t k);
// Wait for the next key of a sequence, keeping the screen current, and fold
// letters to control codes; FFh for an abort or an extended key.
uint8_t readSequenceKey(Editor& ed);
// A command that leaves its own text on the prompt line calls this.
void keepPromptAfterCommand(Editor& ed);

}  // namespace brim
