#include "workflow/LibraryKeyRecordEncoder.h"

#include "format/HexText.h"
#include "encoder/LearnedCodeEncoder.h"
#include "inference/KeyLearning.h"
#include "format/CaptureText.h"

namespace kv::workflow {

std::string LibraryKeyRecordEncoder::Encode(std::string_view captureBody, int keyCode,
                                            const std::string& appDir) {
    return Learn(captureBody, 0, keyCode, appDir);
}

std::string LibraryKeyRecordEncoder::EncodeCapture(std::string_view captureText, int keyCode,
                                                   const std::string& appDir) {
    const std::optional<format::CaptureTextParts> parts = format::SplitCaptureText(captureText);
    if (!parts) {
        explanation_ = "not a capture text";
        return {};
    }
    const auto carrierKHz = format::ReadHexField(parts->carrier, 0, 2);
    return Learn(parts->body, static_cast<int>(carrierKHz.value_or(0)), keyCode, appDir);
}

std::string LibraryKeyRecordEncoder::Learn(std::string_view captureBody, int carrierKHz,
                                           int keyCode, const std::string& appDir) {
    const encoder::CompiledLibrary* library = library_.Library(appDir);
    if (library == nullptr) {
        state_.BeginRun();
        explanation_ = "no code-style library in " + appDir;
        return {};
    }
    // Without the carrier (a body alone) nothing is inferred here.
    inference::LearnedKey learned =
        carrierKHz > 0
            ? inference::LearnKey(captureBody, carrierKHz, keyCode, *library, state_, false)
            : inference::LearnWithLibrary(captureBody, keyCode, *library, state_);
    explanation_ = learned.record.empty() ? learned.reason : learned.explanation;
    return learned.record;
}

}  // namespace kv::workflow
