// Looking a message up in a message file of 1 GB without a line end (a
// sparse file, so it costs no disk): the first line holds the number asked
// for, or no line does and the whole file is scanned. Peak resident memory
// is reported beside the time, since the scan must hold no more than the
// start of one line.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "core/editor.h"
#include "platform/headless_machine.h"
#include "prompt/messages.h"

namespace brim {
namespace {

constexpr off_t FILE_BYTES = off_t{1} << 30;

struct HugeMessageFile {
  std::string dir;
  HugeMessageFile() {
    char name[] = "/tmp/brim-msg-bench-XXXXXX";
    if (mkdtemp(name) == nullptr) return;
    dir = name;
    const std::string path = dir + "/BRIMLOCK.MSG";
    const int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    if (fd < 0) return;
    const std::string start = "2021 The first line runs to the end of the file";
    const bool ok =
        write(fd, start.data(), start.size()) == static_cast<ssize_t>(start.size()) && ftruncate(fd, FILE_BYTES) == 0;
    close(fd);
    if (!ok) dir.clear();
  }
  ~HugeMessageFile() {
    if (dir.empty()) return;
    unlink((dir + "/BRIMLOCK.MSG").c_str());
    rmdir(dir.c_str());
  }
  HugeMessageFile(const HugeMessageFile&) = delete;
  HugeMessageFile& operator=(const HugeMessageFile&) = delete;
};

long peakResidentKB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void lookUp(benchmark::State& state, int number) {
  HugeMessageFile file;
  if (file.dir.empty()) {
    state.SkipWithError("no room for the sparse message file in /tmp");
    return;
  }
  HeadlessMachine machine{file.dir};
  Editor ed{machine};
  ed.shell.messageDir = "C:\\";
  std::string text;
  for (auto _ : state) {
    lookupMessage(ed, number, text);
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["peak_RSS_KB"] = static_cast<double>(peakResidentKB());
  state.SetLabel(text.substr(0, 24));
}

void BM_MessageOnTheHugeFirstLine(benchmark::State& state) { lookUp(state, 2021); }
BENCHMARK(BM_MessageOnTheHugeFirstLine)->Unit(benchmark::kMicrosecond);

void BM_MessageMissingFromAHugeFile(benchmark::State& state) { lookUp(state, 2026); }
BENCHMARK(BM_MessageMissingFromAHugeFile)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace brim
