/*
 * Decides whether a replayed signal matches a captured one closely enough. ForEachFrame is the one
 * walk that cuts a duration list into frames at long spaces. SplitSignalFrames copies each frame
 * out as magnitudes, while CutSignalFrames only stores views in the caller's fixed array and stops
 * once it is full. The comparisons cut both signals into at most two views, dropping a leading
 * space from the replay, then report the first count, duration or gap that differs.
 */
#include "codestyle/ReplayFidelity.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace kv::codestyle {
namespace {

constexpr long double kDurationTolerance = 0.25L;
constexpr std::int64_t kDurationSlackUs = 100;
constexpr long double kGapTolerance = 0.10L;

}  // namespace

bool DurationAgrees(std::int64_t captured, std::int64_t replayed) {
    // Example: a captured 560 µs allows 140 µs (25 %), so 420 to 700 agree; a captured 200 µs gets
    // the 100 µs floor instead of 50.
    const long double allowed =
        std::max<long double>(kDurationTolerance * static_cast<long double>(captured),
                              static_cast<long double>(kDurationSlackUs));
    return static_cast<long double>(std::llabs(replayed - captured)) <= allowed;
}

bool GapAgrees(std::int64_t captured, std::int64_t replayed) {
    // There is no slack floor here: a captured gap of 40000 µs allows 4000 µs either way.
    const long double difference = std::llabs(replayed - captured);
    return difference <= kGapTolerance * static_cast<long double>(captured);
}

namespace {

// Hands each frame of the signal to `take`, in order, until it returns false: a frame ends at a
// space of `frameGapUs` or more, which is the gap after it; the signal's last frame has none,
// and a gap that ends the signal ends no frame.
template <typename Take>
void ForEachFrame(std::span<const std::int64_t> durationsUs, std::int64_t frameGapUs, Take take) {
    std::size_t start = 0;
    bool any = false;
    // Only odd indices are spaces, since the signal starts with a mark; a frame runs from `start`
    // up to, but not including, its gap.
    for (std::size_t i = 1; i < durationsUs.size(); i += 2) {
        const std::int64_t gap = std::llabs(durationsUs[i]);
        if (gap < frameGapUs) {
            continue;
        }
        // A long space that is the final duration closes the last frame, so that frame reports a
        // gap of 0 and the walk ends.
        const bool last = i + 1 == durationsUs.size();
        any = true;
        if (!take(SignalFrameView{durationsUs.subspan(start, i - start), last ? 0 : gap}) || last) {
            return;
        }
        start = i + 1;
    }
    // Runs when no long space was found (one frame, empty for an empty signal) or durations follow
    // the last gap, so `take` always gets at least one frame.
    if (!any || start < durationsUs.size()) {
        take(SignalFrameView{durationsUs.subspan(start), 0});
    }
}

}  // namespace

std::vector<SignalFrame> SplitSignalFrames(std::span<const std::int64_t> durationsUs,
                                           std::int64_t frameGapUs) {
    std::vector<SignalFrame> frames;
    ForEachFrame(durationsUs, frameGapUs, [&](const SignalFrameView& view) {
        SignalFrame& frame = frames.emplace_back();
        frame.durationsUs.reserve(view.durationsUs.size());
        for (const std::int64_t d : view.durationsUs) {
            frame.durationsUs.push_back(std::llabs(d));
        }
        frame.gapAfterUs = view.gapAfterUs;
        return true;
    });
    return frames;
}

std::size_t CutSignalFrames(std::span<const std::int64_t> durationsUs, std::int64_t frameGapUs,
                            std::span<SignalFrameView> frames) {
    std::size_t count = 0;
    // An empty array takes no frame; without this the walk would write past it.
    if (frames.empty()) {
        return 0;
    }
    ForEachFrame(durationsUs, frameGapUs, [&](const SignalFrameView& view) {
        frames[count++] = view;
        // False once the array is full stops the walk, so later frames are never visited.
        return count < frames.size();
    });
    return count;
}

namespace {

// The first frames of a replayed signal: a space before the first mark is never seen by a
// receiver.
std::size_t CutReplayedFrames(std::span<const std::int64_t> replayedSignedUs,
                              std::span<SignalFrameView> frames) {
    // Dropping a leading space keeps the replay's first element a mark, as the capture's is.
    if (!replayedSignedUs.empty() && replayedSignedUs.front() < 0) {
        replayedSignedUs = replayedSignedUs.subspan(1);
    }
    return CutSignalFrames(replayedSignedUs, kFrameGapUs, frames);
}

std::string CompareFrame(const SignalFrameView& c, const SignalFrameView& r, const char* which) {
    if (c.durationsUs.size() != r.durationsUs.size()) {
        return std::string(which) + " has " + std::to_string(r.durationsUs.size()) +
               " durations, the capture " + std::to_string(c.durationsUs.size());
    }
    for (std::size_t i = 0; i < c.durationsUs.size(); ++i) {
        // The replay's views are signed and the capture's may not be, so both are compared as
        // magnitudes.
        const std::int64_t captured = std::llabs(c.durationsUs[i]);
        const std::int64_t replayed = std::llabs(r.durationsUs[i]);
        if (!DurationAgrees(captured, replayed)) {
            return std::string(which) + ": duration " + std::to_string(i) + " is " +
                   std::to_string(replayed) + " µs, the capture " + std::to_string(captured);
        }
    }
    return {};
}

// The first frame and the gap after it, where both have one.
std::string CompareFirstFrames(const SignalFrameView& c, const SignalFrameView& r) {
    if (std::string differs = CompareFrame(c, r, "first frame"); !differs.empty()) {
        return differs;
    }
    // A last frame carries gap 0, so a one-frame capture or replay skips the gap check.
    if (c.gapAfterUs > 0 && r.gapAfterUs > 0) {
        if (!GapAgrees(c.gapAfterUs, r.gapAfterUs)) {
            return "gap after the first frame is " + std::to_string(r.gapAfterUs) +
                   " µs, the capture " + std::to_string(c.gapAfterUs);
        }
    }
    return {};
}

}  // namespace

std::string CompareFirstFrame(std::span<const std::int64_t> capturedUs,
                              std::span<const std::int64_t> replayedSignedUs) {
    std::array<SignalFrameView, 1> capture;
    std::array<SignalFrameView, 1> replay;
    // Each cut sets index 0, since the walk always hands over one frame, even for an empty signal.
    CutSignalFrames(capturedUs, kFrameGapUs, capture);
    CutReplayedFrames(replayedSignedUs, replay);
    return CompareFirstFrames(capture[0], replay[0]);
}

std::string CompareFirstFrameAndRepeat(std::span<const std::int64_t> capturedUs,
                                       std::span<const std::int64_t> replayedSignedUs) {
    std::array<SignalFrameView, 2> capture;
    std::array<SignalFrameView, 2> replay;
    const std::size_t captured = CutSignalFrames(capturedUs, kFrameGapUs, capture);
    const std::size_t replayed = CutReplayedFrames(replayedSignedUs, replay);
    if (std::string differs = CompareFirstFrames(capture[0], replay[0]); !differs.empty()) {
        return differs;
    }
    // A one-frame capture has nothing more to check; extra replayed frames are not a difference.
    if (captured < 2) {
        return {};
    }
    if (replayed < 2) {
        return "the replay has no second frame, the capture has";
    }
    return CompareFrame(capture[1], replay[1], "first repeat");
}

}  // namespace kv::codestyle
