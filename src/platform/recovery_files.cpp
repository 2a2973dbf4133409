#include "platform/recovery_files.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace brim {
namespace {

// Hidden and plainly unfinished: what a process killed outright (SIGKILL)
// leaves behind is never taken for a copy to restore from.
constexpr const char* TEMPORARY_NAME = ".brimlock-partial-XXXXXX";

std::string withSlash(const std::string& dir) { return !dir.empty() && dir.back() == '/' ? dir : dir + "/"; }

// Give from the name to, never over an existing entry: the file system
// refuses by itself where it can, else a hard link does.
int renameNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
  if (link(from.c_str(), to.c_str()) != 0) return errno;
  unlink(from.c_str());
  return 0;
}

bool later(const timespec& a, const timespec& b) {
  return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

}  // namespace

RecoveryFile::~RecoveryFile() { discard(); }

int RecoveryFile::create(const std::string& dir) {
  discard();
  dir_ = withSlash(dir);
  std::string name = dir_ + TEMPORARY_NAME;
  std::vector<char> buffer(name.begin(), name.end());
  buffer.push_back('\0');
  // mkostemp makes the file with mode 0600 and never over an existing one.
  fd_ = mkostemp(buffer.data(), O_CLOEXEC);
  if (fd_ < 0) return errno;
  temp_ = buffer.data();
  named_ = false;
  return 0;
}

int RecoveryFile::write(const char* bytes, size_t count) {
  if (fd_ < 0) return EBADF;
  size_t done = 0;
  while (done < count) {
    const ssize_t n = ::write(fd_, bytes + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    done += static_cast<size_t>(n);
  }
  return 0;
}

int RecoveryFile::finish(const std::string& base, std::string& path) {
  if (temp_.empty() || named_) return EBADF;
  if (fd_ >= 0) {
    // On disk before it has a name a user would restore from. A file
    // system that cannot sync (EINVAL) has nothing more to write.
    const int synced = fsync(fd_) == 0 || errno == EINVAL ? 0 : errno;
    const int closed = close(fd_) == 0 || errno == EINTR ? 0 : errno;
    fd_ = -1;
    if (synced != 0) return synced;
    if (closed != 0) return closed;
  }
  int error = EEXIST;
  for (const char* extension : RECOVERY_EXTENSIONS) {
    const std::string candidate = dir_ + base + extension;
    error = renameNoReplace(temp_, candidate);
    if (error == EEXIST) continue;
    if (error != 0) return error;
    named_ = true;
    path = candidate;
    temp_.clear();
    // The new name itself on disk too, where the directory can be synced.
    const int d = open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d >= 0) {
      fsync(d);
      close(d);
    }
    return 0;
  }
  return error;
}

void RecoveryFile::discard() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!temp_.empty() && !named_) unlink(temp_.c_str());
  temp_.clear();
}

std::string newerRecoveryFile(const std::string& path) {
  struct stat file {};
  const bool exists = stat(path.c_str(), &file) == 0;
  std::string newest;
  timespec newestTime = file.st_mtim;
  for (const char* extension : RECOVERY_EXTENSIONS) {
    const std::string candidate = path + extension;
    struct stat st {};
    if (lstat(candidate.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if ((newest.empty() && !exists) || later(st.st_mtim, newestTime)) {
      newest = candidate;
      newestTime = st.st_mtim;
    }
  }
  return newest;
}

bool diskFullError(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

}  // namespace brim
