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

}  // namespace brim
