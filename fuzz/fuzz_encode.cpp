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
#include "format/KeyCodeTable.h"
#include "fuzz/FuzzCheck.h"
#include "workflow/KeyCodeTable.h"

namespace {

// The shipped library, compiled from its source as the build compiles it.
const kv::encoder::CompiledLibrary& ShippedLibrary() {
    // The library is compiled once, on the first input, and the same object serves every later
    // input of the run.
    static const kv::encoder::CompiledLibrary library = [] {
        std::ifstream file(KV_STYLE_SOURCE_FILE);
        std::stringstream text;
        text << file.rdbuf();
        const kv::codestyle::CodeStyleSource source =
            kv::codestyle::CompileCodeStyleSource(text.str());
        // A source that fails to compile, or compiles to no styles, stops the run at once rather
        // than fuzzing with no styles to encode with.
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
    // The first byte is the key code, so the fuzzer reaches every code from 0 to 255; the
    // remaining bytes are the capture text.
    const int keyCode = data[0];
    const Result<std::string> body = format::CaptureTextBody(fuzz::AsText(data + 1, size - 1));
    // Text that yields no capture body is skipped unchecked, since only what the encoder accepts
    // is under test here.
    if (!body) {
        return 0;
    }
    // Each input gets fresh encoder state, so no earlier input can change how this one encodes.
    encoder::EncoderState state;
    const Result<encoder::EncodedKey> encoded =
        encoder::EncodeWithLibrary(*body, keyCode, ShippedLibrary(), state);
    // No style fitting the capture is an accepted outcome; only a record the encoder actually
    // writes must pass the checks below.
    if (!encoded) {
        return 0;
    }
    const std::string& record = encoded->record;
    // The written record must parse and carry the key code it was encoded for.
    const auto parsed = codestyle::ParseKeyRecord(record);
    KV_FUZZ_CHECK(parsed.has_value(), record + ": " + parsed.error());
    KV_FUZZ_CHECK(parsed->keyCode == keyCode, record);
    // The replay gives signed durations, which are formatted as text and read back as Timings, so
    // the replay must be a signal the importer accepts.
    const std::string replayed =
        codestyle::FormatSignedDurations(codestyle::ReplayKeyRecord(*parsed));
    const auto imported = format::ParseMeasuredSignal(replayed, format::TimingFormat::Timings);
    KV_FUZZ_CHECK(imported.has_value(), record + " → " + replayed + ": " + imported.error());
    // Merging the record into the factory table must succeed and leave a table the remote may be
    // written with.
    const auto merged = workflow::MergeKeyRecord(device::FactoryKeyCodeTable(), record);
    KV_FUZZ_CHECK(merged.has_value(),
                  record + ": " + workflow::DescribeMergeRefusal(merged.error()));
    KV_FUZZ_CHECK(format::IsWritableKeyCodeTable(*merged), *merged);
    return 0;
}
