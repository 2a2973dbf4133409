// How much memory the host can still give this process without pressing on
// anything else: what sizes the text store of large texts.
#pragma once

#include <cstdint>
#include <string>

namespace brim {

// The figures the measure is made from; 0 where the host tells nothing.
struct HostMemoryFigures {
  uint64_t memAvailable = 0;  // /proc/meminfo MemAvailable
  uint64_t groupLimit = 0;    // the control group's limit (none: 0)
  uint64_t groupUsage = 0;    // what the group uses now
  uint64_t addressLimit = 0;  // what RLIMIT_AS / RLIMIT_DATA still leave, the smaller (none: 0)
};

// The smallest room the figures leave: MemAvailable, the group's limit
// less its usage, the address-space limit. 0 when no figure is known.
uint64_t hostMemoryRoom(const HostMemoryFigures& f);

// The figures as this host gives them now.
HostMemoryFigures readHostMemory();

// Parsing, for tests: the MemAvailable line of a meminfo text (in bytes),
// any "Key: n kB" figure of such a text, and a cgroup file's number ("max"
// and garbage give 0).
uint64_t memAvailableOf(const std::string& meminfo);
uint64_t statusFigureOf(const std::string& text, const std::string& key);
uint64_t groupNumberOf(const std::string& text);

}  // namespace brim
