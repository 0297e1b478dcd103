// Removing a block from a long line list is one range operation: the time of
// deleting 50,000 lines from 1,000,000 is close to the time of deleting one line,
// and far from 50,000 single deletions spread over the list.

#include <benchmark/benchmark.h>

#include "common/line_list.h"

namespace {

porter::TStringList makeList(int n) {
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) lines.push_back("    Caption = 'ligne " + std::to_string(i) + "'");
    return porter::TStringList(std::move(lines));
}

void BM_EraseBlock(benchmark::State& state) {
    const int block = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        porter::TStringList l = makeList(1'000'000);
        state.ResumeTiming();
        l.eraseRange(400'000, block);
        benchmark::DoNotOptimize(l.count());
    }
}
BENCHMARK(BM_EraseBlock)->Arg(1)->Arg(50'000)->Unit(benchmark::kMillisecond);

// The same block removed line by line at one index, as a rule that deletes the
// current line repeatedly does: the gap stays at the index, so this stays linear.
void BM_EraseLineByLine(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        porter::TStringList l = makeList(1'000'000);
        state.ResumeTiming();
        for (int i = 0; i < 50'000; ++i) l.erase(400'000);
        benchmark::DoNotOptimize(l.count());
    }
}
BENCHMARK(BM_EraseLineByLine)->Unit(benchmark::kMillisecond);

// A forward pass that deletes every tenth line: linear thanks to the gap buffer.
void BM_ForwardPassDeletingEveryTenth(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        porter::TStringList l = makeList(n);
        state.ResumeTiming();
        for (int i = 0; i < l.count(); ++i) {
            if (i % 10 == 0) l.erase(i);
        }
        benchmark::DoNotOptimize(l.count());
    }
}
BENCHMARK(BM_ForwardPassDeletingEveryTenth)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace
