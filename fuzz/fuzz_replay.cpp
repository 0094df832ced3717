// Key-record replay: a record that parses replays to marks and spaces that alternate, start and
// end with a mark, are never zero, and import back as timings.
#include "codestyle/KeyRecordReplay.h"
#include "format/CaptureImport.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kv;
    const auto record = codestyle::ParseKeyRecord(fuzz::AsText(data, size));
    if (!record) {
        KV_FUZZ_CHECK(!record.error().empty(), "refused without a reason");
        return 0;
    }
    const std::vector<std::int64_t> signal = codestyle::ReplayKeyRecord(*record);
    const std::string text = codestyle::FormatSignedDurations(signal);
    if (signal.empty()) {
        return 0;
    }
    KV_FUZZ_CHECK(signal.front() > 0 && signal.back() > 0, text);
    for (std::size_t i = 0; i < signal.size(); ++i) {
        KV_FUZZ_CHECK(signal[i] != 0 && (signal[i] > 0) == (i % 2 == 0), text);
    }
    const auto imported = format::ParseMeasuredSignal(text, format::TimingFormat::Timings);
    KV_FUZZ_CHECK(imported.has_value(), text + ": " + imported.error());
    return 0;
}
