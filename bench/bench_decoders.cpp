/*
 * Times four frame decoders on the same NEC frame tail, each against a symbol timing table filled
 * from the NEC style. Every decoder gets its own benchmark, and throughput is the characters of
 * frame text read per second.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "encoder/FrameDecoders.h"
#include "encoder/LearnedCodeEncoder.h"
#include "tests/encoder/NecStyle.h"

namespace {

using kv::encoder::SymbolTimingTable;

// The rest of an NEC data frame after its head: 32 symbols, the end mark and the gap group.
std::string NecFrameRest() {
    const std::string frame = kv::encoder::testing::NecDataFrame();
    // The first eight characters of the frame are dropped, so each decoder starts at the first
    // symbol.
    return frame.substr(8) + "FEFE0028EDED";
}

SymbolTimingTable NecTable() {
    SymbolTimingTable table;
    kv::encoder::FillSymbolTimingTable(kv::encoder::testing::NecStyle(), table);
    return table;
}

// A function pointer as the template argument makes one benchmark per decoder from a single body.
template <std::string (*Decode)(std::string_view, const SymbolTimingTable&)>
void BM_Decode(benchmark::State& state) {
    const std::string rest = NecFrameRest();
    const SymbolTimingTable table = NecTable();
    for ([[maybe_unused]] auto _ : state) {
        benchmark::DoNotOptimize(Decode(rest, table));
    }
    // Bytes processed are iterations times the text length, so the report gives characters decoded
    // per second.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * rest.size()));
}

BENCHMARK(BM_Decode<kv::encoder::DecodeFrameMarkFirst>)->Name("DecodeFrameMarkFirst");
BENCHMARK(BM_Decode<kv::encoder::DecodeFrameSpaceFirst>)->Name("DecodeFrameSpaceFirst");
BENCHMARK(BM_Decode<kv::encoder::DecodeSplitFrameSpaceFirst>)->Name("DecodeSplitFrameSpaceFirst");
BENCHMARK(BM_Decode<kv::encoder::DecodeSplitFrameMarkFirst>)->Name("DecodeSplitFrameMarkFirst");

}  // namespace
