// Every rewriter is one forward pass over the lines of a file: ten times the
// lines must cost about ten times the time. Each rewriter runs on generated
// files of 100,000 and 1,000,000 lines; bench/run.sh compares the medians.

#include <benchmark/benchmark.h>

#include <string>

#include "testing/delphi_gen.h"
#include "common/host.h"
#include "common/line_list.h"
#include "converter/converter_engine.h"
#include "migrator/migration_engine.h"
#include "migrator/replacement_list.h"

namespace {

using porter::TStringList;

const std::string& text(bool form, std::size_t lines) {
    // Generated once per size: the 1,000,000-line files take a while to make.
    static std::string cache[2][2];
    std::string& slot = cache[form ? 1 : 0][lines > 100'000 ? 1 : 0];
    if (slot.empty()) {
        slot = form ? porter::testing::makeFormByLines(1, lines) : porter::testing::makeUnitByLines(1, lines);
    }
    return slot;
}

void converter(benchmark::State& state, bool form) {
    const std::string& source = text(form, static_cast<std::size_t>(state.range(0)));
    const std::vector<std::string> lines = TStringList::split(source);
    porter::NullHost host;
    porter::converter::ConverterEngine engine(host);
    for (auto _ : state) {
        state.PauseTiming();
        TStringList list(lines);
        state.ResumeTiming();
        if (form) {
            engine.ConvertitLigneDFM(list, "Unit1.dfm");
        } else {
            engine.ConvertitLignePas(list, "Unit1.pas");
        }
        benchmark::DoNotOptimize(list.count());
    }
    state.counters["lines"] = static_cast<double>(lines.size());
}

// The migration rewriters see the text after the replacement list, as in a
// whole-file migration; they split it into their line list themselves.
void migration(benchmark::State& state, bool form) {
    std::string source = text(form, static_cast<std::size_t>(state.range(0)));
    porter::migrator::applyReplacementList(source);
    porter::NullHost host;
    porter::migrator::MigrationEngine engine(host);
    for (auto _ : state) {
        TStringList list;
        if (form) {
            engine.ConvertitLigneDFM(list, source);
        } else {
            engine.ConvertitLignePas(list, source);
        }
        benchmark::DoNotOptimize(list.count());
    }
}

void BM_ConverterForm(benchmark::State& state) { converter(state, true); }
void BM_ConverterUnit(benchmark::State& state) { converter(state, false); }
void BM_MigrationForm(benchmark::State& state) { migration(state, true); }
void BM_MigrationUnit(benchmark::State& state) { migration(state, false); }

#define GROWTH(bench) BENCHMARK(bench)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)
GROWTH(BM_ConverterForm);
GROWTH(BM_ConverterUnit);
GROWTH(BM_MigrationForm);
GROWTH(BM_MigrationUnit);

}  // namespace
