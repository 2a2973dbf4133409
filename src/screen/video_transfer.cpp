#include "screen/video_transfer.h"

#include "platform/machine.h"

namespace brim {

// The display never snows here, so there is no retrace to wait for; the
// loops read the strings in place.
void fastWriteCells(Machine& m, int count, const std::string& chars, const std::string& attrs, int start, int cell) {
  const auto* c = reinterpret_cast<const uint8_t*>(chars.data()) + start;
  const auto* a = reinterpret_cast<const uint8_t*>(attrs.data()) + start;
  m.pokeCells(cell, count, c, a);
}

void fastReadCells(const Machine& m, int count, std::string& chars, std::string& attrs, int start, int cell) {
  for (int k = 0; k < count; ++k) {
    chars[static_cast<size_t>(start + k)] = static_cast<char>(m.cellChar(cell + k));
    attrs[static_cast<size_t>(start + k)] = static_cast<char>(m.cellAttr(cell + k));
  }
}

}  // namespace brim
