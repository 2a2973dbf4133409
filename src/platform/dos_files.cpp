// The drive itself: C: over a host directory, its current directory, the
// host paths below its root, what kind of entry a host path is, host errors
// as DOS numbers, and the calls that change entries by name (delete,
// rename). Names, handles, saving and searches have files of their own.
#include "platform/dos_files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <utility>

#include "platform/dos_files_state.h"

namespace brim {

namespace dosfs {

// Host errno to DOS error code. Where the path walk itself finds a missing
// directory it answers 3 without asking errno.
//   ENOENT 2; ENOTDIR, ENAMETOOLONG, ELOOP 3; EMFILE, ENFILE 4;
//   EACCES, EPERM, EISDIR, ETXTBSY, EEXIST, EBUSY, ENOTEMPTY 5;
//   ENOSPC, EDQUOT 5 (a full directory on create; writes report a short
//   count instead); EBADF 6; ENOMEM 8; EXDEV 17; EROFS 19;
//   ENXIO, ENODEV 21 (not ready); EINVAL 1; EIO and anything else 31.
int16_t dosErrorOf(int err) {
  switch (err) {
    case ENOENT: return DOS_FILE_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return DOS_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE: return DOS_TOO_MANY_FILES;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
    case EEXIST:
    case EBUSY:
    case ENOTEMPTY:
    case ENOSPC:
    case EDQUOT: return DOS_ACCESS_DENIED;
    case EBADF: return DOS_INVALID_HANDLE;
    case ENOMEM: return DOS_OUT_OF_MEMORY;
    case EXDEV: return DOS_NOT_SAME_DEVICE;
    case EROFS: return DOS_WRITE_PROTECTED;
    case ENXIO:
    case ENODEV: return DOS_NOT_READY;
    case EINVAL: return DOS_INVALID_FUNCTION;
    default: return DOS_GENERAL_FAILURE;
  }
}

std::vector<std::string> pathParts(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string c = path.substr(start, end - start);
    if (c == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!c.empty() && c != ".") {
      parts.push_back(c);
    }
    start = end + 1;
  }
  return parts;
}

bool underRoot(const std::vector<std::string>& root, const std::vector<std::string>& dir,
               std::vector<std::string>& below) {
  if (dir.size() < root.size() || !std::equal(root.begin(), root.end(), dir.begin())) return false;
  below.assign(dir.begin() + static_cast<std::ptrdiff_t>(root.size()), dir.end());
  return true;
}

std::string realOf(const std::string& p) {
  char* r = realpath(p.c_str(), nullptr);
  if (r == nullptr) return p;
  std::string out = r;
  free(r);
  return out;
}

}  // namespace dosfs

using dosfs::creatableName;
using dosfs::dosErrorOf;
using dosfs::newHostName;
using dosfs::pathParts;
using dosfs::realOf;
using dosfs::underRoot;

namespace {

std::string absoluteHost(const std::string& p) {
  if (!p.empty() && p[0] == '/') return p;
  char buf[PATH_MAX];
  if (getcwd(buf, sizeof buf) == nullptr) return "/" + p;
  return std::string(buf) + "/" + p;
}

}  // namespace

std::string DosFiles::State::hostPath(const std::vector<std::string>& comps) const {
  std::string p = root;
  for (const auto& c : comps) {
    if (p.empty() || p.back() != '/') p += '/';
    p += c;
  }
  return p;
}

DosFiles::State::Kind DosFiles::State::kindOf(const std::string& path, struct stat& st) {
  if (stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return Kind::Directory;
    if (S_ISREG(st.st_mode)) return Kind::File;
    return Kind::System;
  }
  if (lstat(path.c_str(), &st) == 0) return Kind::System;
  return Kind::Missing;
}

bool DosFiles::State::readOnly(const std::string& /*path*/, const struct stat& st) { return (st.st_mode & 0222) == 0; }

DosFiles::DosFiles(const std::string& hostRoot, const std::string& hostCwd) : state_(std::make_unique<State>()) {
  State& s = *state_;
  const auto rootParts = pathParts(absoluteHost(hostRoot));
  // Built aside and moved in: GCC 12 warns falsely (-Wrestrict) on
  // assigning the literal to a member of the new state.
  std::string root = "/";
  for (size_t i = 0; i < rootParts.size(); ++i) root += (i ? "/" : "") + rootParts[i];
  s.root = std::move(root);
  std::vector<std::string> below;
  if (underRoot(rootParts, pathParts(absoluteHost(hostCwd)), below) ||
      underRoot(pathParts(realOf(s.root)), pathParts(realOf(absoluteHost(hostCwd))), below))
    s.cwd = below;
}

