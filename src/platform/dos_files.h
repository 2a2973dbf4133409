// The DOS file layer: drive C: over a host directory tree, with DOS names,
// attributes, directory searches and numbered errors.
//
// Every call returns a DOS error code (0 on success) and passes results
// through reference parameters, the way the DOS services do. Names arrive in
// DOS form: code-page-437 bytes, "\" (or "/") as separator, an optional
// drive prefix, trailing blanks not part of a name.
//
// Host mapping: C:\ is the host directory given at construction ("/" for the
// real terminal, a temporary directory in tests). Lookup is case-insensitive
// and case-preserving; names that are not valid 8.3 names are presented under
// aliases such as LONGFI~1.TXT, which resolve back to their host names.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace brim {

// DOS error codes used by the layer. Codes 19 and up are the critical
// errors DOS would raise through its critical-error handler.
enum DosError : int16_t {
  DOS_OK = 0,
  DOS_INVALID_FUNCTION = 1,
  DOS_FILE_NOT_FOUND = 2,
  DOS_PATH_NOT_FOUND = 3,
  DOS_TOO_MANY_FILES = 4,
  DOS_ACCESS_DENIED = 5,
  DOS_INVALID_HANDLE = 6,
  DOS_OUT_OF_MEMORY = 8,
  DOS_INVALID_ACCESS = 12,
  DOS_INVALID_DRIVE = 15,
  DOS_CURRENT_DIRECTORY = 16,
  DOS_NOT_SAME_DEVICE = 17,
  DOS_NO_MORE_FILES = 18,
  DOS_WRITE_PROTECTED = 19,
  DOS_BAD_UNIT = 20,
  DOS_NOT_READY = 21,
  DOS_CRC_ERROR = 23,
  DOS_SEEK_ERROR = 25,
  DOS_BAD_MEDIA = 26,
  DOS_SECTOR_NOT_FOUND = 27,
  DOS_OUT_OF_PAPER = 28,
  DOS_WRITE_FAULT = 29,
  DOS_READ_FAULT = 30,
  DOS_GENERAL_FAILURE = 31,
  DOS_FILE_EXISTS = 80,
  // Not a DOS code: this layer's answer when a file can only be saved over
  // in place and its old bytes cannot be kept until the new ones are in.
  DOS_CANNOT_KEEP_OLD = 253,
  // Not a DOS code: this layer's own answer for a name that matches only
  // case-insensitively, and several host names at once.
  DOS_AMBIGUOUS_NAME = 254,
};

// File attribute bits.
inline constexpr uint8_t ATTR_READ_ONLY = 0x01;
inline constexpr uint8_t ATTR_HIDDEN = 0x02;
inline constexpr uint8_t ATTR_SYSTEM = 0x04;
inline constexpr uint8_t ATTR_VOLUME = 0x08;
inline constexpr uint8_t ATTR_DIRECTORY = 0x10;
inline constexpr uint8_t ATTR_ARCHIVE = 0x20;

// Open modes.
inline constexpr uint8_t OPEN_READ = 0;
inline constexpr uint8_t OPEN_WRITE = 1;
inline constexpr uint8_t OPEN_READ_WRITE = 2;

// Seek origins.
inline constexpr uint8_t SEEK_FROM_START = 0;
inline constexpr uint8_t SEEK_FROM_CURRENT = 1;
inline constexpr uint8_t SEEK_FROM_END = 2;

using DosHandle = int16_t;

// A file as the host sees it, to tell later whether someone else changed
// or replaced it: which file (device and inode), its size and its
// modification time. exists is false when nothing was there.
struct HostFileState {
  bool exists = false;
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t mtimeSec = 0;
  int64_t mtimeNsec = 0;
  friend bool operator==(const HostFileState&, const HostFileState&) = default;
};
// The longest DOS path dosPathOf hands out: what a file-name answer holds.
inline constexpr size_t DOS_PATH_LIMIT = 255;

// The 43-byte record a directory search fills, byte for byte:
//   0..20  reserved (the layer keeps its search position here)
//   21     attribute
//   22..23 time word, 24..25 date word (little-endian, DOS packing)
//   26..29 size, little-endian
//   30..42 name, "NAME.EXT" upper-case 8.3, ending in a zero byte
struct FindRecord {
  static constexpr int SIZE = 43;
  static constexpr int ATTR_OFFSET = 21;
  static constexpr int TIME_OFFSET = 22;
  static constexpr int DATE_OFFSET = 24;
  static constexpr int SIZE_OFFSET = 26;
  static constexpr int NAME_OFFSET = 30;
  std::array<uint8_t, SIZE> bytes{};

  uint8_t attribute() const { return bytes[ATTR_OFFSET]; }
  uint32_t fileSize() const;
  std::string name() const;  // the name field up to its zero byte
};

class DosFiles {
 public:
  // hostRoot: the host directory that is C:\ . hostCwd: the host directory
  // that is C:'s current directory; it must lie inside hostRoot.
  DosFiles(const std::string& hostRoot, const std::string& hostCwd);
  ~DosFiles();
  DosFiles(DosFiles&&) noexcept;
  DosFiles& operator=(DosFiles&&) noexcept;

  // ---- Drives and directories
  // Current drive, 0 = A:. Always 2 (C:) here.
  uint8_t currentDrive() const;
  // Select a drive (0 = A:); selecting a drive that does not exist keeps the
  // current one, as DOS does.
  void selectDrive(uint8_t drive);
  // Current directory of a drive (0 = default, 1 = A:), without drive and
  // without the leading "\" (empty at the root), as DOS answers it.
  int16_t getCurrentDirectory(uint8_t drive, std::string& dir) const;
  int16_t changeDirectory(const std::string& path);

