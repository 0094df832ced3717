/*
 * An empty loop that times only the benchmark library's own iteration cost.
 */
#include <benchmark/benchmark.h>

static void BM_Nothing(benchmark::State& state) {
    for (auto _ : state) {
    }
}
BENCHMARK(BM_Nothing);
