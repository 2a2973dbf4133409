#include "core/file_errors.h"

#include "platform/dos_files.h"
#include "core/control.h"

namespace brim {

int16_t fileErrorMessage(int16_t dosError) {
  switch (dosError) {
    case DOS_OK: return 0;
    case DOS_FILE_NOT_FOUND: return MSG_FILE_NOT_FOUND;
    case DOS_PATH_NOT_FOUND: return MSG_PATH_NOT_FOUND;
    case DOS_TOO_MANY_FILES: return MSG_TOO_MANY_FILES;
    case DOS_ACCESS_DENIED: return MSG_ACCESS_ERROR;
    case DOS_OUT_OF_MEMORY: return MSG_OUT_OF_MEMORY;
    // An unknown drive and an exhausted search both mean "no such file"
    // to the user.
    case DOS_INVALID_DRIVE: return MSG_FILE_NOT_FOUND;
    case DOS_NO_MORE_FILES: return MSG_FILE_NOT_FOUND;
    case DOS_CURRENT_DIRECTORY: return MSG_ACCESS_ERROR;
    case DOS_NOT_SAME_DEVICE: return MSG_RENAME_ACROSS_DISKS;
    case DOS_CANNOT_KEEP_OLD: return MSG_CANNOT_KEEP_OLD;
    case DOS_AMBIGUOUS_NAME: return MSG_CASE_TWINS;
    case DOS_WRITE_PROTECTED: return MSG_WRITE_PROTECTED;
    case DOS_NOT_READY: return MSG_DISK_NOT_READY;
    case DOS_BAD_UNIT: return MSG_DEVICE_ERROR;
    case DOS_GENERAL_FAILURE: return MSG_DEVICE_ERROR;
    case DOS_OUT_OF_PAPER: return MSG_OUT_OF_PAPER;
    case DOS_CRC_ERROR:
    case DOS_SEEK_ERROR:
    case DOS_BAD_MEDIA:
    case DOS_SECTOR_NOT_FOUND:
    case DOS_WRITE_FAULT:
    case DOS_READ_FAULT: return MSG_MEDIA_ERROR;
    default: return MSG_FILE_ERROR;
  }
}

bool isCriticalDosError(int16_t dosError) {
  return dosError >= DOS_WRITE_PROTECTED && dosError <= DOS_GENERAL_FAILURE;
}

void setFileError(Editor& ed, int16_t dosError) { setLastError(ed, fileErrorMessage(dosError)); }

}  // namespace brim
