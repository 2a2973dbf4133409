// Where the running program's own binary lives on the host.
#pragma once

#include <string>

namespace brim {

// The host directory of the binary, ending in "/", or "" when unknown.
std::string programHostDirectory(const char* argv0);

}  // namespace brim
