// Handles and the I/O through them: creating and opening files, reading
// (ahead, in large pieces, for files opened to read), writing within the
// emulated write room, seeking and closing. A save opened by openForSave
// (dos_save.cpp) is finished when its handle is closed.
#include "platform/dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/dos_files_state.h"

namespace brim {

using dosfs::creatableName;
using dosfs::DIRECT_READ_BYTES;
using dosfs::dosErrorOf;
using dosfs::finishSave;
using dosfs::FIRST_HANDLE;
using dosfs::MAX_OPEN_FILES;
using dosfs::newHostName;
using dosfs::OpenFile;
using dosfs::READ_AHEAD_BYTES;
using dosfs::SaveWay;

// Gives null for a number outside the table and for a slot with no open descriptor, so a handle
// that has been closed fails here too. Callers answer null with DOS_INVALID_HANDLE.
OpenFile* DosFiles::State::fileOf(DosHandle h) {
  const int slot = h - FIRST_HANDLE;
  if (slot < 0 || slot >= MAX_OPEN_FILES || files[static_cast<size_t>(slot)].fd < 0) return nullptr;
  return &files[static_cast<size_t>(slot)];
}

// Owns fd from the call on, whatever the outcome: it goes into the lowest free slot, or is closed
// when the table is full. Callers must not close it after an error, and handle is set only on
// success.
int16_t DosFiles::State::takeHandle(int fd, uint8_t mode, DosHandle& handle) {
  for (int slot = 0; slot < MAX_OPEN_FILES; ++slot) {
    auto& f = files[static_cast<size_t>(slot)];
    if (f.fd < 0) {
      // Nothing of the file that had the slot before, above all not its
      // failed write: that would make the next save discard its work.
      f = OpenFile{};
      f.fd = fd;
      f.mode = mode;
      handle = static_cast<DosHandle>(FIRST_HANDLE + slot);
      return DOS_OK;
    }
  }
  close(fd);
  return DOS_TOO_MANY_FILES;
}

// Asked before a file is opened, because takeHandle notices a full table only afterwards, when
// O_CREAT or O_TRUNC would already have changed the disk.
bool DosFiles::State::freeSlot() const {
  return std::any_of(files.begin(), files.end(), [](const OpenFile& f) { return f.fd < 0; });
}

int16_t DosFiles::State::openRegular(const std::string& path, int flags, mode_t mode, int& fd) {
  // What the path names is certain only once it is open. Until then O_NONBLOCK keeps a FIFO with
  // no partner from hanging the call, and O_NOCTTY keeps a terminal from becoming the controlling
  // one.
  fd = open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
  if (fd < 0) return dosErrorOf(errno);
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    fd = -1;
    return DOS_ACCESS_DENIED;
  }
  // Non-blocking mode was wanted for the open alone; later reads and writes wait as usual.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return DOS_OK;
}

int16_t DosFiles::createFile(const std::string& path, uint8_t attr, DosHandle& handle) {
  State& s = *state_;
  if ((attr & (ATTR_VOLUME | ATTR_DIRECTORY)) != 0) return DOS_ACCESS_DENIED;
  State::Resolved r;
  const int16_t err = s.resolve(path, r);
  if (err != DOS_OK) return err;
  // No last component means the name stops at a directory, as "C:\" does, and that is denied.
  // Blanks or a bare "C:" give DOS_PATH_NOT_FOUND.
  if (!r.hasLast) return r.emptyName ? DOS_PATH_NOT_FOUND : DOS_ACCESS_DENIED;
  if (!s.freeSlot()) return DOS_TOO_MANY_FILES;
  std::vector<std::string> p = r.dir;
  int fd = -1;
  if (!r.host.empty()) {
    p.push_back(r.host);
    const std::string host = s.hostPath(p);
    struct stat st {};
    const State::Kind kind = State::kindOf(host, st);
    if (kind == State::Kind::Directory || kind == State::Kind::System) return DOS_ACCESS_DENIED;
    if (kind == State::Kind::File && s.readOnly(host, st)) return DOS_ACCESS_DENIED;
    const int16_t e = s.openRegular(host, O_RDWR | O_CREAT | O_TRUNC, 0666, fd);
    if (e != DOS_OK) return e;
  } else {
    if (!creatableName(r.typed)) return DOS_PATH_NOT_FOUND;
    p.push_back(newHostName(r.typed));
    // Bits of 0444 bind later opens only: the descriptor that creates the file can still write to
    // it. An existing file, handled above, keeps the bits it has.
    const mode_t mode = (attr & ATTR_READ_ONLY) ? 0444 : 0666;
    const int16_t e = s.openRegular(s.hostPath(p), O_RDWR | O_CREAT | O_TRUNC, mode, fd);
    if (e != DOS_OK) return e;
  }
  return s.takeHandle(fd, OPEN_READ_WRITE, handle);
}

