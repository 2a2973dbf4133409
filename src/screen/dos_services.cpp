#include "screen/dos_services.h"

#include <algorithm>

#include "core/editor.h"

namespace brim {

void selectDrive(Editor& ed, uint8_t drive) { ed.machine.dos().selectDrive(drive); }

int16_t findFirst(Editor& ed, const std::string& pattern, uint8_t attributes) {
  // DOS takes the pattern as a zero-terminated string: anything after an
  // embedded zero byte is not part of it.
  std::string asciiz = pattern.substr(0, pattern.find('\0'));
  return ed.machine.dos().findFirst(asciiz, attributes, ed.screen.searchArea);
}

int16_t findNext(Editor& ed) { return ed.machine.dos().findNext(ed.screen.searchArea); }

void copyFindRecord(const Editor& ed, std::string& target, int n) {
  const auto& bytes = ed.screen.searchArea.bytes;
  size_t count = static_cast<size_t>(std::clamp(n, 0, FindRecord::SIZE));
  target.assign(reinterpret_cast<const char*>(bytes.data()), count);
}

}  // namespace brim
