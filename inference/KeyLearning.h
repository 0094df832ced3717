#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "codestyle/CodeStyleNode.h"
#include "codestyle/KeyRecordReplay.h"
#include "encoder/CompiledLibrary.h"
#include "encoder/EncoderState.h"
#include "format/Result.h"

namespace kv::inference {

// A key record and how it was learned, for the window's log and `kvcodes learn --explain`.
struct LearnedKey {
    std::string record;
    std::string takenBy;      // the library style's name, or "inferred"
    std::string explanation;  // one line for a style; the inference's lines for "inferred"
    std::string shape;        // the inferred shape; empty for a library style
    // The inferred style; none for a library style. Its source text is written only when asked
    // for (InferredStyleSource): most learns never show it.
    std::optional<codestyle::CodeStyleNode> inferredStyle;
    // The replay of the record's first frames that the check against the capture made, for a
    // caller that compares the same frames; not made when the record was not checked.
    codestyle::FirstFramesReplay replay;
};

// The inferred style as an entry of the library source; empty for a library style.
std::string InferredStyleSource(const LearnedKey& learned);

// The encoder over the library; the record names the style that took the capture. Refused when
// no style of the library takes the capture.
Result<LearnedKey> LearnWithLibrary(std::string_view captureBody, int keyCode,
                                    const encoder::CompiledLibrary& library,
                                    encoder::EncoderState& state);

// The inference, for a capture no style took. Refused, saying why, when nothing can be inferred.
Result<LearnedKey> LearnByInference(std::string_view captureBody, int carrierKHz, int keyCode,
                                    encoder::EncoderState& state);

// How the program learns a capture: the library's styles first. A library record that would not
// replay the capture within a receiver's tolerance (a style that took a capture of a kindred
// code, or a remote whose timings lie beyond the style's) gives way to an inferred record, which
// always does, when there is one. With `inferWhenNoStyleFits`, a capture that no style takes is
// inferred too (the program asks the external converter first and infers in the converter slot).
Result<LearnedKey> LearnKey(std::string_view captureBody, int carrierKHz, int keyCode,
                            const encoder::CompiledLibrary& library, encoder::EncoderState& state,
                            bool inferWhenNoStyleFits);

}  // namespace kv::inference
