// Control keys, extended keys and the Ctrl-K / Ctrl-O / Ctrl-Q sequences,
// looked up in the command table and run.
#pragma once

#include <cstdint>
#include <string>

#include "shell/shell_state.h"

namespace brim {

struct Editor;

// Set the abort sequence the key queue catches (Ctrl-U alone).
void loadAbortSequence(Editor& ed);
// The command k selects, after reading the second key of a sequence k
// starts; Command::none when the key or sequence has no entry.
CommandCall readCommand(Editor& ed, uint8_t k);
// k is a key byte 00h..1Fh already taken from the key queue.
void dispatch(Editor& ed, uint8_t k);

}  // namespace brim
