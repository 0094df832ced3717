// Raw capture words from the remote → capture text: refused with a reason, or a text whose
// fields split.
#include "format/CaptureText.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kv::format;
    const kv::Result<std::string> text = CaptureToHex(kv::fuzz::AsText(data, size));
    if (!text) {
        KV_FUZZ_CHECK(!text.error().empty(), "refused without a reason");
        return 0;
    }
    const auto parts = SplitCaptureText(*text);
    KV_FUZZ_CHECK(parts.has_value(), *text);
    KV_FUZZ_CHECK(parts->frames > 0, *text);
    const kv::Result<std::string> body = CaptureTextBody(*text);
    KV_FUZZ_CHECK(body.has_value() && *body == parts->body, *text);
    return 0;
}
