// Every import format. A signal read is positive, within the stated 100 s, starts and ends with
// a mark; its capture words fit the remote's buffer and convert to a capture text that splits,
// with the signal's first mark back to the microsecond.
#include <algorithm>
#include <cmath>

#include "format/CaptureImport.h"
#include "format/CaptureText.h"
#include "format/CaptureWords.h"
#include "fuzz/FuzzCheck.h"

namespace {

constexpr kv::format::TimingFormat kFormats[] = {
    kv::format::TimingFormat::Timings, kv::format::TimingFormat::Mode2,
    kv::format::TimingFormat::Pronto, kv::format::TimingFormat::Flipper};

// An overflow chunk and a mark word of the longest duration, less the receiver's stretch.
constexpr double kLongestCapturedMarkUs =
    2.0 * kv::format::kCaptureOverflowChunk / kv::format::kCaptureUnitsPerMicrosecond -
    kv::format::kCaptureMarkExtensionUs;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kv::format;
    if (size < 1) {
        return 0;
    }
    const TimingFormat format = kFormats[data[0] % 4];
    const kv::Result<MeasuredSignal> imported =
        ParseMeasuredSignal(kv::fuzz::AsText(data + 1, size - 1), format);
    if (!imported) {
        KV_FUZZ_CHECK(!imported.error().empty(), "refused without a reason");
        return 0;
    }
    const std::vector<double>& durations = imported->durationsUs;
    KV_FUZZ_CHECK(!durations.empty() && durations.size() % 2 == 1, "not mark … mark");
    for (const double duration : durations) {
        KV_FUZZ_CHECK(duration > 0 && duration <= 100e6, std::to_string(duration));
    }
    const int carrier = imported->carrierHz.value_or(kDefaultCarrierHz);
    const kv::Result<std::string> words = CaptureWordsFromSignal(durations, carrier);
    if (!words) {
        return 0;
    }
    KV_FUZZ_CHECK(words->size() <= 10240, std::to_string(words->size()));
    const kv::Result<std::string> captureText = CaptureToHex(*words);
    KV_FUZZ_CHECK(captureText.has_value(), *words);
    const std::string& text = *captureText;
    const auto parts = SplitCaptureText(text);
    KV_FUZZ_CHECK(parts.has_value(), *words);
    // The first token of the body is the first mark as received, in whole microseconds, as far
    // as the remote's two capture words for a mark hold it.
    std::vector<double> whole;
    whole.reserve(durations.size());
    for (const double duration : durations) {
        whole.push_back(std::nearbyint(duration));
    }
    const double first = std::min(AsReceived(std::move(whole)).front(), kLongestCapturedMarkUs);
    if (first >= 1 && parts->body.size() >= 4) {
        const int token = std::stoi(std::string(parts->body.substr(0, 4)), nullptr, 16);
        KV_FUZZ_CHECK(std::abs(token - first) <= 1, std::to_string(first) + " → " + text);
    }
    return 0;
}