int16_t DosFiles::createNewFile(const std::string& path, DosHandle& handle) {
  State& s = *state_;
  State::Resolved r;
  const int16_t err = s.resolve(path, r);
  if (err != DOS_OK) return err;
  if (!r.hasLast) return r.emptyName ? DOS_PATH_NOT_FOUND : DOS_ACCESS_DENIED;
  // present looks with lstat, so even a link that leads nowhere counts as an existing name.
  if (s.present(r)) return DOS_FILE_EXISTS;
  if (r.host.empty() && !creatableName(r.typed)) return DOS_PATH_NOT_FOUND;
  if (!s.freeSlot()) return DOS_TOO_MANY_FILES;
  std::vector<std::string> p = r.dir;
  p.push_back(r.host.empty() ? newHostName(r.typed) : r.host);
  // O_EXCL settles a race with another process: nothing is ever replaced.
  const int fd = open(s.hostPath(p).c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0600);
  // A name that appeared after the check above gives the same error as one found by it.
  if (fd < 0) return errno == EEXIST ? static_cast<int16_t>(DOS_FILE_EXISTS) : dosErrorOf(errno);
  return s.takeHandle(fd, OPEN_READ_WRITE, handle);
}

int16_t DosFiles::openFile(const std::string& path, uint8_t mode, DosHandle& handle) {
  State& s = *state_;
  const uint8_t access = mode & 7;  // the upper bits are sharing modes
  if (access > OPEN_READ_WRITE) return DOS_INVALID_ACCESS;
  std::string host;
  struct stat st {};
  const int16_t err = s.existingFile(path, host, st);
  if (err != DOS_OK) return err;
  if (access != OPEN_READ && s.readOnly(host, st)) return DOS_ACCESS_DENIED;
  if (!s.freeSlot()) return DOS_TOO_MANY_FILES;
  const int flags = access == OPEN_READ ? O_RDONLY : access == OPEN_WRITE ? O_WRONLY : O_RDWR;
  int fd = -1;
  const int16_t e = s.openRegular(host, flags, 0, fd);
  if (e != DOS_OK) return e;
  // Stored without the sharing bits, since readFile and writeFile compare the mode for equality.
  return s.takeHandle(fd, access, handle);
}

int16_t DosFiles::readFile(DosHandle handle, uint8_t* buffer, uint16_t count, uint16_t& got) {
  got = 0;
  OpenFile* f = state_->fileOf(handle);
  if (f == nullptr) return DOS_INVALID_HANDLE;
  if (f->mode == OPEN_WRITE) return DOS_ACCESS_DENIED;
  if (f->mode == OPEN_READ) {
    // Each round drains the read-ahead first, then picks a way for the rest. With 100 bytes ahead
    // and 300 wanted, 100 are copied and the remaining 200 are weighed against DIRECT_READ_BYTES.
    // A direct read thus starts only with nothing left ahead, where the descriptor's offset is the
    // caller's position.
    while (got < count) {
      if (f->unread() > 0) {
        const size_t take = std::min<size_t>(f->unread(), count - got);
        std::memcpy(buffer + got, f->ahead.data() + f->aheadPos, take);
        f->aheadPos += take;
        got = static_cast<uint16_t>(got + take);
        continue;
      }
      if (static_cast<size_t>(count - got) >= DIRECT_READ_BYTES) {
        // A long request goes straight into the caller's buffer: one copy
        // fewer for every byte of a large file.
        ssize_t n = 0;
        do {
          n = read(f->fd, buffer + got, count - got);
        } while (n < 0 && errno == EINTR);
        // Bytes already delivered outweigh the error: the call succeeds with a short count.
        if (n < 0) return got > 0 ? int16_t{DOS_OK} : dosErrorOf(errno);
        if (n == 0) break;
        got = static_cast<uint16_t>(got + n);
        continue;
      }
      f->ahead.resize(READ_AHEAD_BYTES);
      f->aheadPos = 0;
      ssize_t n = 0;
      do {
        n = read(f->fd, f->ahead.data(), f->ahead.size());
      } while (n < 0 && errno == EINTR);
      // Cut to what read delivered, so that stale bytes beyond it are not handed out; after an
      // error or at the end of the file nothing remains.
      f->ahead.resize(n > 0 ? static_cast<size_t>(n) : 0);
      if (n < 0) return got > 0 ? int16_t{DOS_OK} : dosErrorOf(errno);
      if (n == 0) break;
    }
    return DOS_OK;
  }
  // Files open for both ways are read without read-ahead, which keeps the descriptor's offset at
  // the position where writeFile writes or cuts.
  while (got < count) {
    const ssize_t n = read(f->fd, buffer + got, count - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return got > 0 ? int16_t{DOS_OK} : dosErrorOf(errno);
    }
    if (n == 0) break;
    got = static_cast<uint16_t>(got + n);
  }
  return DOS_OK;
}

