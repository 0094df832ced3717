#include "inference/KeyLearning.h"

#include "encoder/LearnedCodeEncoder.h"
#include "inference/StyleInference.h"

namespace kv::inference {

LearnedKey LearnWithLibrary(std::string_view captureBody, int keyCode,
                            const encoder::CompiledLibrary& library, encoder::EncoderState& state) {
    LearnedKey learned;
    learned.record = encoder::EncodeWithLibrary(captureBody, keyCode, library, state);
    if (learned.record.empty() || state.takenBy < 0 ||
        static_cast<std::size_t>(state.takenBy) >= library.styles.size()) {
        learned.record.clear();
        learned.reason = "no code style of the library fits the capture";
        return learned;
    }
    learned.takenBy = library.styles[static_cast<std::size_t>(state.takenBy)].node.name;
    learned.explanation = "code style: " + learned.takenBy;
    return learned;
}

LearnedKey LearnByInference(std::string_view captureBody, int carrierKHz, int keyCode,
                            encoder::EncoderState& state) {
    InferredKeyRecord inferred = InferKeyRecord(captureBody, carrierKHz, keyCode, state);
    LearnedKey learned;
    learned.record = std::move(inferred.record);
    if (learned.record.empty()) {
        learned.reason = "not inferred: " + inferred.reason;
        return learned;
    }
    learned.takenBy = std::string(kInferredStyleName);
    learned.shape = std::move(inferred.shape);
    learned.styleSource =
        StyleSourceText(inferred.style, "inferred from a capture: " + learned.shape);
    learned.explanation = std::move(inferred.explanation);
    return learned;
}

LearnedKey LearnKey(std::string_view captureBody, int carrierKHz, int keyCode,
                    const encoder::CompiledLibrary& library, encoder::EncoderState& state,
                    bool inferWhenNoStyleFits) {
    LearnedKey fromLibrary = LearnWithLibrary(captureBody, keyCode, library, state);
    if (fromLibrary.record.empty()) {
        if (!inferWhenNoStyleFits) {
            return fromLibrary;
        }
        return LearnByInference(captureBody, carrierKHz, keyCode, state);
    }
    const std::string differs = CompareReplayWithCapture(fromLibrary.record, captureBody);
    if (differs.empty()) {
        return fromLibrary;
    }
    LearnedKey inferred = LearnByInference(captureBody, carrierKHz, keyCode, state);
    if (inferred.record.empty()) {
        fromLibrary.explanation += " (its record would not replay the capture: " + differs + ")";
        return fromLibrary;
    }
    inferred.explanation += "the style " + fromLibrary.takenBy +
                            " took the capture, but its record would not replay it: " + differs +
                            "\n";
    return inferred;
}

}  // namespace kv::inference
