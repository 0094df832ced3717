#pragma once

#include <string>
#include <string_view>

#include "codestyle/CodeStyleNode.h"
#include "codestyle/KeyRecordReplay.h"
#include "encoder/EncoderState.h"
#include "format/Result.h"

namespace kv::inference {

// What the inference made of a capture that no style of the library takes.
struct InferredKeyRecord {
    // The key record, encoded by the ordinary encoder with `style`.
    std::string record;
    // The style inferred from the capture: an ordinary style, which StyleSourceText writes as an
    // entry of the library source.
    codestyle::CodeStyleNode style;
    // A short name of the shape for tables ("pulse distance, distinct repeat frame").
    std::string shape;
    // Several lines for a person: the clusters of marks and spaces, the symbols, each layout and
    // the sequence.
    std::string explanation;
    // The replay of the record's first frames that the check against the capture made.
    codestyle::FirstFramesReplay replay;
};

// The name every inferred style carries.
inline constexpr std::string_view kInferredStyleName = "inferred";

// Infers a code style from the capture itself and encodes the capture with it, for when no
// library style fits. `captureBody` is the capture text after its frame count, carrier and
// carrier marker (what the encoder reads); `carrierKHz` is the capture text's carrier field, 0
// for a signal without carrier.
//
// Marks and spaces are clustered apart; the data symbols are the commonest (mark, space) pairs
// of the clusters (pulse distance, pulse width, bi-phase half-bits, multi-level spaces), or
// single durations when pairs do not describe the frames; everything else is kept as a literal
// duration of the frame's layout. Frames with the same layout and data share a layout; the
// sequence and the repeated frames follow from the order of the frames, their times from the
// gaps. The style then goes through the same encoder as the library's styles, and the record is
// kept only when the encoder takes the capture with it, every field fits, and the record replays
// the captured frames within the tolerance of a receiver. Refused, saying why, when the capture
// cannot be described so.
Result<InferredKeyRecord> InferKeyRecord(std::string_view captureBody, int carrierKHz, int keyCode,
                                         encoder::EncoderState& state);

// Whether the record replays the capture as a receiver would take it: its first frame (each
// duration within max(25 %, 100 µs)), the gap after it (within 10 %) and, where the capture has
// one, its second frame. The empty text when it does; otherwise what differs.
std::string CompareReplayWithCapture(std::string_view record, std::string_view captureBody);
// The same, handing on the replay it makes (none when the record or capture does not read).
std::string CompareReplayWithCapture(std::string_view record, std::string_view captureBody,
                                     codestyle::FirstFramesReplay& replay);

// One style as an entry of the library source (a JSON object, see docs/styles.md), so that an
// inferred style can be shown, edited and compiled like the library's own.
std::string StyleSourceText(const codestyle::CodeStyleNode& style, std::string_view note);

}  // namespace kv::inference
