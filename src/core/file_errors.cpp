/*
 * Maps the DOS result of a file operation to the one message the user sees, and stores it as the
 * editor's last error; success goes the same way and stores Msg::None.
 */
#include "core/file_errors.h"

#include "core/control.h"
#include "core/msg.h"
#include "platform/dos_files.h"

namespace brim {

// No case yields Msg::DiskFull, since a short write is no DOS error code.
Msg fileErrorMessage(int16_t dosError) {
  switch (dosError) {
    case DOS_OK: return Msg::None;
    case DOS_FILE_NOT_FOUND: return Msg::FileNotFound;
    case DOS_PATH_NOT_FOUND: return Msg::PathNotFound;
    case DOS_TOO_MANY_FILES: return Msg::TooManyFiles;
    case DOS_ACCESS_DENIED: return Msg::AccessError;
    case DOS_OUT_OF_MEMORY: return Msg::OutOfMemory;
    // An unknown drive and an exhausted search both mean "no such file"
    // to the user.
    case DOS_INVALID_DRIVE: return Msg::FileNotFound;
    case DOS_NO_MORE_FILES: return Msg::FileNotFound;
    case DOS_CURRENT_DIRECTORY: return Msg::AccessError;
    case DOS_NOT_SAME_DEVICE: return Msg::RenameAcrossDisks;
    case DOS_CANNOT_KEEP_OLD: return Msg::CannotKeepOld;
    case DOS_AMBIGUOUS_NAME: return Msg::CaseTwins;
    case DOS_WRITE_PROTECTED: return Msg::WriteProtected;
    case DOS_NOT_READY: return Msg::DiskNotReady;
    case DOS_BAD_UNIT: return Msg::DeviceError;
    case DOS_GENERAL_FAILURE: return Msg::DeviceError;
    case DOS_OUT_OF_PAPER: return Msg::OutOfPaper;
    // These six codes share one message.
    case DOS_CRC_ERROR:
    case DOS_SEEK_ERROR:
    case DOS_BAD_MEDIA:
    case DOS_SECTOR_NOT_FOUND:
    case DOS_WRITE_FAULT:
    case DOS_READ_FAULT: return Msg::MediaError;
    // A code without a case above still gives a message, never Msg::None.
    default: return Msg::FileError;
  }
}

// Tests a numeric range with both ends included, so codes between them count even without a case
// above.
bool isCriticalDosError(int16_t dosError) { return dosError >= DOS_WRITE_PROTECTED && dosError <= DOS_GENERAL_FAILURE; }

void setFileError(Editor& ed, int16_t dosError) { setLastError(ed, fileErrorMessage(dosError)); }

}  // namespace brim
