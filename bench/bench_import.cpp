// Importing measured signals: a long timings file (many short frames) is cut to what the remote's
// capture buffer holds. The cost must grow with the file, not with its square.
#include <benchmark/benchmark.h>

#include <string>

#include "format/CaptureImport.h"

namespace {

void ImportManyFrames(benchmark::State& state) {
    std::string text;
    for (std::int64_t frame = 0; frame < state.range(0); ++frame) {
        text += "+560 -20000 ";
    }
    text += "+560";
    for ([[maybe_unused]] auto _ : state) {
        const auto imported =
            kv::format::ParseMeasuredSignal(text, kv::format::TimingFormat::Timings);
        benchmark::DoNotOptimize(kv::format::CaptureWordsFromSignal(imported->durationsUs,
                                                                    kv::format::kDefaultCarrierHz));
    }
    state.SetComplexityN(state.range(0));
}

BENCHMARK(ImportManyFrames)->RangeMultiplier(4)->Range(1000, 64000)->Complexity();

}  // namespace
