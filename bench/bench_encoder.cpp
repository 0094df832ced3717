/*
 * Writes a 64-style library file into a scratch folder once, then times encoding the NEC capture
 * body for key 0x1C against it. One encoder state is reused across iterations. After the loop the
 * last record must equal the expected NEC record, or the run is marked as an error.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "codestyle/CodeStyleLibraryWriter.h"
#include "encoder/LearnedCodeEncoder.h"
#include "tests/encoder/NecStyle.h"
#include "tests/support/ScratchFolder.h"

namespace {

using kv::codestyle::CodeStyleList;
using kv::codestyle::CodeStyleNode;

// 63 styles the NEC capture does not fit, each refused at a different stage (its head, its
// symbols or its period), and the NEC style last: the whole library is walked.
CodeStyleList LibraryOf64() {
    CodeStyleList library;
    for (std::uint32_t i = 0; i < 63; ++i) {
        CodeStyleNode style = kv::encoder::testing::NecStyle();
        style.name = "style" + std::to_string(i);
        // Each copy of the NEC style gets one altered value, chosen by i modulo 3, for example i =
        // 4 gives case 1 with a space of 254000.
        switch (i % 3) {
            case 0:
                style.layouts[0].values[0] = kv::codestyle::MarkValue(300000 + i * 1000);
                break;
            case 1:
                style.symbolShapes[1].values[1] = kv::codestyle::SpaceValue(250000 + i * 1000);
                break;
            default:
                style.sequence[1] = kv::codestyle::ElementValue(
                    kv::codestyle::TimingKind::kPeriodElement, 1, 5000 + i * 10);
                style.sequence[0] = style.sequence[1] & ~0x00F00000U;
                break;
        }
        library.push_back(style);
    }
    // The unaltered NEC style goes last, so a match is reached only after the 63 altered copies.
    library.push_back(kv::encoder::testing::NecStyle());
    return library;
}

void BM_EncodeLearnedCodeNec64Styles(benchmark::State& state) {
    const kv::test::ScratchFolder scratch("kv-bench-encoder");
    const std::filesystem::path& folder = scratch.Path();
    const std::string file = (folder / kv::encoder::kCodeStyleLibraryFileName).string();
    if (!kv::codestyle::WriteCodeStyleLibrary(file, LibraryOf64())) {
        state.SkipWithError("cannot write the library");
        return;
    }
    const std::string body = kv::encoder::testing::NecCaptureBody();
    kv::encoder::EncoderState encoderState;
    std::string record;
    for ([[maybe_unused]] auto _ : state) {
        // On failure value_or yields an empty record, which then fails the check after the loop.
        record = kv::encoder::EncodeLearnedCode(body, 0x1C, folder, encoderState)
                     .value_or(kv::encoder::EncodedKey{})
                     .record;
        benchmark::DoNotOptimize(record);
    }
    // Only the last iteration's record is checked.
    if (record != kv::encoder::testing::kNecRecordKey1C) {
        state.SkipWithError("the NEC style was not the one encoded");
    }
}

BENCHMARK(BM_EncodeLearnedCodeNec64Styles)->Unit(benchmark::kMicrosecond);

}  // namespace
