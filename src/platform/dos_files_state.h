// The inside of DosFiles, shared by the files that implement it: the
// drive's state and the pieces more than one of those files use. Only the
// DOS file layer includes this; everything else goes through dos_files.h.
//
//   dos_files.cpp        the drive: construction, current directory, host
//                        paths, host errors, what kind of entry a path is,
//                        delete and rename
//   dos_names.cpp        typed names, lookup and name resolution, DOS
//                        names for host paths
//   dos_aliases.cpp      8.3 names and the aliases entries show under
//   directory_cache.cpp  the names of directories read lately
//   dos_handles.cpp      handles and file I/O, the emulated write room
//   dos_save.cpp         saving over an existing file
//   dos_search.cpp       find first / find next and the 43-byte record
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos_files.h"

namespace brim {

namespace dosfs {

inline constexpr int MAX_OPEN_FILES = 20;
inline constexpr DosHandle FIRST_HANDLE = 5;  // 0-4 belong to the standard devices

// ---- Host errors and host paths (dos_files.cpp)

// Host errno to DOS error code.
int16_t dosErrorOf(int err);
// Textual normal form of an absolute host path: no empty or "." parts,
// ".." folded, no trailing "/".
std::vector<std::string> pathParts(const std::string& path);
// Whether dir (in pathParts form) lies at or below root; below gets the
// components under it.
bool underRoot(const std::vector<std::string>& root, const std::vector<std::string>& dir,
               std::vector<std::string>& below);
// A host path with its links resolved; the path itself when it cannot be.
std::string realOf(const std::string& p);

// ---- Names (dos_names.cpp, dos_aliases.cpp)

// Whether a name holds "*" or "?".
bool hasWildcard(const std::string& s);
// Characters a name created on the host may not contain: control bytes,
// wildcards and the drive colon (always a typing slip on this drive).
bool creatableName(const std::string& s);
// The host form of a new name: the spelling typed, trailing dots dropped.
std::string newHostName(const std::string& typed);

// One host directory entry and the 8.3 name it is shown under.
struct DirEntry {
  std::string host;   // host name, UTF-8 as the file system has it
  std::string shown;  // DOS name, code-page bytes, upper case
  std::string cp;     // host name in code-page bytes, when it converts back exactly
};

// The aliases a directory has handed out this session, both ways. An
// alias once given to a host name keeps naming it, even while the entry is
// gone, so that whatever is created or removed beside it never shifts it
// onto another file.
struct AliasBook {
  std::map<std::string, std::string> hostOf;   // alias -> host name
  std::map<std::string, std::string> aliasOf;  // host name -> alias
  std::map<std::string, unsigned> lastTried;   // stem "." ext -> last number tried
};

// The host names among names that convert to code-page bytes and back
// unchanged and whose upper-case form is `up`, sorted, at most `limit` of
// them (dos_aliases.cpp).
std::vector<std::string> caseTwins(const std::vector<std::string>& names, const std::string& up, size_t limit);

// ---- The names in host directories (directory_cache.cpp)

using NameList = std::shared_ptr<const std::vector<std::string>>;

// Names of settled directories read lately, the latest first. Opening a
// file looks its directories up several times, and a large directory
// costs the kernel far more to read than the lookups cost.
class DirectoryCache {
 public:
  // The names in a host directory, "." and ".." left out; err gets the
  // host error when it cannot be read.
  NameList names(const std::string& hostDir, int& err);

 private:
  struct Snapshot {
    std::string hostDir;
    struct stat st {};
    NameList names;
  };
  static constexpr size_t SNAPSHOTS_KEPT = 4;
  std::deque<Snapshot> snapshots_;
};

// ---- Open files (dos_handles.cpp, dos_save.cpp)

// A file opened for reading only is read from the host in large pieces:
// loading asks for 512 bytes at a time, and a system call for each of
// them would cost more than the rest of the work.
inline constexpr size_t READ_AHEAD_BYTES = 65536;
// Requests at least this long are read straight into the caller's buffer.
inline constexpr size_t DIRECT_READ_BYTES = 16384;

// How a file opened with openForSave takes the new version on close.
enum class SaveWay : uint8_t {
  None,     // an ordinary file
  Fresh,    // there was no file: it is written as it is
  Replace,  // written under a temporary name beside the file
  InPlace,  // written over the file, its old bytes kept aside
  Append,   // added to at its end, its old length kept
};

struct OpenFile {
  int fd = -1;
  uint8_t mode = OPEN_READ;
  std::vector<uint8_t> ahead;  // read from the host, not yet handed out
  size_t aheadPos = 0;
  SaveWay save = SaveWay::None;
  bool writeFailed = false;  // a write failed or came back short
  std::string target;        // the file saved over
  std::string temp;          // Replace: where the new version is written
  std::string backup;        // Replace: where the old version goes; empty for none
  std::vector<uint8_t> old;  // InPlace: the bytes to put back after a failed write
  off_t keptLength = 0;      // Append: the length to cut back to after a failed write

