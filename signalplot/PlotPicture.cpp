/*
 * Lays out a signal plot as pixel shapes: header text, a capture lane above a replay lane drawn as
 * step traces, frame-start lines and a time axis in milliseconds. DrawSignalPlot falls back to the
 * whole signal when the requested window is empty, then fills the picture's lists. A renderer
 * paints rects, lines, traces and labels as separate layers, so push order matters only within one
 * list. XAt and TimeAt both map between the view's time window and the span from kPlotLeft to the
 * width less kPlotRight, so drawn and clicked positions agree.
 */
#include "signalplot/PlotPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <tuple>

#include "signalplot/PlotNumbers.h"

namespace kv::signalplot {
namespace {

constexpr Rgb kBackground{255, 255, 255};
constexpr Rgb kInk{40, 40, 40};
constexpr Rgb kGrid{232, 232, 232};
constexpr Rgb kFrameLine{200, 200, 215};
constexpr Rgb kAxisInk{90, 90, 90};
constexpr Rgb kFaithfulInk{20, 130, 60};
constexpr double kLabelSize = 10;
constexpr double kMinTickSpacing = 90;  // pixels between labelled ticks at least
// At most this many distinct gaps are named in the header; any more are shown as an ellipsis.
constexpr std::size_t kGapsListed = 4;

struct LaneGeometry {
    double top = 0;
    double height = 0;
    double high = 0;  // the y of a mark
    double low = 0;   // the y of a space
};

// Splits the height left between header and axis into two equal lanes, with index 0 on top; a mark
// sits at 35 % of a lane's height and a space at 80 %. With height 300 the area is 220, so lane 1
// starts at 52 + 110 = 162, and a tiny picture still gets 40 px.
LaneGeometry Lane(const PlotView& view, int index) {
    const double area = std::max(40.0, view.height - kHeaderHeight - kAxisHeight);
    LaneGeometry lane;
    lane.height = area / 2;
    lane.top = kHeaderHeight + lane.height * index;
    lane.high = lane.top + lane.height * 0.35;
    lane.low = lane.top + lane.height * 0.8;
    return lane;
}

double Right(const PlotView& view) {
    return view.width - kPlotRight;
}

double Clamp(const PlotView& view, double x) {
    return std::clamp(x, kPlotLeft, Right(view));
}

double TextWidth(const std::string& text, double size) {
    // Digits and Latin letters are about 0.6 em wide; the renderer need not measure.
    return static_cast<double>(text.size()) * size * 0.6;
}

// Segments that were not compared are grey only when the plot was compared at all; otherwise they
// are drawn in the agreeing colour.
Rgb ColourOf(const Segment& segment, bool compared) {
    switch (segment.verdict) {
        case Verdict::Agrees:
            return kAgreeColour;
        case Verdict::Differs:
        case Verdict::Unmatched:
            return kDifferColour;
        case Verdict::NotCompared:
            break;
    }
    return compared ? kNotComparedColour : kAgreeColour;
}

bool Marked(const Segment& segment) {
    return segment.verdict == Verdict::Differs || segment.verdict == Verdict::Unmatched;
}

std::string DurationText(const Segment& segment) {
    return segment.gap ? FormatMilliseconds(static_cast<double>(segment.durationUs))
                       : std::to_string(segment.durationUs);
}

// Draws one lane as step traces: each segment is a horizontal run at mark or space height, reached
// by a vertical edge from the previous level. Neighbouring segments of one colour share a trace,
// and a colour change opens a new trace that starts at the previous level.
void DrawLane(const SignalPlot& plot, const PlotLane& lane, const LaneGeometry& at,
              const PlotView& view, PlotPicture& picture) {
    const bool compared = plot.Compared();
    PlotTrace* trace = nullptr;
    double previousY = at.low;
    for (const Segment& segment : lane.segments) {
        const std::int64_t end = segment.startUs + segment.lengthUs;
        // Segments outside the window draw nothing but still set the level, so the first visible
        // segment rises or falls from the right height.
        if (end < view.fromUs || segment.startUs > view.toUs) {
            previousY = segment.mark ? at.high : at.low;
            continue;
        }
        const double x0 = Clamp(view, XAt(view, static_cast<double>(segment.startUs)));
        const double x1 = Clamp(view, XAt(view, static_cast<double>(end)));
        const double y = segment.mark ? at.high : at.low;
        const Rgb colour = ColourOf(segment, compared);
        if (Marked(segment)) {
            // Differing segments get a pale band at least 2 px wide, so that even very short ones
            // stay visible.
            const double width = std::max(2.0, x1 - x0);
            picture.rects.push_back(PlotRect{x0, at.top + 3, width, at.height - 6, kDifferBand});
        }
        if (trace == nullptr || !(trace->colour == colour)) {
            picture.traces.push_back(PlotTrace{{}, colour, 1.5});
            trace = &picture.traces.back();
            trace->points.emplace_back(x0, previousY);
        }
        trace->points.emplace_back(x0, y);
        trace->points.emplace_back(x1, y);
        previousY = y;
        const std::string text = DurationText(segment);
        const double centre = (x0 + x1) / 2;
        // A duration is labelled only if its run is wider than the estimated text plus 4 px: "560"
        // at size 10 needs 3 × 6 + 4 = 22 px.
        if (x1 - x0 >= TextWidth(text, kLabelSize) + 4) {
            picture.labels.push_back(PlotLabel{centre, y - 4, text,
                                               Marked(segment) ? kDifferColour : kAxisInk,
                                               kLabelSize, Anchor::Middle, false});
        }
    }
}

// 1, 2 or 5 times a power of ten microseconds, so that labelled ticks stand far enough apart.
double TickStep(const PlotView& view) {
    // Example: a plot 1104 px wide showing 110000 µs gives about 99.6 µs per pixel and wants 8967
    // µs. The factors 2, 2.5, 2 then walk 1, 2, 5, 10, 20, … until 10000, giving 10 ms ticks.
    const double usPerPixel =
        static_cast<double>(view.toUs - view.fromUs) / std::max(1.0, Right(view) - kPlotLeft);
    const double wanted = usPerPixel * kMinTickSpacing;
    double step = 1;
    while (step < wanted) {
        for (const double factor : {2.0, 2.5, 2.0}) {
            step *= factor;
            if (step >= wanted) {
                break;
            }
        }
    }
    return step;
}

// Draws the axis under the last lane, with a grid line through both lanes, a tick and a
// millisecond label at each step.
void DrawAxis(const PlotView& view, const LaneGeometry& lastLane, PlotPicture& picture) {
    const double top = kHeaderHeight;
    const double axisY = lastLane.top + lastLane.height + 2;
    picture.lines.push_back(PlotLine{kPlotLeft, axisY, Right(view), axisY, kAxisInk, 1});
    const double step = TickStep(view);
    const double first = std::ceil(static_cast<double>(view.fromUs) / step) * step;
    // Counted in whole steps rather than summed, so that the ticks end even where a step is
    // lost in the rounding of a very large time.
    const double steps = std::floor((static_cast<double>(view.toUs) - first) / step);
    for (std::int64_t i = 0; static_cast<double>(i) <= steps; ++i) {
        const double t = first + static_cast<double>(i) * step;
        const double x = XAt(view, t);
        picture.lines.push_back(PlotLine{x, top, x, axisY, kGrid, 1});
        picture.lines.push_back(PlotLine{x, axisY, x, axisY + 4, kAxisInk, 1});
        picture.labels.push_back(PlotLabel{x, axisY + 16, FormatMilliseconds(t), kAxisInk,
                                           kLabelSize, Anchor::Middle, false});
    }
}

// Marks each frame's start with a line across both lanes, taking the frames from the capture, or
// from the replay when there is no capture.
void DrawFrameStarts(const SignalPlot& plot, const PlotView& view, const PlotTexts& texts,
                     PlotPicture& picture) {
    const PlotLane& lane = plot.capture.Empty() ? plot.replay : plot.capture;
    const LaneGeometry last = Lane(view, 1);
    // Starts far to the left so that the first visible frame is always labelled. Each later label
    // needs room for its text plus 8 px after the previous one; frames without that room get a
    // line but no label.
    double lastLabel = -1e9;
    for (std::size_t f = 0; f < lane.frames.size(); ++f) {
        const double start = static_cast<double>(lane.frames[f].startUs);
        if (start < static_cast<double>(view.fromUs) || start > static_cast<double>(view.toUs)) {
            continue;
        }
        const double x = XAt(view, start);
        picture.lines.push_back(
            PlotLine{x, kHeaderHeight, x, last.top + last.height, kFrameLine, 1});
        const std::string text = texts.frame + std::to_string(f + 1);
        if (x - lastLabel > TextWidth(text, kLabelSize) + 8) {
            picture.labels.push_back(PlotLabel{x + 3, kHeaderHeight + 11, text, kFrameLine,
                                               kLabelSize, Anchor::Start, false});
            lastLabel = x;
        }
    }
}

std::string CarrierText(const std::optional<int>& carrierHz, const PlotTexts& texts) {
    if (!carrierHz) {
        return texts.carrierUnknown;
    }
    // Zero or below means no carrier; 38000 Hz shows as 38 kHz and 36700 Hz as 36.7 kHz.
    if (*carrierHz <= 0) {
        return texts.noCarrier;
    }
    return FormatNumber(*carrierHz / 1000.0, 1) + " kHz";
}

// The gaps in the order they first come, equal ones (to a tenth of a millisecond) counted.
std::string GapsText(const PlotLane& lane, const PlotTexts& texts) {
    // Gaps count as equal when their formatted text matches: to a tenth of a millisecond from 10
    // ms up, and to the microsecond below that. Frames with no positive gap are skipped, and gaps
    // of 40.2, 40.2 and 95 ms read "40.2 ms ×2, 95 ms".
    std::vector<std::pair<std::string, int>> gaps;
    for (const FrameSpan& frame : lane.frames) {
        if (frame.gapAfterUs <= 0) {
            continue;
        }
        const std::string text = FormatMilliseconds(static_cast<double>(frame.gapAfterUs));
        const auto found = std::find_if(gaps.begin(), gaps.end(),
                                        [&](const auto& gap) { return gap.first == text; });
        if (found != gaps.end()) {
            ++found->second;
        } else {
            gaps.emplace_back(text, 1);
        }
    }
    if (gaps.empty()) {
        return texts.noGaps;
    }
    std::string list;
    for (std::size_t i = 0; i < gaps.size() && i < kGapsListed; ++i) {
        list += (i > 0 ? ", " : "") + gaps[i].first;
        if (gaps[i].second > 1) {
            list += " ×" + std::to_string(gaps[i].second);
        }
    }
    if (gaps.size() > kGapsListed) {
        list += ", …";
    }
    return list;
}

}  // namespace

double XAt(const PlotView& view, double timeUs) {
    // The span is at least 1 µs, so a window of zero width never divides by zero.
    const double span = std::max<double>(1, static_cast<double>(view.toUs - view.fromUs));
    return kPlotLeft +
           (timeUs - static_cast<double>(view.fromUs)) * (Right(view) - kPlotLeft) / span;
}

double TimeAt(const PlotView& view, double x) {
    const double span = std::max<double>(1, static_cast<double>(view.toUs - view.fromUs));
    return static_cast<double>(view.fromUs) +
           (x - kPlotLeft) * span / std::max(1.0, Right(view) - kPlotLeft);
}

PlotView FullView(const SignalPlot& plot, double width, double height) {
    PlotView view;
    view.width = width;
    view.height = height;
    view.fromUs = 0;
    // The room after the end is a fiftieth, so a signal ending at 100000 µs shows to 102000; the
    // window is never shorter than 1 ms.
    view.toUs = std::max<std::int64_t>(1000, plot.endUs + plot.endUs / 50);
    return view;
}

std::string HeaderLine(const SignalPlot& plot, const PlotTexts& texts) {
    // Counts the frames of the capture, or of the replay when there is no capture; when both lanes
    // exist, the replay's count follows in brackets.
    const PlotLane& lane = plot.capture.Empty() ? plot.replay : plot.capture;
    std::string frames = std::to_string(lane.frames.size());
    if (!plot.capture.Empty() && !plot.replay.Empty()) {
        frames += " (" + texts.replayFrames + std::to_string(plot.replay.frames.size()) + ")";
    }
    return texts.style + (plot.style.empty() ? texts.styleUnknown : plot.style) + "    " +
           texts.carrier + CarrierText(plot.carrierHz, texts) + "    " + texts.frames + frames +
           "    " + texts.gaps + GapsText(lane, texts);
}

std::string ComparisonLine(const SignalPlot& plot, const PlotTexts& texts) {
    // Without a comparison, the capture's reason for being missing wins over the replay's, and
    // either one wins over the generic text.
    if (!plot.Compared()) {
        if (!plot.captureMissing.empty()) {
            return plot.captureMissing;
        }
        return plot.replayMissing.empty() ? texts.notCompared : plot.replayMissing;
    }
    if (plot.Faithful()) {
        return texts.faithful;
    }
    return std::to_string(plot.differences.size()) + texts.differences;
}

PlotPicture DrawSignalPlot(const SignalPlot& plot, const PlotView& requested,
                           const PlotTexts& texts, const std::string& title) {
    PlotView view = requested;
    // An empty or reversed window means the whole signal, drawn at the requested size.
    if (view.toUs <= view.fromUs) {
        view = FullView(plot, requested.width, requested.height);
    }
    PlotPicture picture;
    picture.width = view.width;
    picture.height = view.height;
    picture.background = kBackground;

    double y = 15;
    if (!title.empty()) {
        picture.labels.push_back(PlotLabel{8, y, title, kInk, 13, Anchor::Start, true});
        y += 16;
    }
    picture.labels.push_back(
        PlotLabel{8, y, HeaderLine(plot, texts), kInk, 12, Anchor::Start, false});
    // Green for a faithful replay, red for a compared replay that is not faithful, and grey when
    // nothing was compared.
    const Rgb verdictInk =
        plot.Faithful() ? kFaithfulInk : (plot.Compared() ? kDifferColour : kAxisInk);
    picture.labels.push_back(
        PlotLabel{8, y + 16, ComparisonLine(plot, texts), verdictInk, 12, Anchor::Start, true});

    const LaneGeometry capture = Lane(view, 0);
    const LaneGeometry replay = Lane(view, 1);
    DrawAxis(view, replay, picture);
    DrawFrameStarts(plot, view, texts, picture);
    picture.lines.push_back(PlotLine{0, replay.top, view.width, replay.top, kGrid, 1});
    DrawLane(plot, plot.capture, capture, view, picture);
    DrawLane(plot, plot.replay, replay, view, picture);
    // Names each lane midway between its mark and space heights, and writes the reason a lane is
    // missing into that lane when it is empty.
    for (const auto& [lane, at, missing] :
         {std::tuple{&plot.capture, capture, &plot.captureMissing},
          std::tuple{&plot.replay, replay, &plot.replayMissing}}) {
        picture.labels.push_back(PlotLabel{8, (at.high + at.low) / 2 + 4,
                                           lane == &plot.capture ? texts.capture : texts.replay,
                                           kInk, 12, Anchor::Start, true});
        if (lane->Empty() && !missing->empty()) {
            picture.labels.push_back(PlotLabel{kPlotLeft + 8, (at.high + at.low) / 2 + 4, *missing,
                                               kNotComparedColour, 12, Anchor::Start, false});
        }
    }
    return picture;
}

}  // namespace kv::signalplot
