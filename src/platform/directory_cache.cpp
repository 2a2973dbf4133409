// The names of host directories as they were last read: a directory that
// has not changed since is not read again. Which DOS names those entries
// show under is worked out from these lists in dos_names.cpp.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>

#include "platform/dos_files_state.h"

namespace brim::dosfs {

namespace {

// A directory that has not changed for this long is taken to be as it was
// when it was last read, as long as its times, size and link count are
// still the same. Any change after the read stamps it later than that, even
// on file systems that keep times to two seconds only; a directory changed
// more recently is read afresh every time.
constexpr time_t SETTLED_SECONDS = 3;

bool sameDirectoryState(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size && a.st_nlink == b.st_nlink &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
         a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

bool settled(const struct stat& st) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const time_t changed = std::max(st.st_mtim.tv_sec, st.st_ctim.tv_sec);
  return now.tv_sec - changed > SETTLED_SECONDS;
}

// The names in a host directory, "." and ".." left out.
NameList readNames(const std::string& hostDir, int& err) {
  auto names = std::make_shared<std::vector<std::string>>();
  DIR* d = opendir(hostDir.c_str());
  if (d == nullptr) {
    err = errno;
    return names;
  }
  while (const dirent* e = readdir(d)) {
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names->emplace_back(e->d_name);
  }
  closedir(d);
  return names;
}

}  // namespace

NameList DirectoryCache::names(const std::string& hostDir, int& err) {
  err = 0;
  struct stat st {};
  if (stat(hostDir.c_str(), &st) != 0) {
    err = errno;
    return std::make_shared<std::vector<std::string>>();
  }
  for (const Snapshot& snap : snapshots_)
    if (snap.hostDir == hostDir && sameDirectoryState(snap.st, st)) return snap.names;
  NameList read = readNames(hostDir, err);
  if (err == 0 && settled(st)) {
    snapshots_.push_front({hostDir, st, read});
    if (snapshots_.size() > SNAPSHOTS_KEPT) snapshots_.pop_back();
  }
  return read;
}

}  // namespace brim::dosfs
