// Capture text → key record with the shipped library. A record the encoder writes parses,
// replays to a signal that imports back, and merges into the factory table.
#include <fstream>
#include <sstream>

#include "codestyle/CodeStyleSource.h"
#include "codestyle/KeyRecordReplay.h"
#include "device/FactoryTable.h"
#include "encoder/CompiledLibrary.h"
#include "encoder/EncoderState.h"
#include "encoder/LearnedCodeEncoder.h"
#include "format/CaptureImport.h"
#include "format/CaptureText.h"
#include "fuzz/FuzzCheck.h"
#include "workflow/KeyCodeTable.h"

namespace {

// The shipped library, compiled from its source as the build compiles it.
const kv::encoder::CompiledLibrary& ShippedLibrary() {
    static const kv::encoder::CompiledLibrary library = [] {
        std::ifstream file(KV_STYLE_SOURCE_FILE);
        std::stringstream text;
        text << file.rdbuf();
        const kv::codestyle::CodeStyleSource source =
            kv::codestyle::CompileCodeStyleSource(text.str());
        if (!source.error.empty() || source.entries.empty()) {
            std::fprintf(stderr, "cannot compile %s: %s\n", KV_STYLE_SOURCE_FILE,
                         source.error.c_str());
            std::abort();
        }
        return kv::encoder::CompileLibrary(source.Styles());
    }();
    return library;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kv;
    if (size < 1) {
        return 0;
    }
    const int keyCode = data[0];
    const std::string body = format::CaptureTextBody(fuzz::AsText(data + 1, size - 1));
    if (body.empty()) {
        return 0;
    }
    encoder::EncoderState state;
    const std::string record = encoder::EncodeWithLibrary(body, keyCode, ShippedLibrary(), state);
    if (record.empty()) {
        return 0;
    }
    std::string why;
    const auto parsed = codestyle::ParseKeyRecord(record, &why);
    KV_FUZZ_CHECK(parsed.has_value(), record + ": " + why);
    KV_FUZZ_CHECK(parsed->keyCode == keyCode, record);
    const std::string replayed =
        codestyle::FormatSignedDurations(codestyle::ReplayKeyRecord(*parsed));
    const format::SignalImport imported =
        format::ParseMeasuredSignal(replayed, format::TimingFormat::Timings);
    KV_FUZZ_CHECK(imported.signal.has_value(), record + " → " + replayed + ": " + imported.error);
    const workflow::MergeOutcome merged =
        workflow::MergeKeyRecordWithReason(device::FactoryKeyCodeTable(), record);
    KV_FUZZ_CHECK(!merged.table.empty(),
                  record + ": " + workflow::DescribeMergeRefusal(merged.refusal));
    KV_FUZZ_CHECK(workflow::IsWritableKeyCodeTable(merged.table), merged.table);
    return 0;
}
