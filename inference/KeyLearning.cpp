/*
 * Learns a key from a capture body, either by encoding it with a compiled style library or by
 * inferring a style of its own. LearnKey tries the library first. When no style fits, it falls
 * back to inference only if inferWhenNoStyleFits allows it. When a style fits but its record's
 * replay differs from the capture, inference is tried, and its result is preferred if it succeeds;
 * otherwise the library result is kept with the difference noted. Both paths use the same encoder
 * state passed in by the caller.
 */
#include "inference/KeyLearning.h"

#include "encoder/LearnedCodeEncoder.h"
#include "inference/StyleInference.h"

namespace kv::inference {

Result<LearnedKey> LearnWithLibrary(std::string_view captureBody, int keyCode,
                                    const encoder::CompiledLibrary& library,
                                    encoder::EncoderState& state) {
    Result<encoder::EncodedKey> encoded =
        encoder::EncodeWithLibrary(captureBody, keyCode, library, state);
    // The encoder's own error is dropped and replaced by a single fixed reason.
    if (!encoded) {
        return Fail("no code style of the library fits the capture");
    }
    LearnedKey learned;
    learned.record = std::move(encoded->record);
    learned.takenBy = std::move(encoded->styleName);
    // LearnKey may append a replay difference to this explanation.
    learned.explanation = "code style: " + learned.takenBy;
    return learned;
}

Result<LearnedKey> LearnByInference(std::string_view captureBody, int carrierKHz, int keyCode,
                                    encoder::EncoderState& state) {
    Result<InferredKeyRecord> inferred = InferKeyRecord(captureBody, carrierKHz, keyCode, state);
    if (!inferred) {
        return Fail("not inferred: " + inferred.error());
    }
    LearnedKey learned;
    learned.record = std::move(inferred->record);
    learned.takenBy = std::string(kInferredStyleName);
    // Shape and inferredStyle are set only on this path, so InferredStyleSource yields text only
    // for inferred keys.
    learned.shape = std::move(inferred->shape);
    learned.inferredStyle = std::move(inferred->style);
    learned.explanation = std::move(inferred->explanation);
    learned.replay = std::move(inferred->replay);
    return learned;
}

std::string InferredStyleSource(const LearnedKey& learned) {
    // A key learned from the library has no inferred style, so the result is empty.
    if (!learned.inferredStyle) {
        return {};
    }
    return StyleSourceText(*learned.inferredStyle, "inferred from a capture: " + learned.shape);
}

Result<LearnedKey> LearnKey(std::string_view captureBody, int carrierKHz, int keyCode,
                            const encoder::CompiledLibrary& library, encoder::EncoderState& state,
                            bool inferWhenNoStyleFits) {
    Result<LearnedKey> fromLibrary = LearnWithLibrary(captureBody, keyCode, library, state);
    if (!fromLibrary) {
        if (!inferWhenNoStyleFits) {
            return fromLibrary;
        }
        return LearnByInference(captureBody, carrierKHz, keyCode, state);
    }
    // An empty result means the record's replay matches the capture, and the library result
    // stands.
    const std::string differs =
        CompareReplayWithCapture(fromLibrary->record, captureBody, fromLibrary->replay);
    if (differs.empty()) {
        return fromLibrary;
    }
    Result<LearnedKey> inferred = LearnByInference(captureBody, carrierKHz, keyCode, state);
    if (!inferred) {
        // If inference also fails, the library record is kept, with the mismatch noted after its
        // style name.
        fromLibrary->explanation += " (its record would not replay the capture: " + differs + ")";
        return fromLibrary;
    }
    // The note is appended after the inferred explanation and ends in a newline.
    inferred->explanation += "the style " + fromLibrary->takenBy +
                             " took the capture, but its record would not replay it: " + differs +
                             "\n";
    return inferred;
}

}  // namespace kv::inference
