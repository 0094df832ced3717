#include "workflow/InferringConverter.h"

#include "format/CaptureText.h"
#include "format/HexText.h"
#include "format/KeyRecord.h"
#include "inference/KeyLearning.h"

namespace kv::workflow {
namespace {

// The request: "#99|01" + key code + CR LF + the button's place + "|" + capture text + CR LF.
constexpr std::string_view kRequestStart = "#99|01";
constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

std::string InferringConverter::Convert(const std::string& request) {
    explanation_.clear();
    takenBy_.clear();
    std::string refusal;
    if (external_.Available()) {
        std::string record = external_.Convert(request);
        // The external library's record is as untrusted as a capture: one whose fields do not
        // read back would put a key into the remote's table that the remote cannot send.
        const Result<format::KeyRecord> read = format::ReadKeyRecord(record);
        if (read) {
            explanation_ = "converted by the external converter";
            takenBy_ = "external converter";
            return record;
        }
        if (!record.empty()) {
            refusal = "the external converter's record was refused: " + read.error() + "; ";
        }
    }
    std::string inferred = Infer(request);
    explanation_.insert(0, refusal);
    return inferred;
}

std::string InferringConverter::Infer(const std::string& request) {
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
    takenBy_ = std::move(learned->takenBy);
    return std::move(learned->record);
}

}  // namespace kv::workflow