int16_t DosFiles::writeFile(DosHandle handle, const uint8_t* buffer, uint16_t count, uint16_t& written) {
  written = 0;
  OpenFile* f = state_->fileOf(handle);
  if (f == nullptr) return DOS_INVALID_HANDLE;
  if (f->mode == OPEN_READ) return DOS_ACCESS_DENIED;
  if (count == 0) {
    // A write of nothing sets the file's length to the current position.
    const off_t at = lseek(f->fd, 0, SEEK_CUR);
    if (at < 0 || ftruncate(f->fd, at) != 0) return dosErrorOf(errno);
    return DOS_OK;
  }
  State& s = *state_;
  // A negative writeRoom sets no limit. With room for 100 bytes, a write of 512 stores 100 and
  // still returns DOS_OK; the room is then 0 and the next write stores nothing.
  const uint16_t allowed = s.writeRoom >= 0 && s.writeRoom < count ? static_cast<uint16_t>(s.writeRoom) : count;
  while (written < allowed) {
    const ssize_t n = write(f->fd, buffer + written, allowed - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      f->writeFailed = true;
      if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG) return DOS_OK;  // disk full: short count
      return written > 0 ? int16_t{DOS_OK} : dosErrorOf(errno);
    }
    if (n == 0) break;
    written = static_cast<uint16_t>(written + n);
  }
  if (s.writeRoom >= 0) s.writeRoom -= written;
  // A short count marks the file as failed although the call succeeds. For a save over an existing
  // file, finishSave then keeps or restores the old version.
  if (written < count) f->writeFailed = true;
  return DOS_OK;
}

int16_t DosFiles::seekFile(DosHandle handle, int32_t offset, uint8_t origin, uint32_t& position) {
  OpenFile* f = state_->fileOf(handle);
  if (f == nullptr) return DOS_INVALID_HANDLE;
  off_t to = 0;
  int whence = SEEK_SET;
  switch (origin) {
    // Offsets from the start are unsigned: -1 means 4294967295.
    case SEEK_FROM_START: to = static_cast<off_t>(static_cast<uint32_t>(offset)); break;
    case SEEK_FROM_CURRENT:
      // The descriptor is ahead of the caller by the unread bytes. With 4096 read and 100 used,
      // 3996 are unread, so a seek of +10 moves by -3986, to 110.
      to = static_cast<off_t>(offset) - static_cast<off_t>(f->unread());
      whence = SEEK_CUR;
      break;
    case SEEK_FROM_END:
      to = offset;
      whence = SEEK_END;
      break;
    default: return DOS_INVALID_FUNCTION;
  }
  const off_t at = lseek(f->fd, to, whence);
  if (at < 0) return dosErrorOf(errno);
  // Dropped only after lseek succeeds, so a refused seek leaves the position and the bytes read
  // ahead as they were.
  f->dropAhead();
  position = at > static_cast<off_t>(0xFFFFFFFFu) ? 0xFFFFFFFFu : static_cast<uint32_t>(at);
  return DOS_OK;
}

int16_t DosFiles::closeFile(DosHandle handle) {
  OpenFile* f = state_->fileOf(handle);
  if (f == nullptr) return DOS_INVALID_HANDLE;
  // finishSave closes the descriptor and frees the slot itself.
  if (f->save != SaveWay::None) return finishSave(*f);
  const int fd = f->fd;
  // The slot is freed before close, so the handle is gone even if close reports an error.
  f->fd = -1;
  f->dropAhead();
  f->ahead.shrink_to_fit();
  if (close(fd) != 0 && errno != EINTR) return dosErrorOf(errno);
  return DOS_OK;
}

// One allowance shared by all handles, used up as writeFile stores bytes.
void DosFiles::setWriteRoom(int64_t bytes) { state_->writeRoom = bytes; }

}  // namespace brim
