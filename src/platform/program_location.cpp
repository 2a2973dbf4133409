/*
 * Asks the kernel for the executable's path, else resolves argv0, then cuts off the file name.
 */
#include "platform/program_location.h"

#include <limits.h>
#include <unistd.h>

#include <cstring>

namespace brim {

std::string programHostDirectory(const char* argv0) {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  std::string path;
  if (n > 0) {
    // readlink writes no terminating zero, so the length must come from n.
    path.assign(buf, static_cast<size_t>(n));
  } else if (argv0 != nullptr && std::strchr(argv0, '/') != nullptr) {
    char resolved[PATH_MAX];
    if (realpath(argv0, resolved) != nullptr) path = resolved;
  }
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return path.substr(0, slash + 1);
}

}  // namespace brim
