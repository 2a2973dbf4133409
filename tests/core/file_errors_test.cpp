/*
 * Checks how DOS error codes turn into the editor's messages. One test maps codes to message
 * numbers, one finds the edges of the critical range, and the last stores an error in an editor
 * and clears it again.
 */
#include "core/file_errors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>
#include <vector>

#include "core/editor.h"
#include "core/msg.h"
#include "platform/dos_files.h"
#include "platform/headless_machine.h"

namespace brim {
namespace {

TEST(FileErrors, DosCodesToMessageNumbers) {
  // Several codes may share one number. 22 and 24 get the fallback 51 although they lie in the
  // critical range tested below.
  const std::vector<std::pair<int16_t, int16_t>> cases = {
      {DOS_OK, 0},
      {DOS_FILE_NOT_FOUND, 53},
      {DOS_PATH_NOT_FOUND, 76},
      {DOS_TOO_MANY_FILES, 67},
      {DOS_ACCESS_DENIED, 75},
      {DOS_OUT_OF_MEMORY, 7},
      {DOS_INVALID_DRIVE, 53},
      {DOS_NO_MORE_FILES, 53},
      {DOS_CURRENT_DIRECTORY, 75},
      {DOS_NOT_SAME_DEVICE, 74},
      {DOS_WRITE_PROTECTED, 70},
      {DOS_NOT_READY, 71},
      {DOS_BAD_UNIT, 57},
      {DOS_GENERAL_FAILURE, 57},
      {DOS_OUT_OF_PAPER, 27},
      {DOS_CRC_ERROR, 72},
      {DOS_SEEK_ERROR, 72},
      {DOS_BAD_MEDIA, 72},
      {DOS_SECTOR_NOT_FOUND, 72},
      {DOS_WRITE_FAULT, 72},
      {DOS_READ_FAULT, 72},
      // Everything else has no message of its own.
      {DOS_INVALID_FUNCTION, 51},
      {DOS_INVALID_HANDLE, 51},
      {7, 51},
      {12, 51},
      {22, 51},
      {24, 51},
      {32, 51},
      {-1, 51},
  };
  for (const auto& [dos, message] : cases) {
    EXPECT_EQ(messageNumber(fileErrorMessage(dos)), message) << "DOS error " << dos;
  }
  // No code in the table leads to 61, so this message is checked directly.
  EXPECT_EQ(messageNumber(Msg::DiskFull), 61);
}

TEST(FileErrors, CriticalCodesAreTheHandlerRange) {
  // Starts below zero and runs past 31, so both edges are crossed: 18 and 32 must be refused.
  for (int16_t code = -1; code <= 40; ++code) {
    EXPECT_EQ(isCriticalDosError(code), code >= 19 && code <= 31) << code;
  }
}

TEST(FileErrors, SetFileErrorLeavesTheMessageNumber) {
  HeadlessMachine machine(std::filesystem::temp_directory_path().string());
  Editor ed{machine};
  setFileError(ed, DOS_PATH_NOT_FOUND);
  EXPECT_EQ(ed.control.lastError, Msg::PathNotFound);
  // Success must replace the earlier error, not leave it standing.
  setFileError(ed, DOS_OK);
  EXPECT_EQ(ed.control.lastError, Msg::None);
}

}  // namespace
}  // namespace brim
