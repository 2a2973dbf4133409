#include "platform/host_memory.h"

#include <sys/resource.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace brim {
namespace {

std::string readWhole(const std::string& path) {
  std::ifstream in(path);
  if (!in) return {};
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The group this process runs in, as /proc/self/cgroup names it for the
// unified hierarchy ("0::/path"); empty when it is not there.
std::string unifiedGroupPath() {
  std::istringstream lines(readWhole("/proc/self/cgroup"));
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("0::", 0) == 0) return line.substr(3);
  }
  return {};
}

uint64_t limitOf(int resource) {
  rlimit r{};
  if (getrlimit(resource, &r) != 0 || r.rlim_cur == RLIM_INFINITY) return 0;
  return static_cast<uint64_t>(r.rlim_cur);
}

}  // namespace

uint64_t memAvailableOf(const std::string& meminfo) {
  const std::string key = "MemAvailable:";
  const size_t at = meminfo.find(key);
  if (at == std::string::npos) return 0;
  return groupNumberOf(meminfo.substr(at + key.size())) * 1024;  // the figure is in kB
}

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
  const uint64_t as = limitOf(RLIMIT_AS);
  const uint64_t data = limitOf(RLIMIT_DATA);
  f.addressLimit = as == 0 ? data : data == 0 ? as : std::min(as, data);
  return f;
}

}  // namespace brim