DosFiles::~DosFiles() {
  if (!state_) return;
  for (auto& f : state_->files)
    if (f.fd >= 0) close(f.fd);
}

DosFiles::DosFiles(DosFiles&&) noexcept = default;
DosFiles& DosFiles::operator=(DosFiles&& other) noexcept {
  if (this != &other) {
    DosFiles gone(std::move(*this));  // closes what this one held
    state_ = std::move(other.state_);
  }
  return *this;
}

const std::string& DosFiles::hostRoot() const { return state_->root; }

uint8_t DosFiles::currentDrive() const { return 2; }

void DosFiles::selectDrive(uint8_t) {
  // C: is the only drive; selecting any other keeps it.
}

int16_t DosFiles::getCurrentDirectory(uint8_t drive, std::string& dir) const {
  if (drive != 0 && drive != 3) return DOS_INVALID_DRIVE;
  const State& s = *state_;
  dir.clear();
  std::vector<std::string> parent;
  for (const auto& c : s.cwd) {
    if (!dir.empty()) dir += '\\';
    dir += s.shownName(parent, c);
    parent.push_back(c);
  }
  return DOS_OK;
}

int16_t DosFiles::changeDirectory(const std::string& path) {
  State& s = *state_;
  State::Resolved r;
  const int16_t err = s.resolve(path, r);
  if (err != DOS_OK) return err;
  if (r.emptyName) return DOS_PATH_NOT_FOUND;
  std::vector<std::string> target = r.dir;
  if (r.hasLast) {
    if (r.host.empty()) return DOS_PATH_NOT_FOUND;
    target.push_back(r.host);
    struct stat st {};
    if (stat(s.hostPath(target).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return DOS_PATH_NOT_FOUND;
  }
  // A directory that may not be searched would leave every relative name
  // failing; it is refused, and the current directory stays.
  if (access(s.hostPath(target).c_str(), X_OK) != 0)
    return errno == EACCES ? int16_t{DOS_ACCESS_DENIED} : dosErrorOf(errno);
  s.cwd = target;
  return DOS_OK;
}

int16_t DosFiles::deleteFile(const std::string& path) {
  State& s = *state_;
  std::string host;
  struct stat st {};
  const int16_t err = s.existingFile(path, host, st);
  if (err != DOS_OK) return err;
  if (s.readOnly(host, st)) return DOS_ACCESS_DENIED;
  if (unlink(host.c_str()) != 0) return dosErrorOf(errno);
  return DOS_OK;
}

int16_t DosFiles::renameFile(const std::string& from, const std::string& to) {
  State& s = *state_;
  State::Resolved src, dst;
  int16_t err = s.resolve(from, src);
  if (err != DOS_OK) return err;
  if (!src.hasLast) return src.emptyName ? DOS_FILE_NOT_FOUND : DOS_ACCESS_DENIED;
  if (src.host.empty()) return DOS_FILE_NOT_FOUND;
  err = s.resolve(to, dst);
  if (err == DOS_INVALID_DRIVE) return DOS_NOT_SAME_DEVICE;
  if (err != DOS_OK) return err;
  if (!dst.hasLast) return dst.emptyName ? DOS_PATH_NOT_FOUND : DOS_ACCESS_DENIED;
  if (s.present(dst)) return DOS_ACCESS_DENIED;  // DOS never replaces a file on rename
  if (dst.host.empty() && !creatableName(dst.typed)) return DOS_PATH_NOT_FOUND;
  std::vector<std::string> a = src.dir, b = dst.dir;
  a.push_back(src.host);
  b.push_back(dst.host.empty() ? newHostName(dst.typed) : dst.host);
  const std::string oldPath = s.hostPath(a), newPath = s.hostPath(b);
  if (renameat2(AT_FDCWD, oldPath.c_str(), AT_FDCWD, newPath.c_str(), RENAME_NOREPLACE) == 0) return DOS_OK;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return dosErrorOf(errno);
  // The file system cannot refuse to replace by itself: a hard link does
  // (files only), else check first and rename.
  struct stat st {};
  if (lstat(oldPath.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
    if (link(oldPath.c_str(), newPath.c_str()) == 0) {
      if (unlink(oldPath.c_str()) != 0) {
        const int e = errno;
        unlink(newPath.c_str());
        return dosErrorOf(e);
      }
      return DOS_OK;
    }
    if (errno == EEXIST || errno == EXDEV) return dosErrorOf(errno);
  }
  if (lstat(newPath.c_str(), &st) == 0) return DOS_ACCESS_DENIED;
  if (rename(oldPath.c_str(), newPath.c_str()) != 0) return dosErrorOf(errno);
  return DOS_OK;
}

}  // namespace brim
