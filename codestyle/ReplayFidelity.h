#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kv::codestyle {

// A space at least this long ends a frame: the capture conversion writes any space of 32767
// capture units (1/3 µs) or more as a gap between frames.
inline constexpr std::int64_t kFrameGapUs = 10922;

struct SignalFrame {
    std::vector<std::int64_t> durationsUs;  // magnitudes, mark first, alternating
    std::int64_t gapAfterUs = 0;            // 0 after the last frame
};

// A replayed duration agrees with the captured one within max(25 %, 100 µs); a gap between
// frames within 10 %.
bool DurationAgrees(std::int64_t capturedUs, std::int64_t replayedUs);
bool GapAgrees(std::int64_t capturedUs, std::int64_t replayedUs);

// Cuts a signal (magnitudes, mark first, alternating) into frames at its spaces of
// `frameGapUs` or more.
std::vector<SignalFrame> SplitSignalFrames(std::span<const std::int64_t> durationsUs,
                                           std::int64_t frameGapUs = kFrameGapUs);

// A frame of a signal read in place: its durations as the signal holds them (signed or
// magnitudes) and the magnitude of the gap after it.
struct SignalFrameView {
    std::span<const std::int64_t> durationsUs;
    std::int64_t gapAfterUs = 0;  // 0 after the last frame
};

// The first frames of a signal (mark first, alternating), cut as SplitSignalFrames cuts them,
// into `frames`, without copying a duration: as many as the signal has, at most as many as
// `frames` holds. Returns how many.
std::size_t CutSignalFrames(std::span<const std::int64_t> durationsUs, std::int64_t frameGapUs,
                            std::span<SignalFrameView> frames);

// Whether a replayed signal is what a receiver would take for the captured one: the first
// frames have the same number of durations, each replayed duration lies within
// max(25 %, 100 µs) of the captured one, and, where both have one, the gap after the first
// frame lies within 10 %. The empty text when faithful; otherwise what differs.
std::string CompareFirstFrame(std::span<const std::int64_t> capturedUs,
                              std::span<const std::int64_t> replayedSignedUs);

// The same, and where the capture holds a second frame (the first repeat of a held key, or the
// second frame of its message), that frame too: the replay's second frame has as many durations,
// each within max(25 %, 100 µs).
std::string CompareFirstFrameAndRepeat(std::span<const std::int64_t> capturedUs,
                                       std::span<const std::int64_t> replayedSignedUs);

// The frames of a replay that CompareFirstFrameAndRepeat reads.
inline constexpr std::size_t kFramesCompared = 2;

}  // namespace kv::codestyle
