// Saving over an existing file without ever losing it: openForSave writes
// the new version beside the file or over it with the old bytes kept, and
// finishSave, when the handle is closed, puts the new version in place or
// leaves the old one. Also the host file checks a save is judged by.
#include "platform/dos_files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

#include "platform/cp437.h"
#include "platform/dos_files_state.h"

namespace brim {

using dosfs::creatableName;
using dosfs::dosErrorOf;
using dosfs::OpenFile;
using dosfs::pathParts;
using dosfs::READ_AHEAD_BYTES;
using dosfs::realOf;
using dosfs::SaveWay;
using dosfs::underRoot;

namespace {

// The file at a host path now, links followed.
HostFileState hostStateOf(const std::string& hostPath) {
  HostFileState out;
  struct stat st {};
  if (hostPath.empty() || stat(hostPath.c_str(), &st) != 0) return out;
  out.exists = true;
  out.device = static_cast<uint64_t>(st.st_dev);
  out.inode = static_cast<uint64_t>(st.st_ino);
  out.size = static_cast<int64_t>(st.st_size);
  out.mtimeSec = static_cast<int64_t>(st.st_mtim.tv_sec);
  out.mtimeNsec = static_cast<int64_t>(st.st_mtim.tv_nsec);
  return out;
}

// Undo a rename, never over a name something else has taken meanwhile.
bool renameBack(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
  struct stat st {};
  if (lstat(to.c_str(), &st) == 0) {
    errno = EEXIST;
    return false;
  }
  return rename(from.c_str(), to.c_str()) == 0;
}

std::string parentOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// A new file beside path, under a name of its own that nothing else has,
// readable and writable by its owner only until it is given its bits.
int makeTemporary(const std::string& dir, std::string& made) {
  std::string templ = (dir == "/" ? std::string() : dir) + "/.brimlock-save-XXXXXX";
  const int fd = mkostemp(templ.data(), O_CLOEXEC);
  if (fd >= 0) made = templ;
  return fd;
}

bool writeAll(int fd, const uint8_t* data, size_t size, off_t at) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = pwrite(fd, data + done, size - done, at + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool readAll(int fd, std::vector<uint8_t>& out) {
  out.clear();
  std::vector<uint8_t> piece(READ_AHEAD_BYTES);
  for (off_t at = 0;;) {
    const ssize_t n = pread(fd, piece.data(), piece.size(), at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    out.insert(out.end(), piece.begin(), piece.begin() + n);
    at += n;
  }
}

// Give a new file the owner, group and bits of the file it stands in for.
// True when all three took: otherwise the new file would not be the same
// file to its users, and the save must go another way.
bool takeOwnerAndBits(int fd, const struct stat& like) {
  // The owner first: changing it may clear set-id bits the mode restores.
  // Either may be refused to an ordinary user.
  if (fchown(fd, like.st_uid, like.st_gid) != 0) {
  }
  if (fchmod(fd, like.st_mode & 07777) != 0) {
  }
  struct stat made {};
  return fstat(fd, &made) == 0 && made.st_uid == like.st_uid && made.st_gid == like.st_gid &&
         (made.st_mode & 07777) == (like.st_mode & 07777);
}

// A copy of bytes under path, replacing whatever had that name in one
// step; nothing under path changes when the copy cannot be completed.
bool copyInto(const std::string& path, const std::vector<uint8_t>& bytes, const struct stat& like) {
  std::string temp;
  const int fd = makeTemporary(parentOf(path), temp);
  if (fd < 0) return false;
  static_cast<void>(takeOwnerAndBits(fd, like));
  const bool written = writeAll(fd, bytes.data(), bytes.size(), 0) && fsync(fd) == 0;
  const bool closed = close(fd) == 0;
  if (written && closed && rename(temp.c_str(), path.c_str()) == 0) return true;
  unlink(temp.c_str());
  return false;
}

}  // namespace

HostFileState DosFiles::hostFileState(const std::string& hostPath) const { return hostStateOf(hostPath); }

bool DosFiles::hostWritable(const std::string& hostPath) const {
  struct stat st {};
  return stat(hostPath.c_str(), &st) == 0 && !State::readOnly(hostPath, st) && access(hostPath.c_str(), W_OK) == 0;
}

int16_t DosFiles::openForSave(const std::string& hostPath, const std::string& backupName, DosHandle& handle) {
  State& s = *state_;
  if (hostPath.empty()) return DOS_PATH_NOT_FOUND;
  if (!s.freeSlot()) return DOS_TOO_MANY_FILES;
  // Through a link the file behind it is saved, and the link stays.
  std::string target = hostPath;
  struct stat st {};
  if (lstat(hostPath.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char* real = realpath(hostPath.c_str(), nullptr);
    if (real == nullptr) return DOS_ACCESS_DENIED;  // a dangling link, as for createFile
    target = real;
    free(real);
  }
  const std::string dir = parentOf(target);
  if (stat(target.c_str(), &st) != 0) {
    if (errno != ENOENT) return dosErrorOf(errno);
    return s.openFreshSave(dir, target, handle);
  }
  if (!S_ISREG(st.st_mode)) return DOS_ACCESS_DENIED;
  if (!hostWritable(target)) return DOS_ACCESS_DENIED;
  const std::string backup = s.saveBackupPath(dir, target, st, backupName);
  const bool dirWritable = access(dir.c_str(), W_OK | X_OK) == 0;
  int16_t opened = DOS_OK;
  if (s.openSaveBeside(dir, target, backup, st, dirWritable, handle, opened)) return opened;
  return s.openSaveOver(target, backup, dirWritable, st, handle);
}

int16_t DosFiles::State::openFreshSave(const std::string& dir, const std::string& target, DosHandle& handle) {
  struct stat dirSt {};
  if (stat(dir.c_str(), &dirSt) != 0 || !S_ISDIR(dirSt.st_mode)) return DOS_PATH_NOT_FOUND;
  int fd = -1;
  const int16_t e = openRegular(target, O_RDWR | O_CREAT | O_TRUNC, 0666, fd);
  if (e != DOS_OK) return e;
  const int16_t taken = takeHandle(fd, OPEN_READ_WRITE, handle);
  if (taken == DOS_OK) fileOf(handle)->save = SaveWay::Fresh;
  return taken;
}

// The entry of exactly that host name, else the one entry that differs
// from it in letter case only (an older backup made under another
// spelling), else a new entry of that name. None off the drive, and none
// that is the file itself (a file named like its own backup, or a link to
// it).
std::string DosFiles::State::saveBackupPath(const std::string& dir, const std::string& target, const struct stat& st,
                                            const std::string& backupName) const {
  std::string backup;
  std::vector<std::string> below;
  if (!backupName.empty() && backupName.find('/') == std::string::npos && creatableName(backupName) &&
      (underRoot(pathParts(root), pathParts(dir), below) ||
       underRoot(pathParts(realOf(root)), pathParts(dir), below))) {
    std::string name = backupName;
    std::string twin;
    const std::string spelled = utf8ToCp437(backupName);
    if (cp437ToUtf8(spelled) == backupName && lookup(below, spelled, twin) == DOS_OK) name = twin;
    backup = (dir == "/" ? std::string() : dir) + "/" + name;
    const HostFileState there = hostStateOf(backup);
    if (backup == target || (there.exists && there.device == static_cast<uint64_t>(st.st_dev) &&
                             there.inode == static_cast<uint64_t>(st.st_ino)))
      backup.clear();
    // An older backup that is read-only, or not a file, is left alone, as
    // DOS would refuse to delete it.
    struct stat old {};
    if (!backup.empty() && lstat(backup.c_str(), &old) == 0 &&
        (S_ISDIR(old.st_mode) || (S_ISREG(old.st_mode) && readOnly(backup, old))))
      backup.clear();
  }
  return backup;
}

// Beside it, when the file can be replaced by a new one that is the same
// file to everyone: one name, a directory that takes new entries, and an
// owner and bits the new file can have.
bool DosFiles::State::openSaveBeside(const std::string& dir, const std::string& target, const std::string& backup,
                                     const struct stat& st, bool dirWritable, DosHandle& handle, int16_t& result) {
  if (st.st_nlink != 1 || !dirWritable) return false;
  std::string temp;
  int fd = makeTemporary(dir, temp);
  if (fd >= 0 && !takeOwnerAndBits(fd, st)) {
    close(fd);
    unlink(temp.c_str());
    fd = -1;
  }
  if (fd < 0) return false;
  result = takeHandle(fd, OPEN_READ_WRITE, handle);
  if (result != DOS_OK) {
    unlink(temp.c_str());
    return true;
  }
  OpenFile& f = *fileOf(handle);
  f.save = SaveWay::Replace;
  f.target = target;
  f.temp = temp;
  f.backup = backup;
  return true;
}

// Over the file itself: its old bytes are kept until the new ones are in.
// A file this user may write but not read cannot be written over safely.
int16_t DosFiles::State::openSaveOver(const std::string& target, const std::string& backup, bool dirWritable,
                                      const struct stat& st, DosHandle& handle) {
  if (access(target.c_str(), R_OK) != 0) return DOS_CANNOT_KEEP_OLD;
  int fd = -1;
  const int16_t e = openRegular(target, O_RDWR, 0, fd);
  if (e != DOS_OK) return e;
  std::vector<uint8_t> old;
  if (!readAll(fd, old)) {
    close(fd);
    return DOS_CANNOT_KEEP_OLD;
  }
  if (!backup.empty() && dirWritable) static_cast<void>(copyInto(backup, old, st));
  const int16_t taken = takeHandle(fd, OPEN_READ_WRITE, handle);
  if (taken != DOS_OK) return taken;
  OpenFile& f = *fileOf(handle);
  f.save = SaveWay::InPlace;
  f.target = target;
  f.old = std::move(old);
  return DOS_OK;
}

int16_t DosFiles::openForAppend(const std::string& path, DosHandle& handle) {
  const int16_t e = openFile(path, OPEN_WRITE, handle);
  if (e != DOS_OK) return e;
  OpenFile& f = *state_->fileOf(handle);
  const off_t end = lseek(f.fd, 0, SEEK_END);
  if (end < 0) {
    const int err = errno;
    static_cast<void>(closeFile(handle));
    return dosErrorOf(err);
  }
  f.save = SaveWay::Append;
  f.keptLength = end;
  return DOS_OK;
}

namespace {

// Closing a save written beside the file: the new version takes the file's
// name, the old one becomes the backup. The host error, 0 for none.
int finishReplace(int fd, bool failed, const std::string& target, const std::string& temp, const std::string& backup) {
  int err = 0;
  // The new version must be on the disk before it takes the name.
  if (!failed && fsync(fd) != 0) err = errno;
  if (close(fd) != 0 && errno != EINTR && err == 0) err = errno;
  if (failed || err != 0) {
    unlink(temp.c_str());
    return err;
  }
  // The old file becomes the backup in one step (an older backup goes
  // in the same step), through a second name, so that the file's own
  // name always holds a complete version. Where the file system has no
  // hard links the file is renamed instead.
  bool movedAside = false;
  if (!backup.empty()) {
    const std::string second = temp + ".old";
    if (link(target.c_str(), second.c_str()) == 0) {
      if (rename(second.c_str(), backup.c_str()) != 0) unlink(second.c_str());
    } else if (errno != EEXIST) {
      movedAside = rename(target.c_str(), backup.c_str()) == 0;
    }
  }
  if (rename(temp.c_str(), target.c_str()) != 0) {
    err = errno;
    if (movedAside) static_cast<void>(renameBack(backup, target));
    unlink(temp.c_str());
  }
  return err;
}

// Closing a save written over the file: cut to its new length, or, after
// a failed write, its old bytes put back. The host error, 0 for none.
int finishInPlace(int fd, bool failed, const std::vector<uint8_t>& old) {
  int err = 0;
  const off_t end = lseek(fd, 0, SEEK_CUR);
  if (!failed && (end < 0 || ftruncate(fd, end) != 0 || fsync(fd) != 0)) err = errno;
  if (failed || err != 0) {
    // The old bytes go back where they were; those blocks are the
    // file's already, so putting them back needs no room.
    if (!writeAll(fd, old.data(), old.size(), 0) || ftruncate(fd, static_cast<off_t>(old.size())) != 0 ||
        fsync(fd) != 0)
      err = errno != 0 ? errno : EIO;
  }
  if (close(fd) != 0 && errno != EINTR && err == 0) err = errno;
  return err;
}

}  // namespace

namespace dosfs {

int16_t finishSave(OpenFile& f) {
  const int fd = f.fd;
  const SaveWay way = f.save;
  const bool failed = f.writeFailed;
  const std::string target = std::move(f.target), temp = std::move(f.temp), backup = std::move(f.backup);
  std::vector<uint8_t> old = std::move(f.old);
  const off_t keptLength = f.keptLength;
  f.fd = -1;
  f.keptLength = 0;
  f.save = SaveWay::None;
  f.writeFailed = false;
  f.dropAhead();

  int err = 0;
  switch (way) {
    case SaveWay::None:
    case SaveWay::Fresh:
      if (close(fd) != 0 && errno != EINTR) err = errno;
      break;
    case SaveWay::Replace: err = finishReplace(fd, failed, target, temp, backup); break;
    case SaveWay::InPlace: err = finishInPlace(fd, failed, old); break;
    case SaveWay::Append:
      // The added bytes count only once they are on the disk. Otherwise
      // the file loses them again; cutting it needs no room.
      if (!failed && fsync(fd) != 0) err = errno;
      if ((failed || err != 0) && (ftruncate(fd, keptLength) != 0 || fsync(fd) != 0)) err = errno != 0 ? errno : EIO;
      if (close(fd) != 0 && errno != EINTR && err == 0) err = errno;
      break;
  }
  return err == 0 ? int16_t{DOS_OK} : dosErrorOf(err);
}

}  // namespace dosfs

}  // namespace brim
