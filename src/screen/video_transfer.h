// Bulk transfers between strings of characters/attributes and video memory.
#pragma once

#include <string>

namespace brim {

class Machine;

// Cell k (from 0) of the run gets chars[start + k] and attrs[start + k] and
// lands in video cell `cell + k`.
void fastWriteCells(Machine& m, int count, const std::string& chars, const std::string& attrs, int start, int cell);
// The reverse; chars and attrs must already hold start + count bytes.
void fastReadCells(const Machine& m, int count, std::string& chars, std::string& attrs, int start, int cell);

}  // namespace brim
