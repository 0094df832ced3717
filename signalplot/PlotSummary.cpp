/*
 * Describes a signal plot as plain English text: the header line, one line per non-empty lane
 * giving its frames' duration counts and gaps, the comparison line, then one line per difference.
 */
#include "signalplot/PlotSummary.h"

#include "signalplot/PlotNumbers.h"
#include "signalplot/PlotPicture.h"

namespace kv::signalplot {
namespace {

std::string LaneLine(const char* name, const PlotLane& lane) {
    std::string durations;
    std::string gaps;
    for (const FrameSpan& frame : lane.frames) {
        durations += ' ' + std::to_string(frame.durations);
        if (frame.gapAfterUs > 0) {
            gaps += ' ' + FormatMilliseconds(static_cast<double>(frame.gapAfterUs));
        }
    }
    const std::size_t frames = lane.frames.size();
    // Reads like "capture: 2 frames, durations 67 67, gaps 40.2 ms"; the gaps part is left out
    // when no frame has a gap.
    return std::string(name) + ": " + std::to_string(frames) +
           (frames == 1 ? " frame" : " frames") + ", durations" + durations +
           (gaps.empty() ? "" : ", gaps" + gaps) + '\n';
}

std::string DifferenceLine(const Difference& difference) {
    // Frames and durations are counted from 1, and a gap difference names neither a duration nor
    // mark or space.
    std::string line = "  frame " + std::to_string(difference.frame + 1);
    line += difference.gap ? " gap" : " duration " + std::to_string(difference.index + 1);
    line += difference.gap ? "" : (difference.mark ? " (mark)" : " (space)");
    line += " at " + FormatMilliseconds(static_cast<double>(difference.atUs)) + ": capture ";
    // A value of zero or below shows as none. The signed change is given only when both sides have
    // a value, so 560 against 700 reads "(+140 µs)".
    line += difference.capturedUs > 0 ? std::to_string(difference.capturedUs) + " µs" : "none";
    line += ", replay ";
    line += difference.replayedUs > 0 ? std::to_string(difference.replayedUs) + " µs" : "none";
    if (difference.capturedUs > 0 && difference.replayedUs > 0) {
        const std::int64_t delta = difference.replayedUs - difference.capturedUs;
        line += " (" + std::string(delta > 0 ? "+" : "") + std::to_string(delta) + " µs)";
    }
    return line + '\n';
}

}  // namespace

std::string DescribeSignalPlot(const SignalPlot& plot) {
    const PlotTexts texts;
    std::string text = HeaderLine(plot, texts) + '\n';
    if (!plot.capture.Empty()) {
        text += LaneLine("capture", plot.capture);
    }
    if (!plot.replay.Empty()) {
        text += LaneLine("replay", plot.replay);
    }
    text += ComparisonLine(plot, texts) + '\n';
    for (const Difference& difference : plot.differences) {
        text += DifferenceLine(difference);
    }
    return text;
}

}  // namespace kv::signalplot