  // ---- Directory search
  int16_t findFirst(const std::string& pattern, uint8_t attrMask, FindRecord& rec);
  int16_t findNext(FindRecord& rec);

  // ---- Files
  // Handles start at 5; at most 20 are open at once. As on DOS, a read-only
  // file (attribute 01h) cannot be opened for writing, created over or
  // deleted, and directories and system files cannot be opened at all (5).
  int16_t createFile(const std::string& path, uint8_t attr, DosHandle& handle);
  // Create a file that must not exist yet (DOS "create new file"): any
  // entry of that name, a dangling link included, gives DOS_FILE_EXISTS and
  // is left alone. The file is readable and writable by its owner only, as
  // it is meant for copies of texts that may be private.
  int16_t createNewFile(const std::string& path, DosHandle& handle);
  int16_t openFile(const std::string& path, uint8_t mode, DosHandle& handle);
  // A short count on reading means the end of the file.
  int16_t readFile(DosHandle handle, uint8_t* buffer, uint16_t count, uint16_t& got);
  // A short count on writing means the disk is full.
  int16_t writeFile(DosHandle handle, const uint8_t* buffer, uint16_t count, uint16_t& written);
  int16_t seekFile(DosHandle handle, int32_t offset, uint8_t origin, uint32_t& position);
  int16_t closeFile(DosHandle handle);
  int16_t deleteFile(const std::string& path);
  int16_t renameFile(const std::string& from, const std::string& to);

  // ---- Saving over an existing file
  // For a name that is a symbolic link (through any number of links) to a
  // regular file on drive C:, the DOS name of that file: its host names
  // where they can be typed back, else their 8.3 names. Empty for a name
  // that is no link, and for a link that dangles or leads off the drive.
  std::string linkTargetOf(const std::string& dosPath) const;
  // The same for a host path: the DOS name of the file a link leads to.
  std::string linkTargetOfHost(const std::string& hostPath) const;
  // Open a file by its host path to write a new version of it; a link is
  // written through. Writes go to the handle as usual; closing it after
  // every write succeeded puts the new version in place, closing it after
  // a failed (or short) write leaves the old version exactly as it was.
  //   - A file with one link in a directory this user may write, whose
  //     owner and bits a new file can take: the new version is written
  //     beside it under a temporary name; on close the old file becomes
  //     backupName (replacing an older backup in one step) and the new one
  //     takes its name. The file name never goes missing meanwhile.
  //   - Any other file (more than one link, a directory that refuses new
  //     entries, another user's file): it keeps its inode and is written
  //     over. Its old bytes are kept, put back when a write fails, and
  //     copied to backupName when the directory allows it. When they
  //     cannot be read, nothing is done: DOS_CANNOT_KEEP_OLD.
  //   - A file that is not there (deleted meanwhile) is created.
  // backupName is a host name in the file's own directory (empty: no backup;
  // a name that is the file itself makes none either). A file the user
  // may not write gives DOS_ACCESS_DENIED and is left alone.
  int16_t openForSave(const std::string& hostPath, const std::string& backupName, DosHandle& handle);
  // Open an existing file by its DOS name, as openFile does for writing,
  // to add bytes at its end. Closing it after a failed (or short) write,
  // or when the added bytes cannot be flushed to the disk, cuts the file
  // back to the length it had: it is left as it was.
  int16_t openForAppend(const std::string& path, DosHandle& handle);
  // At most this many more bytes go out through writeFile; past them a
  // write comes back short, as on a full disk. The headless machine's
  // small disks; below 0 (the default) the host alone decides.
  void setWriteRoom(int64_t bytes);
  // The file at a host path now, links followed.
  HostFileState hostFileState(const std::string& hostPath) const;
  // Whether this user may write the file at a host path.
  bool hostWritable(const std::string& hostPath) const;

  // The host path a DOS name refers to (existing components resolved
  // case-insensitively, aliases resolved, a missing last component kept as
  // typed). Empty when the name cannot refer to anything on drive C:.
  std::string hostPathOf(const std::string& dosPath) const;
  // The same, with the reason when there is none: the name's drive or
  // directories do not exist (15, 3), or a component matches several host
  // names that differ only in letter case (DOS_AMBIGUOUS_NAME). A caller may
  // keep the host path: it names the same entry for as long as the entry
  // exists, whatever is created or removed beside it.
  int16_t hostPathOf(const std::string& dosPath, std::string& hostPath) const;
  // A DOS name as the user knows the file: "C:\" and each component in its
  // host spelling (in code-page bytes, "?" for characters the code page
  // lacks), a missing last component as typed. For showing only: it may not
  // resolve back. Empty when the name cannot be resolved.
  std::string spellingOf(const std::string& dosPath) const;
  // The other way round: a DOS name for a host path (absolute, or relative
  // to C:'s current directory), as "C:\..." that resolves back to exactly
  // that host entry. Components that can be typed as they are stay as they
  // are; the others (characters outside the code page, control bytes,
  // wildcards, a trailing blank, a name that would match another entry in
  // another letter case, and long components when the whole would not fit
  // in 255 characters) go under their aliases; an entry that does not
  // exist yet gets one too, which then creates it under its host name. A
  // last component with wildcards that names nothing stays a pattern.
  // Fails for a path off drive C: (3) and for one that cannot be made short
  // enough.
  int16_t dosPathOf(const std::string& hostPath, std::string& dosPath);
  const std::string& hostRoot() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace brim
