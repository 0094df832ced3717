#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kv::inference {

// One frame of a capture body: its durations in whole microseconds (mark first, alternating)
// and what ends it.
struct CapturedFrame {
    std::vector<int> durationsUs;
    int gapMs = -1;          // the gap group's milliseconds; -1 when the frame ends in "EDED"
    bool madeUpGap = false;  // the 20 ms gap the conversion writes after a lone frame
    std::string_view text;   // the frame's text, up to and including its terminator
};

// The most frames the inference looks at, and the most durations one frame may hold: a frame
// layout has at most 32 items, and a group packs at most 8 pairs.
inline constexpr std::size_t kMaxInferredFrames = 16;
inline constexpr std::size_t kMaxFrameDurations = 600;

struct CapturedFrames {
    std::vector<CapturedFrame> frames;
    std::string error;  // why the body cannot be read; empty when it can
};

// Cuts a capture body into its frames. Refuses a body that is not whole 4-digit tokens, a
// duration of 0 µs, a frame without durations, and a frame longer than a layout can describe.
// Frames after the first kMaxInferredFrames are not read.
CapturedFrames ReadCapturedFrames(std::string_view body);

}  // namespace kv::inference
