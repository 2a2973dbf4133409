#include "platform/host_memory.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

namespace brim {
namespace {

// A small file of the kernel's, whole; empty when it cannot be read. Plain
// system calls: the stream library would bring its locale machinery into
// the program for these few lines.
std::string readWhole(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string text;
  char chunk[4096];
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(chunk, static_cast<size_t>(n));
  }
  close(fd);
  return text;
}

// The group this process runs in, as /proc/self/cgroup names it for the
// unified hierarchy ("0::/path"); empty when it is not there.
std::string unifiedGroupPath() {
  const std::string text = readWhole("/proc/self/cgroup");
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    if (text.compare(at, 3, "0::") == 0) return text.substr(at + 3, end - at - 3);
    at = end + 1;
  }
  return {};
}

// What a resource limit still leaves: the limit less what the process
// already uses of it (a /proc/self/status figure in kB); 0 when unlimited.
uint64_t roomUnder(int resource, const std::string& status, const std::string& usedKey) {
  rlimit r{};
  if (getrlimit(resource, &r) != 0 || r.rlim_cur == RLIM_INFINITY) return 0;
  const auto limit = static_cast<uint64_t>(r.rlim_cur);
  const uint64_t used = statusFigureOf(status, usedKey);
  return limit > used ? limit - used : 1;
}

}  // namespace

uint64_t statusFigureOf(const std::string& text, const std::string& key) {
  const size_t at = text.find(key);
  if (at == std::string::npos) return 0;
  const uint64_t kb = groupNumberOf(text.substr(at + key.size()));
  // A figure that passes 64 bits in bytes is broken, and wrapped it would
  // read as a small room.
  if (kb > UINT64_MAX / 1024) return 0;
  return kb * 1024;
}

uint64_t memAvailableOf(const std::string& meminfo) { return statusFigureOf(meminfo, "MemAvailable:"); }

uint64_t groupNumberOf(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  uint64_t value = 0;
  bool any = false;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    const auto digit = static_cast<uint64_t>(text[i] - '0');
    if (value > (UINT64_MAX - digit) / 10) return 0;
    value = value * 10 + digit;
    any = true;
  }
  return any ? value : 0;
}

uint64_t hostMemoryRoom(const HostMemoryFigures& f) {
  uint64_t room = 0;
  auto take = [&](uint64_t v) {
    if (v != 0) room = room == 0 ? v : std::min(room, v);
  };
  take(f.memAvailable);
  if (f.groupLimit != 0) take(f.groupLimit > f.groupUsage ? f.groupLimit - f.groupUsage : 1);
  take(f.addressLimit);
  return room;
}

HostMemoryFigures readHostMemory() {
  HostMemoryFigures f;
  f.memAvailable = memAvailableOf(readWhole("/proc/meminfo"));
  const std::string group = unifiedGroupPath();
  if (!group.empty()) {
    const std::string dir = "/sys/fs/cgroup" + (group == "/" ? std::string() : group);
    f.groupLimit = groupNumberOf(readWhole(dir + "/memory.max"));
    if (f.groupLimit != 0) f.groupUsage = groupNumberOf(readWhole(dir + "/memory.current"));
  } else {
    // The older hierarchy; its "no limit" is a huge number, which the
    // available memory then undercuts.
    f.groupLimit = groupNumberOf(readWhole("/sys/fs/cgroup/memory/memory.limit_in_bytes"));
    if (f.groupLimit != 0) f.groupUsage = groupNumberOf(readWhole("/sys/fs/cgroup/memory/memory.usage_in_bytes"));
  }
  const std::string status = readWhole("/proc/self/status");
  const uint64_t as = roomUnder(RLIMIT_AS, status, "VmSize:");
  const uint64_t data = roomUnder(RLIMIT_DATA, status, "VmData:");
  f.addressLimit = as == 0 ? data : data == 0 ? as : std::min(as, data);
  return f;
}

}  // namespace brim