  size_t unread() const { return ahead.size() - aheadPos; }
  void dropAhead() {
    ahead.clear();
    aheadPos = 0;
  }
};

// Puts the new version of a saved file in place, or leaves the old one
// (dos_save.cpp).
int16_t finishSave(OpenFile& f);

// ---- Directory searches (dos_search.cpp)

// One directory search: its matches, in the order they are handed out.
struct Search {
  uint32_t serial = 0;
  std::vector<FindRecord> results;
};

// A host entry a search may hand out, before its attributes are known.
struct SearchCandidate {
  std::string host, shown;
};

}  // namespace dosfs

struct DosFiles::State {
  std::string root;              // C:\ on the host; no trailing "/" unless it is "/"
  std::vector<std::string> cwd;  // host names of C:'s current directory below root
  std::array<dosfs::OpenFile, dosfs::MAX_OPEN_FILES> files{};
  std::deque<dosfs::Search> searches;
  uint32_t nextSerial = 1;
  int64_t writeRoom = -1;  // bytes writeFile may still write; below 0: no limit
  mutable dosfs::DirectoryCache directories;
  // Aliases handed out this session, by host directory.
  mutable std::map<std::string, dosfs::AliasBook> aliasBooks;

  // ---- The drive (dos_files.cpp)

  // The host path of components below root.
  std::string hostPath(const std::vector<std::string>& comps) const;

  // What kind of thing a host path is, following symlinks; a dangling link
  // counts as a system file.
  enum class Kind { Missing, File, Directory, System };
  static Kind kindOf(const std::string& path, struct stat& st);
  // Read-only as DOS shows it: nobody may write the file, it has no write
  // bit at all. A file that only this user may not write is an ordinary
  // file; writing it fails when it is tried.
  static bool readOnly(const std::string& path, const struct stat& st);

  // ---- Names (dos_names.cpp, dos_aliases.cpp)

  // A DOS name split into its directory and its last component.
  struct Resolved {
    std::vector<std::string> dir;  // host names of the containing directory
    bool hasLast = false;          // false: the name is the directory itself
    std::string typed;             // last component as typed (code-page bytes)
    std::string host;              // its host name when it exists, else empty
    bool emptyName = false;        // nothing but blanks and a drive was given
  };

  // Walks a DOS name down from C:\ or the current directory. "." and ".."
  // are folded as written, never above the root; with keepDots a final "."
  // or ".." stays as the last component (directory searches find them).
  int16_t resolve(const std::string& dosName, Resolved& out, bool keepDots = false) const;

  // Finds a typed component in a host directory: the exact host spelling
  // first (taken without listing the directory), then an alias this
  // directory handed out (its host entry may be gone meanwhile), then the
  // one host name equal to it but for letter case. DOS_FILE_NOT_FOUND when
  // nothing matches; DOS_AMBIGUOUS_NAME when several names match in other
  // letter cases and none exactly, so that no guess ever picks a file.
  int16_t lookup(const std::vector<std::string>& dir, const std::string& typed, std::string& hostName) const;

  // The host path and status of the plain file a DOS name names:
  // DOS_FILE_NOT_FOUND when nothing is there, DOS_ACCESS_DENIED for a name
  // without a last component or an entry that is not a plain file.
  int16_t existingFile(const std::string& dosName, std::string& host, struct stat& st) const;

  // Whether the host entry of a resolved name is there now (an alias may
  // name an entry that has gone).
  bool present(const Resolved& r) const;

  // The DOS name a directory shows for one of its host entries.
  std::string shownName(const std::vector<std::string>& dir, const std::string& hostName) const;

  // The alias of a host name in a directory, handed out now when it has
  // none: for a name that has no entry yet, or is not listed.
  std::string aliasOf(const std::string& hostDir, const std::string& hostName) const;

  // The entries of a host directory with the DOS names they show under.
  std::vector<dosfs::DirEntry> listing(const std::string& hostDir, int& err) const;

  // ---- Handles (dos_handles.cpp)

  // The open file of a handle; null for a handle that is not open.
  dosfs::OpenFile* fileOf(DosHandle h);
  // Gives an open host file the first free handle; closes it when there is
  // none.
  int16_t takeHandle(int fd, uint8_t mode, DosHandle& handle);
  bool freeSlot() const;
  // Opens a host file that must be a regular file. O_NONBLOCK keeps a FIFO
  // that slipped in from blocking the open; it is cleared once the file is
  // known to be regular.
  int16_t openRegular(const std::string& path, int flags, mode_t mode, int& fd);

  // ---- Saving (dos_save.cpp): the steps of DosFiles::openForSave

  // A file that is not there: created in its directory, written as it is.
  int16_t openFreshSave(const std::string& dir, const std::string& target, DosHandle& handle);
  // Where the old version of target (st: its host state) goes; empty for
  // no backup.
  std::string saveBackupPath(const std::string& dir, const std::string& target, const struct stat& st,
                             const std::string& backupName) const;
  // The new version written beside the file under a temporary name. False
  // when the file cannot be saved that way; else result is the outcome.
  bool openSaveBeside(const std::string& dir, const std::string& target, const std::string& backup,
                      const struct stat& st, bool dirWritable, DosHandle& handle, int16_t& result);
  // The new version written over the file, its old bytes kept aside.
  int16_t openSaveOver(const std::string& target, const std::string& backup, bool dirWritable, const struct stat& st,
                       DosHandle& handle);

  // ---- Directory searches (dos_search.cpp)

  // The attribute byte a search shows for a host entry. A leading dot hides
  // nothing on this host: .bashrc is a file to edit, so no entry is ever
  // hidden.
  uint8_t attributeOf(const std::string& path, Kind kind, const struct stat& st) const;
  // The attribute, time, date, size and name of a host entry, into a find
  // record.
  void fillEntry(FindRecord& rec, const std::string& path, const std::string& shown, Kind kind,
                 const struct stat& st) const;
  // The entries a resolved search name may find, for the search template
  // tmpl; the error when the directory cannot be listed.
  int16_t searchCandidates(const Resolved& r, const std::string& tmpl,
                           std::vector<dosfs::SearchCandidate>& candidates) const;
};

}  // namespace brim
