/*
 * Changes the directory, first selecting the drive if the path names one, and records the outcome
 * for the caller to report.
 */
#include "core/editor.h"
#include "core/file_errors.h"
#include "picker/picker.h"
#include "platform/char_case.h"
#include "screen/dos_services.h"
#include "screen/file_names.h"

namespace brim {

void changeDirectory(Editor& ed, const std::string& path) {
  std::string dir = path;
  trimBlanks(dir);
  if (dir.size() >= 2 && dir[1] == ':') {
    const uint8_t letter = upperCaseChar(static_cast<uint8_t>(dir[0]));
    // Drives count from 0: "c:\docs" selects 'C' - 'A' = 2.
    if (letter >= 'A' && letter <= 'Z') selectDrive(ed, static_cast<uint8_t>(letter - 'A'));
  }
  setFileError(ed, ed.machine.dos().changeDirectory(dir));
}

}  // namespace brim
