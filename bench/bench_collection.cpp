// CPU cost of one whole collection on the built-in virtual remote with the
// real clock: nothing is pressed, so the collector polls back to back until
// its 7-second limit. Only the remote's transfer time keeps the polls from
// spinning a core; cpu_percent is the process's CPU time over the wall time,
// in percent of one core.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "device/CodeCollector.h"
#include "device/VirtualRemote.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestDispatcher.h"

namespace {

using kv::device::CodeCollector;
using kv::device::CollectorPorts;

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void SevenSecondCollection(benchmark::State& state) {
    const kv::test::ScratchFolder folder("kv-bench-collection");
    kv::device::SystemClock clock;
    kv::device::TransferTimes times;
    times.capturePoll = std::chrono::milliseconds(state.range(0));
    auto opened = kv::device::VirtualRemote::Open(folder.Path(), clock,
                                                  kv::device::DefaultRemoteIdentity(), times);
    if (!opened.remote) {
        state.SkipWithError("the virtual remote cannot be opened");
        return;
    }
    kv::test::TestDispatcher ui;
    for ([[maybe_unused]] auto _ : state) {
        std::atomic<int> collectControl{kv::device::kCollectMayRun};
        std::unique_ptr<CodeCollector> collector;
        bool ended = false;
        const double cpuBefore = ProcessCpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        kv::device::StartCollection(collector, collectControl,
                                    CollectorPorts{*opened.remote, clock, ui},
                                    [&](const std::string&) {
                                        collector.reset();
                                        ended = true;
                                    });
        if (!ui.RunUntil([&] { return ended; })) {
            state.SkipWithError("the collection did not end");
            break;
        }
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallBefore;
        state.counters["cpu_percent"] = 100.0 * (ProcessCpuSeconds() - cpuBefore) / wall.count();
        state.counters["seconds"] = wall.count();
    }
}

// The virtual remote's own poll time (5 ms), and a faster one.
BENCHMARK(SevenSecondCollection)
    ->Arg(5)
    ->Arg(1)
    ->ArgName("poll_ms")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

}  // namespace
