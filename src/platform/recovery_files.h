// Recovery files on the host. A copy of a text is written under a temporary
// name in its directory and given its recovery name only once it is
// complete and on disk, and only a name that nothing holds yet: so a
// recovery name never holds a cut-short copy, and nothing is ever replaced.
//
// The series of a name: NAME.sav, then NAME.sv1 .. NAME.sv9.
#pragma once

#include <cstddef>
#include <string>

namespace brim {

inline constexpr const char* RECOVERY_EXTENSIONS[] = {".sav", ".sv1", ".sv2", ".sv3", ".sv4",
                                                      ".sv5", ".sv6", ".sv7", ".sv8", ".sv9"};

// Failures are host error numbers (errno values); 0 is success.
class RecoveryFile {
 public:
  RecoveryFile() = default;
  // A copy that was never named is removed.
  ~RecoveryFile();
  RecoveryFile(const RecoveryFile&) = delete;
  RecoveryFile& operator=(const RecoveryFile&) = delete;

  // Create the copy under a new temporary name in the host directory dir,
  // readable and writable by its owner only.
  int create(const std::string& dir);
  // Add bytes. ENOSPC, EDQUOT and EFBIG mean the disk (or the file size
  // limit) is full.
  int write(const char* bytes, size_t count);
  // Flush the copy to disk and give it the first name of base's series in
  // its directory that no entry holds (EEXIST: every one is taken). The
  // copy keeps its temporary name when this fails, so another base can
  // be tried; path is the name it now has.
  int finish(const std::string& base, std::string& path);
  // Remove an unfinished copy.
  void discard();
  // Where the copy is while it is unfinished.
  const std::string& temporaryPath() const { return temp_; }

 private:
  int fd_ = -1;
  bool named_ = false;
  std::string dir_;
  std::string temp_;
};

// The newest file of the series of the host file path that is newer than
// the file itself (any of them when the file does not exist), or empty.
std::string newerRecoveryFile(const std::string& path);

// Whether a host error number means the disk is full.
bool diskFullError(int error);

}  // namespace brim
