// Throughput of the far heap and the line store, and the cost of one
// compaction of a heap full of lines.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/editor.h"
#include "platform/headless_machine.h"
#include "text/far_heap.h"
#include "text/line_store.h"
#include "text/store_sizing.h"

namespace brim {
namespace {

constexpr int LINES = MAX_HANDLES - 1;  // 5,460: the largest pool

// Deterministic line lengths spread over 40 .. 255.
int lengthOf(int i) { return 40 + (i * 97) % 216; }
int rewrittenLengthOf(int i) { return 40 + (i * 61 + 13) % 216; }

std::string lineText(int i, int len) { return std::string(static_cast<size_t>(len), static_cast<char>('!' + i % 90)); }

FarHeap heapWithHandles(uint32_t paragraphs, uint32_t handles) {
  FarHeap heap;
  heap.init(paragraphs);
  heap.reset();
  heap.addHandles(handles);
  return heap;
}

// 5,460 lines of 40 to 255 characters, then every other line rewritten with
// a new length: longer ones move and leave their old storage as garbage.
// The region is sized so that all of it fits without a compaction.
FarHeap fullHeapWithGarbage() {
  uint32_t bytes = HEAP_ENTRY_BYTES * MAX_HANDLES;
  for (int i = 0; i < LINES; ++i) {
    bytes += static_cast<uint32_t>(lengthOf(i));
    if (i % 2 == 0 && rewrittenLengthOf(i) > lengthOf(i)) bytes += static_cast<uint32_t>(rewrittenLengthOf(i));
  }
  FarHeap heap = heapWithHandles((bytes + PARAGRAPH_BYTES - 1) / PARAGRAPH_BYTES, MAX_HANDLES);
  for (int i = 0; i < LINES; ++i) heap.store(static_cast<int16_t>(i), lineText(i, lengthOf(i)));
  for (int i = 0; i < LINES; i += 2) heap.store(static_cast<int16_t>(i), lineText(i + 1, rewrittenLengthOf(i)));
  return heap;
}

void BM_CompactFullHeap(benchmark::State& state) {
  const FarHeap prepared = fullHeapWithGarbage();
  FarHeap heap;
  int64_t moved = 0;
  for (auto _ : state) {
    state.PauseTiming();
    heap = prepared;
    state.ResumeTiming();
    heap.compact();
    benchmark::DoNotOptimize(heap.freeBytes());
    moved += static_cast<int64_t>(heap.regionBytes() - heap.lowMark());
  }
  state.SetBytesProcessed(moved);
  state.counters["garbage_bytes"] = static_cast<double>(heap.freeBytes() - prepared.freeBytes());
  state.counters["live_bytes"] = static_cast<double>(heap.regionBytes() - heap.lowMark());
}
BENCHMARK(BM_CompactFullHeap)->Unit(benchmark::kMicrosecond);

// The editor's largest region with every handle holding an 80-character line.
FarHeap typicalHeap() {
  FarHeap heap = heapWithHandles(MAX_HEAP_PARAGRAPHS, MAX_HANDLES);
  for (int i = 0; i < LINES; ++i) heap.store(static_cast<int16_t>(i), lineText(i, 80));
  return heap;
}

void BM_StoreInPlace(benchmark::State& state) {
  FarHeap heap = typicalHeap();
  const std::string text = lineText(7, 80);
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(heap.store(static_cast<int16_t>(i), text));
    if (++i == LINES) i = 0;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 80);
}
BENCHMARK(BM_StoreInPlace);

// Typing at the end of lines: every append outgrows its storage, so each one
// allocates and leaves garbage; the compactions this forces are included.
// 3,000 lines of 80 to 120 characters keep the heap from filling up.
void BM_AppendOneCharacter(benchmark::State& state) {
  constexpr int TYPED_LINES = 3000;
  FarHeap heap = heapWithHandles(MAX_HEAP_PARAGRAPHS, MAX_HANDLES);
  for (int i = 0; i < TYPED_LINES; ++i) heap.store(static_cast<int16_t>(i), lineText(i, 80));
  int i = 0;
  for (auto _ : state) {
    const auto h = static_cast<int16_t>(i);
    if (heap.length(h) >= 120) heap.store(h, lineText(i, 80));  // in place
    benchmark::DoNotOptimize(heap.append(h, "x"));
    if (++i == TYPED_LINES) i = 0;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_AppendOneCharacter);

void BM_Fetch(benchmark::State& state) {
  FarHeap heap = fullHeapWithGarbage();
  heap.compact();
  std::string buf(MAX_LINE_LENGTH, ' ');
  int64_t bytes = 0;
  int i = 0;
  for (auto _ : state) {
    uint16_t len = 0;
    heap.fetch(static_cast<int16_t>(i), std::span<char>(buf.data(), buf.size()), len);
    benchmark::DoNotOptimize(buf.data());
    bytes += len;
    if (++i == LINES) i = 0;
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_Fetch);

void BM_FetchPartOneCharacter(benchmark::State& state) {
  FarHeap heap = typicalHeap();
  char c = 0;
  int i = 0;
  for (auto _ : state) {
    uint16_t n = 0;
    heap.fetchPart(static_cast<int16_t>(i), std::span<char>(&c, 1), 40, 1, n);
    benchmark::DoNotOptimize(c);
    if (++i == LINES) i = 0;
  }
}
BENCHMARK(BM_FetchPartOneCharacter);

// The line store on top: whole-line reads and writes with their checks.
struct BenchEditor {
  HeadlessMachine machine{"/tmp", [] {
                            HeadlessSettings s;
                            s.freeBytes = 600u * 1024u;
                            return s;
                          }()};
  Editor ed{machine};
  std::vector<LineHandle> lines;
  BenchEditor() {
    ed.shell.systemReserveKB = 112;
    ed.shell.heldBackHandles = 24;
    if (!sizeLineStore(ed)) return;
    for (int i = 0; i < 3000; ++i) {
      const LineHandle h = allocLine(ed, 80);
      if (h == NO_LINE) break;
      putLine(ed, lineText(i, 80), h);
      lines.push_back(h);
    }
  }
};

void BM_GetLine(benchmark::State& state) {
  BenchEditor b;
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(getLine(b.ed, b.lines[i]));
    if (++i == b.lines.size()) i = 0;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 80);
}
BENCHMARK(BM_GetLine);

void BM_PutLine(benchmark::State& state) {
  BenchEditor b;
  const std::string text = lineText(3, 80);
  size_t i = 0;
  for (auto _ : state) {
    putLine(b.ed, text, b.lines[i]);
    if (++i == b.lines.size()) i = 0;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 80);
}
BENCHMARK(BM_PutLine);

// One idle pass of trimming after range(0) lines were written with eight
// trailing blanks each (one typed line, a block copy, a whole reload); the
// writes themselves are not timed. The pass visits only written lines, so
// an empty pass would time nothing.
void BM_TrimAllLines(benchmark::State& state) {
  BenchEditor b;
  const auto written = static_cast<size_t>(state.range(0));
  if (written > b.lines.size()) {
    state.SkipWithError("the pool holds fewer lines");
    return;
  }
  const std::string text = lineText(5, 80) + std::string(8, ' ');
  for (auto _ : state) {
    state.PauseTiming();
    for (size_t i = 0; i < written; ++i) putLine(b.ed, text, b.lines[i]);
    state.ResumeTiming();
    benchmark::DoNotOptimize(trimAllLines(b.ed, [] { return false; }));
  }
  if (lineLength(b.ed, b.lines[0]) != 80) state.SkipWithError("the pass trimmed nothing");
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(written));
}
BENCHMARK(BM_TrimAllLines)->Arg(1)->Arg(100)->Arg(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace brim
