#include "workflow/InferringConverter.h"

#include "format/CaptureText.h"
#include "format/HexText.h"
#include "inference/KeyLearning.h"

namespace kv::workflow {
namespace {

// The request: "#99|01" + key code + CR LF + the button's place + "|" + capture text + CR LF.
constexpr std::string_view kRequestStart = "#99|01";
constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

std::string InferringConverter::Convert(const std::string& request) {
    explanation_.clear();
    if (external_.Available()) {
        std::string record = external_.Convert(request);
        if (!record.empty()) {
            explanation_ = "converted by the external converter";
            return record;
        }
    }
    const std::string_view text = request;
    const auto keyCode = format::ReadHexField(text, kRequestStart.size(), 2);
    const std::size_t bar = text.find('|', kRequestStart.size());
    if (!text.starts_with(kRequestStart) || !keyCode || bar == std::string_view::npos) {
        explanation_ = "not inferred: the request is not one of the program's";
        return {};
    }
    std::string_view captureText = text.substr(bar + 1);
    captureText = captureText.substr(0, captureText.find(kLineEnd));
    const Result<format::CaptureTextParts> parts = format::SplitCaptureText(captureText);
    if (!parts) {
        explanation_ = "not inferred: the request holds no capture text";
        return {};
    }
    const auto carrierKHz = format::ReadHexField(parts->carrier, 0, 2);
    Result<inference::LearnedKey> learned = inference::LearnByInference(
        parts->body, static_cast<int>(carrierKHz.value_or(0)), static_cast<int>(*keyCode), state_);
    if (!learned) {
        explanation_ = learned.error();
        return {};
    }
    explanation_ = std::move(learned->explanation);
    return std::move(learned->record);
}

}  // namespace kv::workflow
