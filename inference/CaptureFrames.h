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

// A space this long inside a capture frame ends a frame for a receiver: it is longer than the
// leader space of any common code (4.5 ms), while the capture only cuts frames at about 11 ms.
// Remotes that send their frames closer together than that (a message in two parts 10 ms
// apart, a short code repeated every 8 ms while the key is held) leave them in one capture frame.
inline constexpr int kInnerGapUs = 5000;

// The capture body with every space of kInnerGapUs or more inside a frame written as a gap group
// of its whole milliseconds, as the capture would have cut it at a longer gap. The empty text
// when the body holds no such space or is not whole tokens.
std::string CutFramesAtInnerGaps(std::string_view body);

// Cuts a capture body into its frames. Refuses a body that is not whole 4-digit tokens, a
// duration of 0 µs, a frame without durations, and a frame longer than a layout can describe.
// Frames after the first kMaxInferredFrames are not read.
CapturedFrames ReadCapturedFrames(std::string_view body);

}  // namespace kv::inference
