/*
 * Turns a captured and a replayed signal into two lanes of drawn segments on one time axis, plus a
 * list of differences. Each signed duration list is normalised, reduced to magnitudes and split
 * into frames. The capture's frames are laid out at their natural starts, and the replay's frames
 * are pinned to those starts by AlignedStarts before they are laid out. Compare then walks both
 * lanes by frame and position, filling in each segment's verdict and counterpart. It relies on
 * every lane holding each frame's durations followed by one gap segment, with none after the last
 * frame. BuildSignalPlot runs these steps in that order.
 */
#include "signalplot/SignalPlot.h"

#include <algorithm>
#include <cstdlib>

#include "codestyle/ReplayFidelity.h"

namespace kv::signalplot {
namespace {

using codestyle::SignalFrame;

std::vector<SignalFrame> FramesOf(const std::vector<std::int64_t>& normalised) {
    // An empty signal gives no frames without calling the splitter, so its lane stays empty and
    // its end is 0.
    if (normalised.empty()) {
        return {};
    }
    // Normalised durations alternate in sign and start with a mark, so only magnitudes are passed
    // on; LayOut recovers each level from the duration's position in its frame.
    std::vector<std::int64_t> magnitudes;
    magnitudes.reserve(normalised.size());
    for (const std::int64_t d : normalised) {
        magnitudes.push_back(std::llabs(d));
    }
    return codestyle::SplitSignalFrames(magnitudes);
}

// Lays the frames out from their start times: durations one after the other, then the gap up
// to the next frame's start.
PlotLane LayOut(const std::vector<SignalFrame>& frames, const std::vector<std::int64_t>& starts) {
    // Requires starts to hold one entry per frame. Even positions in a frame are drawn as marks,
    // so each frame is taken to begin with a mark.
    PlotLane lane;
    for (std::size_t f = 0; f < frames.size(); ++f) {
        const SignalFrame& frame = frames[f];
        std::int64_t at = starts[f];
        // endUs is filled in once the durations are summed; durations counts only marks and
        // spaces, not the gap.
        FrameSpan span{at, at, frame.durationsUs.size(), frame.gapAfterUs};
        for (std::size_t i = 0; i < frame.durationsUs.size(); ++i) {
            const std::int64_t d = frame.durationsUs[i];
            lane.segments.push_back(Segment{at, d, d, i % 2 == 0, false, static_cast<int>(f),
                                            static_cast<int>(i), Verdict::NotCompared, 0});
            at += d;
        }
        span.endUs = at;
        lane.frames.push_back(span);
        // The last frame gets no gap segment, which FrameOffsets and Compare depend on. The gap is
        // drawn up to the next frame's start and never negative, while durationUs keeps the real
        // gap. Example: with capture starts 0 and 50000 and a replay frame 0 that lasts 52000 us,
        // the replay's next frame starts at 52000 and its gap is drawn 0 long.
        if (f + 1 < frames.size()) {
            lane.segments.push_back(Segment{at, std::max<std::int64_t>(0, starts[f + 1] - at),
                                            frame.gapAfterUs, false, true, static_cast<int>(f),
                                            static_cast<int>(frame.durationsUs.size()),
                                            Verdict::NotCompared, 0});
        }
    }
    return lane;
}

// A running sum of every duration and gap. Example: a frame lasting 1000 us with a 30000 us gap
// puts the next frame's start at 31000.
std::vector<std::int64_t> NaturalStarts(const std::vector<SignalFrame>& frames) {
    std::vector<std::int64_t> starts;
    std::int64_t at = 0;
    for (const SignalFrame& frame : frames) {
        starts.push_back(at);
        for (const std::int64_t d : frame.durationsUs) {
            at += d;
        }
        at += frame.gapAfterUs;
    }
    return starts;
}

// Each replay frame starts with the capture's frame of the same number, or right after its own
// previous frame when that one runs longer; frames past the capture's follow their own gaps.
std::vector<std::int64_t> AlignedStarts(const std::vector<SignalFrame>& replay,
                                        const std::vector<std::int64_t>& captureStarts) {
    std::vector<std::int64_t> starts;
    // Where the previous replay frame's last duration ends, and its own gap; both are 0 before the
    // first frame.
    std::int64_t previousEnd = 0;
    std::int64_t previousGap = 0;
    for (std::size_t f = 0; f < replay.size(); ++f) {
        std::int64_t start = previousEnd + previousGap;
        if (f < captureStarts.size()) {
            // Frame 0 takes the capture's first start as it is. Later frames wait for the previous
            // replay frame to end, so a longer replay frame pushes its successor back instead of
            // overlapping it. Frames past the capture's count keep the default of the previous end
            // plus its own gap.
            start = f == 0 ? captureStarts[0] : std::max(captureStarts[f], previousEnd);
        }
        starts.push_back(start);
        previousEnd = start;
        for (const std::int64_t d : replay[f].durationsUs) {
            previousEnd += d;
        }
        previousGap = replay[f].gapAfterUs;
    }
    return starts;
}

// The segments of each lane in frame order, so a frame's duration i is found by position.
std::vector<std::size_t> FrameOffsets(const PlotLane& lane) {
    // Example: frames of 3 and 5 durations give offsets 0 and 4, which is the 3 durations plus one
    // gap. The last frame's missing gap does not matter, because no offset follows it.
    std::vector<std::size_t> offsets;
    std::size_t at = 0;
    for (const FrameSpan& frame : lane.frames) {
        offsets.push_back(at);
        at += frame.durations + 1;  // and its gap
    }
    return offsets;
}

void Compare(SignalPlot& plot) {
    // Segments of frames past the shorter lane's count keep NotCompared.
    const std::size_t frames = std::min(plot.capture.frames.size(), plot.replay.frames.size());
    plot.comparedFrames = frames;
    const std::vector<std::size_t> captureAt = FrameOffsets(plot.capture);
    const std::vector<std::size_t> replayAt = FrameOffsets(plot.replay);
    for (std::size_t f = 0; f < frames; ++f) {
        const std::size_t captured = plot.capture.frames[f].durations;
        const std::size_t replayed = plot.replay.frames[f].durations;
        // Positions run up to the longer frame's count, so extra durations on either side are
        // visited and marked Unmatched.
        for (std::size_t i = 0; i < std::max(captured, replayed); ++i) {
            Segment* c = i < captured ? &plot.capture.segments[captureAt[f] + i] : nullptr;
            Segment* r = i < replayed ? &plot.replay.segments[replayAt[f] + i] : nullptr;
            if (c != nullptr && r != nullptr) {
                const bool agrees = codestyle::DurationAgrees(c->durationUs, r->durationUs);
                c->verdict = r->verdict = agrees ? Verdict::Agrees : Verdict::Differs;
                c->counterpartUs = r->durationUs;
                r->counterpartUs = c->durationUs;
            } else {
                (c != nullptr ? c : r)->verdict = Verdict::Unmatched;
            }
            // For a missing side the recorded duration is 0; the mark flag and place come from the
            // capture's segment when it has one.
            if (c == nullptr || r == nullptr || c->verdict == Verdict::Differs) {
                const Segment& at = c != nullptr ? *c : *r;
                plot.differences.push_back(
                    Difference{static_cast<int>(f), static_cast<int>(i), false, at.mark,
                               c != nullptr ? c->durationUs : 0, r != nullptr ? r->durationUs : 0,
                               at.startUs});
            }
        }
        // The gap after the frame, where both signals go on to another frame.
        if (f + 1 < plot.capture.frames.size() && f + 1 < plot.replay.frames.size()) {
            // Both lanes have a gap segment after frame f only when each has a frame f+1, so the
            // gap after the last compared frame is never judged. The gap sits right after the
            // frame's durations, and it is judged by GapAgrees rather than DurationAgrees.
            Segment& c = plot.capture.segments[captureAt[f] + captured];
            Segment& r = plot.replay.segments[replayAt[f] + replayed];
            const bool agrees = codestyle::GapAgrees(c.durationUs, r.durationUs);
            c.verdict = r.verdict = agrees ? Verdict::Agrees : Verdict::Differs;
            c.counterpartUs = r.durationUs;
            r.counterpartUs = c.durationUs;
            if (!agrees) {
                // The gap's index is the capture frame's duration count, as LayOut assigned it.
                plot.differences.push_back(Difference{static_cast<int>(f), c.index, true, false,
                                                      c.durationUs, r.durationUs, c.startUs});
            }
        }
    }
}

std::int64_t LaneEnd(const PlotLane& lane) {
    return lane.frames.empty() ? 0 : lane.frames.back().endUs;
}

}  // namespace

// Example: {-5, 100, 0, 50, -30, -20, 80, -10} drops -5 as a leading space and drops 0. It joins
// 100 and 50 into 150 and -30 and -20 into -50, keeps 80, and then pops the trailing -10, giving
// {150, -50, 80}.
std::vector<std::int64_t> NormaliseSignal(const std::vector<std::int64_t>& signedUs) {
    std::vector<std::int64_t> signal;
    signal.reserve(signedUs.size());
    for (const std::int64_t d : signedUs) {
        if (d == 0) {
            continue;
        }
        if (signal.empty() && d < 0) {
            continue;
        }
        if (!signal.empty() && (signal.back() > 0) == (d > 0)) {
            signal.back() += d;
        } else {
            signal.push_back(d);
        }
    }
    if (!signal.empty() && signal.back() < 0) {
        signal.pop_back();
    }
    return signal;
}

// The capture is laid out first, because the replay's starts come from its natural starts. Compare
// needs both lanes to be laid out. With no capture frames, every replay frame follows its own gaps
// from 0 and nothing is compared.
SignalPlot BuildSignalPlot(const PlotInput& input) {
    SignalPlot plot;
    plot.style = input.style;
    plot.carrierHz = input.carrierHz;
    plot.replayMissing = input.replayMissing;
    plot.captureMissing = input.captureMissing;
    const std::vector<SignalFrame> capture = FramesOf(NormaliseSignal(input.captured));
    const std::vector<SignalFrame> replay = FramesOf(NormaliseSignal(input.replayed));
    const std::vector<std::int64_t> captureStarts = NaturalStarts(capture);
    plot.capture = LayOut(capture, captureStarts);
    plot.replay = LayOut(replay, AlignedStarts(replay, captureStarts));
    Compare(plot);
    plot.endUs = std::max(LaneEnd(plot.capture), LaneEnd(plot.replay));
    return plot;
}

}  // namespace kv::signalplot
