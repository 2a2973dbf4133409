// A forward search that finds nothing: the whole pool as one text of 5,460
// lines of 40 characters, scanned line by line with its keyboard poll, as
// typed, ignoring case, for whole words, and both.
#include <benchmark/benchmark.h>

#include <string>

#include "core/editor.h"
#include "platform/headless_machine.h"
#include "search/search.h"
#include "text/far_heap.h"
#include "text/line_ops.h"
#include "text/line_store.h"
#include "text/store_sizing.h"

namespace brim {
namespace {

constexpr int LINES = MAX_HANDLES - 1;  // 5,460
constexpr int LINE_CHARS = 40;

// Words and blanks, each line starting elsewhere in the sentence.
std::string lineText(int i) {
  static const std::string words = "the quick brown fox jumps over the lazy dog, then sleeps. ";
  std::string s;
  for (int k = 0; static_cast<int>(s.size()) < LINE_CHARS; ++k)
    s += words[static_cast<size_t>((i * 7 + k) % static_cast<int>(words.size()))];
  return s;
}

struct SearchBench {
  HeadlessMachine machine{"/tmp"};
  Editor ed{machine};
  LineHandle first = NO_LINE;
  int lines = 0;
  SearchBench() {
    ed.shell.heldBackHandles = 0;  // no windows: every handle is the text's
    if (!sizeLineStore(ed)) return;
    LineHandle last = NO_LINE;
    for (int i = 0; i < LINES; ++i) {
      const LineHandle h = allocLine(ed, LINE_CHARS);
      if (h == NO_LINE) break;
      putLine(ed, lineText(i), h);
      setNextLine(ed, NO_LINE, h);
      setPrevLine(ed, NO_LINE, h);
      if (last == NO_LINE) {
        first = h;
      } else {
        linkAfter(ed, last, h);
      }
      last = h;
      ++lines;
    }
  }
};

void BM_FindForwardNothing(benchmark::State& state) {
  SearchBench b;
  if (b.lines != LINES) {
    state.SkipWithError("the text store did not take 5,460 lines");
    return;
  }
  SearchOptions options;
  options.ignoreCase = (state.range(0) & 1) != 0;
  options.wholeWords = (state.range(0) & 2) != 0;
  // Its first letters stand on many lines; the whole of it on none, in
  // any case.
  const std::string pattern = "sleepz";
  for (auto _ : state) {
    const SearchHit hit = findForward(b.ed, b.first, 1, pattern, options);
    benchmark::DoNotOptimize(hit.line);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * LINES);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * LINES * LINE_CHARS);
  state.SetLabel(std::string(options.ignoreCase ? "U" : "-") + (options.wholeWords ? "W" : "-"));
}
BENCHMARK(BM_FindForwardNothing)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace brim
