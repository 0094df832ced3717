#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kv::signalplot {

// What a signal view shows: the signal the remote captured and, under it, what the remote
// sends for the learned key record, each duration set against its counterpart.
struct PlotInput {
    // Signed microseconds, marks positive. Neighbours of one level are joined and spaces
    // before the first and after the last mark dropped, as a receiver sees the light.
    std::vector<std::int64_t> captured;
    std::vector<std::int64_t> replayed;
    // The code style that took the capture, "inferred", or empty when not known.
    std::string style;
    // The capture's carrier; 0 for none; nothing when the source does not say.
    std::optional<int> carrierHz;
    // Why there is no replay (no record, a record that cannot be read), when there is none.
    std::string replayMissing;
    // Why there is no capture, when there is none.
    std::string captureMissing;
};

// How a duration compares with its counterpart in the other signal.
enum class Verdict {
    NotCompared,  // its frame has no counterpart frame
    Agrees,
    Differs,    // outside the tolerance
    Unmatched,  // its frame has a counterpart, but one with fewer durations
};

struct Segment {
    std::int64_t startUs = 0;     // where it is drawn on the shared time axis
    std::int64_t lengthUs = 0;    // how long it is drawn (a gap may be drawn shorter or longer)
    std::int64_t durationUs = 0;  // how long it lasts
    bool mark = false;
    bool gap = false;  // the space that ends a frame
    int frame = 0;
    int index = 0;  // within its frame; a gap has its frame's duration count
    Verdict verdict = Verdict::NotCompared;
    std::int64_t counterpartUs = 0;  // the other signal's duration, when compared
};

struct FrameSpan {
    std::int64_t startUs = 0;
    std::int64_t endUs = 0;  // the end of its last mark
    std::size_t durations = 0;
    std::int64_t gapAfterUs = 0;  // 0 after the last frame
};

struct PlotLane {
    std::vector<Segment> segments;
    std::vector<FrameSpan> frames;
    bool Empty() const { return segments.empty(); }
};

// One duration outside the tolerance, or without a counterpart.
struct Difference {
    int frame = 0;
    int index = 0;
    bool gap = false;
    bool mark = false;
    std::int64_t capturedUs = 0;  // 0 when the capture has no such duration
    std::int64_t replayedUs = 0;  // 0 when the replay has no such duration
    std::int64_t atUs = 0;        // where the capture's (else the replay's) duration starts
};

// The capture and the replay on one time axis. Each replay frame starts where the capture's
// frame of the same number starts, so that a difference shows at its place rather than as a
// drift that grows along the signal; replay frames beyond the capture's follow with their own
// gaps. Frames are compared up to the shorter signal's frame count.
struct SignalPlot {
    PlotLane capture;
    PlotLane replay;
    std::vector<Difference> differences;
    std::size_t comparedFrames = 0;
    std::int64_t endUs = 0;  // the end of the later lane
    std::string style;
    std::optional<int> carrierHz;
    std::string replayMissing;
    std::string captureMissing;

    bool Compared() const { return comparedFrames > 0; }
    bool Faithful() const { return Compared() && differences.empty(); }
};

// The signal as a receiver sees it: zero durations dropped, neighbours of one level joined,
// no space before the first mark or after the last.
std::vector<std::int64_t> NormaliseSignal(const std::vector<std::int64_t>& signedUs);

SignalPlot BuildSignalPlot(const PlotInput& input);

}  // namespace kv::signalplot
