// One remote of a clone on the virtual remote (write, read back, compare,
// with its backup and journal entry), and a journal entry alone. The
// virtual remote pauses through the clock for its transfers, 40 ms for a
// table write, as a USB remote takes; the real clock is used here, so the
// first figure shows what a clone of one remote costs in all, the second,
// with the remote's pauses taken out, what the clone adds to the remote's
// own transfer time (backup, journal, comparison, the flash file's syncs).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "device/FactoryTable.h"
#include "device/VirtualRemote.h"
#include "provisioning/TableWriter.h"
#include "tests/support/ScratchFolder.h"
#include "workflow/KeyCodeTable.h"

namespace {

using namespace kv;

provisioning::TableFile LearnedTableFile() {
    const std::string table = workflow::MergeKeyRecord(device::FactoryKeyCodeTable(),
                                                       "000100C70A0006100008"
                                                       "1A2B3C4D5E6F80C1828384858687")
                                  .value();
    return *provisioning::MakeTableFile({"KV R207A MASTER", "01", "02", "7315"}, table,
                                        "2026-12-11T08:00:00Z", "kvlearn")
                .file;
}

// The clock of the real time of day whose pauses return at once.
class NoPauseClock final : public device::Clock {
  public:
    device::TimeOfDay Now() override { return system_.Now(); }
    void Pause(std::chrono::milliseconds) override {}

  private:
    device::SystemClock system_;
};

template <typename ClockType>
void BM_CloneOneRemote(benchmark::State& state) {
    const test::ScratchFolder scratch("kvlearn-bench");
    const std::filesystem::path& folder = scratch.Path();
    ClockType clock;
    provisioning::SystemWallClock wallClock;
    auto remote = device::VirtualRemote::Open(folder / "virtual-remote", clock).remote;
    auto journal = provisioning::SqliteJournal::Open(folder / "journal.sqlite").journal;
    provisioning::BackupStore backups(folder / "backups");
    provisioning::ProvisioningPorts ports{*remote, *journal, backups, wallClock, "bench"};
    const provisioning::TableFile source = LearnedTableFile();
    for ([[maybe_unused]] auto _ : state) {
        state.PauseTiming();
        remote->PlugInAnother();
        state.ResumeTiming();
        const provisioning::WriteReport report = provisioning::WriteTableIntoRemote(ports, source);
        if (report.outcome != provisioning::WriteOutcome::Written) {
            state.SkipWithError(report.detail.c_str());
            break;
        }
    }
}
BENCHMARK(BM_CloneOneRemote<device::SystemClock>)
    ->Name("BM_CloneOneRemote/remote_pauses")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_CloneOneRemote<NoPauseClock>)
    ->Name("BM_CloneOneRemote/beyond_the_remote")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_JournalEntry(benchmark::State& state) {
    const test::ScratchFolder scratch("kvlearn-bench");
    auto journal = provisioning::SqliteJournal::Open(scratch.Path() / "journal.sqlite").journal;
    const provisioning::JournalEntry entry{0,
                                           "2026-12-11T08:00:00Z",
                                           "KV R207A VIRTUAL 000001",
                                           "7315",
                                           "01",
                                           "02",
                                           "crc32:F8A4A1D2",
                                           "",
                                           "started",
                                           "bench",
                                           "backup /tmp/x.json"};
    for ([[maybe_unused]] auto _ : state) {
        const auto added = journal->Add(entry);
        benchmark::DoNotOptimize(added.id);
    }
}
BENCHMARK(BM_JournalEntry)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
