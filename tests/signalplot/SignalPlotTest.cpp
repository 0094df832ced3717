/*
 * Tests for building, drawing and writing IR signal comparison plots. A nominal press is
 * synthesised as the replay and passed through a seeded jittering receiver model as the capture.
 * Durations are signed microseconds, marks positive and spaces negative. BuildSignalPlot splits
 * both lanes into frames and segments, aligns the replay's frames to the capture's, and records
 * differences beyond tolerance. DrawSignalPlot turns that into rects, traces and labels for a
 * PlotView. WriteSvg serialises the picture. The tests check tolerance edges, gap and frame
 * alignment, unmatched durations, normalisation, zoom clipping and SVG escaping, and that random
 * input still yields a finished SVG.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "device/SignalSynthesiser.h"
#include "signalplot/PlotPicture.h"
#include "signalplot/PlotSummary.h"
#include "signalplot/SignalPlot.h"
#include "signalplot/SvgWriter.h"
#include "tests/support/CaseName.h"

namespace kv::signalplot {
namespace {

using device::IrProtocol;

// Even indices are marks and stay positive, odd indices are spaces and are negated. Each value is
// rounded to the nearest microsecond, so {9000.4, 4500.6} becomes {9000, -4501}.
std::vector<std::int64_t> Signed(const device::IrSignal& signal) {
    std::vector<std::int64_t> durations;
    for (std::size_t i = 0; i < signal.durationsUs.size(); ++i) {
        const auto d = static_cast<std::int64_t>(std::llround(signal.durationsUs[i]));
        durations.push_back(i % 2 == 0 ? d : -d);
    }
    return durations;
}

struct Press {
    const char* name;
    IrProtocol protocol;
    std::uint32_t address;
    std::uint32_t command;
    // How many frames the synthesised press has. The faithful test expects exactly this many
    // compared frames.
    int frames;
};

const Press kPresses[] = {
    {"Nec", IrProtocol::Nec, 0x04, 0x08, 3},
    {"Rc5", IrProtocol::Rc5, 0x05, 0x0C, 2},
    {"Sony12", IrProtocol::Sony12, 0x01, 0x15, 3},
    {"Jvc", IrProtocol::Jvc, 0x03, 0x17, 2},
    {"Samsung32", IrProtocol::Samsung32, 0x07, 0x02, 1},
};

// The nominal press as the replay and the press through a jittering receiver as the capture.
PlotInput Through(const Press& press, std::uint64_t seed) {
    // Only the capture goes through the receiver model. The seed makes its jitter repeatable, so a
    // failing seed can be rerun as it was.
    const auto nominal =
        device::SynthesiseSignal({press.protocol, press.address, press.command, press.frames});
    EXPECT_TRUE(nominal.has_value());
    device::ReceiverModel receiver;
    receiver.seed = seed;
    PlotInput input;
    input.captured = Signed(device::ThroughReceiver(*nominal, receiver));
    input.replayed = Signed(*nominal);
    input.carrierHz = nominal->carrierKHz * 1000;
    return input;
}

// Difference bands are told apart from other rects only by their fill colour.
std::size_t CountBands(const PlotPicture& picture) {
    return static_cast<std::size_t>(
        std::count_if(picture.rects.begin(), picture.rects.end(),
                      [](const PlotRect& rect) { return rect.fill == kDifferBand; }));
}

bool AnyTraceIn(const PlotPicture& picture, Rgb colour) {
    return std::any_of(picture.traces.begin(), picture.traces.end(),
                       [&](const PlotTrace& trace) { return trace.colour == colour; });
}

class PressTest : public ::testing::TestWithParam<Press> {};

TEST_P(PressTest, FaithfulReplayMarksNothing) {
    // Five receiver seeds, each of which must stay within tolerance on every segment of both
    // lanes.
    for (std::uint64_t seed = 1; seed <= 5; ++seed) {
        const SignalPlot plot = BuildSignalPlot(Through(GetParam(), seed));
        EXPECT_TRUE(plot.Faithful()) << DescribeSignalPlot(plot);
        EXPECT_EQ(plot.comparedFrames, static_cast<std::size_t>(GetParam().frames));
        for (const PlotLane* lane : {&plot.capture, &plot.replay}) {
            for (const Segment& segment : lane->segments) {
                EXPECT_EQ(segment.verdict, Verdict::Agrees);
            }
        }
        // With no differences, nothing may be drawn in the difference colour, but the agreeing
        // traces must still be there.
        const PlotPicture picture = DrawSignalPlot(plot, FullView(plot, 1200, 300), {});
        EXPECT_EQ(CountBands(picture), 0U);
        EXPECT_FALSE(AnyTraceIn(picture, kDifferColour));
        EXPECT_TRUE(AnyTraceIn(picture, kAgreeColour));
    }
}

TEST_P(PressTest, WrongSpaceIsMarkedAtItsPlace) {
    const PlotInput faithful = Through(GetParam(), 7);
    // Every space of the first frame in turn, twice as long in the replay, or half as long where
    // twice would make it a gap between frames.
    for (std::size_t index = 1; index < faithful.replayed.size(); index += 2) {
        // The loop stops at the first space of 10922 µs or more, which this test takes to be the
        // first frame's end. Only the first frame's spaces are changed.
        if (faithful.replayed[index] <= -10922) {
            break;  // the first frame's end
        }
        PlotInput input = faithful;
        std::int64_t& space = input.replayed[index];
        // Spaces are negative, so -2 * space is the doubled length. A 4500 µs space, 9000 doubled,
        // stays below 10922 and becomes -9000. A 6000 µs space would reach 12000, so it is halved
        // to -3000 instead, and it is never made to look like a frame gap.
        space = -2 * space < 10922 ? 2 * space : space / 2;
        const SignalPlot plot = BuildSignalPlot(input);
        ASSERT_EQ(plot.differences.size(), 1U) << "space " << index << '\n'
                                               << DescribeSignalPlot(plot);
        const Difference& difference = plot.differences.front();
        EXPECT_EQ(difference.frame, 0);
        EXPECT_EQ(difference.index, static_cast<int>(index));
        EXPECT_FALSE(difference.mark);
        // Differences report positive lengths, hence the negation of the stored space values.
        EXPECT_EQ(difference.replayedUs, -input.replayed[index]);
        EXPECT_EQ(difference.capturedUs, -input.captured[index]);
        EXPECT_EQ(plot.capture.segments[index].verdict, Verdict::Differs);
        EXPECT_EQ(plot.replay.segments[index].verdict, Verdict::Differs);
        EXPECT_EQ(difference.atUs, plot.capture.segments[index].startUs);

        // One band in each lane, where the space is; the rest of the picture stays as it was.
        const PlotView view = FullView(plot, 1200, 300);
        const PlotPicture picture = DrawSignalPlot(plot, view, {});
        ASSERT_EQ(CountBands(picture), 2U);
        std::vector<double> bands;
        for (const PlotRect& rect : picture.rects) {
            if (rect.fill == kDifferBand) {
                bands.push_back(rect.x);
            }
        }
        // The capture's band sits at the difference's start time and the replay's band at its own
        // segment's start. Each x is checked against XAt to a hundredth.
        EXPECT_NEAR(bands[0], XAt(view, static_cast<double>(difference.atUs)), 0.01);
        EXPECT_NEAR(bands[1], XAt(view, static_cast<double>(plot.replay.segments[index].startUs)),
                    0.01);
        EXPECT_TRUE(AnyTraceIn(picture, kDifferColour));
    }
}

INSTANTIATE_TEST_SUITE_P(Protocols, PressTest, ::testing::ValuesIn(kPresses), test::CaseName());

struct ToleranceCase {
    const char* name;
    std::int64_t captured;
    std::int64_t replayed;
    bool marked;
};

// A duration is accepted within the larger of a quarter of the captured value and 100 µs. At 300
// µs the quarter is only 75, so 200 to 400 pass. At 8000 µs the quarter is 2000, so 6000 to 10000
// pass. Each pair puts one case on the edge and one just past it.
const ToleranceCase kTolerances[] = {
    {"SlackAbove", 300, 400, false},      {"PastSlackAbove", 300, 401, true},
    {"SlackBelow", 300, 200, false},      {"PastSlackBelow", 300, 199, true},
    {"QuarterAbove", 8000, 10000, false}, {"PastQuarterAbove", 8000, 10001, true},
    {"QuarterBelow", 8000, 6000, false},  {"PastQuarterBelow", 8000, 5999, true},
};

class ToleranceTest : public ::testing::TestWithParam<ToleranceCase> {};

// A mark and a space, each off by the case's amount.
TEST_P(ToleranceTest, MarksOutsideMaxOfQuarterAndHundredMicroseconds) {
    const ToleranceCase& c = GetParam();
    const SignalPlot plot = BuildSignalPlot(
        {{c.captured, -c.captured, 500}, {c.replayed, -c.replayed, 500}, {}, {}, {}, {}});
    EXPECT_EQ(plot.differences.size(), c.marked ? 2U : 0U);
    EXPECT_EQ(plot.capture.segments[0].verdict, c.marked ? Verdict::Differs : Verdict::Agrees);
}

INSTANTIATE_TEST_SUITE_P(Cases, ToleranceTest, ::testing::ValuesIn(kTolerances), test::CaseName());

// A mark, a 4500 µs space and a 560 µs mark, then the gap, then a 9000, 2250, 560 frame. frameMark
// replaces only the first frame's leading mark.
std::vector<std::int64_t> TwoFrames(std::int64_t gap, std::int64_t frameMark = 9000) {
    return {frameMark, -4500, 560, -gap, 9000, -2250, 560};
}

TEST(SignalPlotTest, GapsAreComparedWithinTenPercent) {
    // 44000 against 40000 is exactly ten percent and passes. One microsecond more is reported as a
    // gap difference with both raw lengths.
    EXPECT_TRUE(BuildSignalPlot({TwoFrames(40000), TwoFrames(44000), {}, {}, {}, {}}).Faithful());
    const SignalPlot plot = BuildSignalPlot({TwoFrames(40000), TwoFrames(44001), {}, {}, {}, {}});
    ASSERT_EQ(plot.differences.size(), 1U);
    EXPECT_TRUE(plot.differences[0].gap);
    EXPECT_EQ(plot.differences[0].capturedUs, 40000);
    EXPECT_EQ(plot.differences[0].replayedUs, 44001);
}

TEST(SignalPlotTest, ReplayFramesStartWithTheCapturesFrames) {
    // The replay's first frame is 3 ms shorter and its gap 8 ms longer: its second frame still
    // starts with the capture's, and its third, which the capture lacks, follows its own gap.
    std::vector<std::int64_t> replay = TwoFrames(48000, 6000);
    replay.insert(replay.end(), {-30000, 9000, -2250, 560});
    // The replay's first frame has a 6000 µs leader against 9000, and a 48000 µs gap against
    // 40000. Its third frame has no counterpart in the capture.
    const SignalPlot plot = BuildSignalPlot({TwoFrames(40000), replay, {}, {}, {}, {}});
    ASSERT_EQ(plot.replay.frames.size(), 3U);
    EXPECT_EQ(plot.comparedFrames, 2U);
    EXPECT_EQ(plot.replay.frames[1].startUs, plot.capture.frames[1].startUs);
    EXPECT_EQ(plot.replay.frames[2].startUs, plot.replay.frames[1].endUs + 30000);
    // The gap is drawn up to the aligned frame but keeps its own duration.
    const Segment& gap = plot.replay.segments[3];
    ASSERT_TRUE(gap.gap);
    EXPECT_EQ(gap.durationUs, 48000);
    // The gap is drawn with the length that reaches the aligned frame, while durationUs keeps the
    // real 48000.
    EXPECT_EQ(gap.startUs + gap.lengthUs, plot.replay.frames[1].startUs);
    EXPECT_EQ(plot.replay.segments.back().verdict, Verdict::NotCompared);
    // The 6000 µs leader differs, and the gap does: 48 ms against 40.
    ASSERT_EQ(plot.differences.size(), 2U);
    // 6000 against 9000 is further off than the 2250 quarter allows, so the leader at index 0 is
    // reported first.
    EXPECT_EQ(plot.differences[0].index, 0);
    EXPECT_TRUE(plot.differences[1].gap);
    EXPECT_EQ(plot.endUs, plot.replay.frames[2].endUs);
}

TEST(SignalPlotTest, DurationsWithoutCounterpartAreMarked) {
    const SignalPlot plot =
        BuildSignalPlot({{9000, -4500, 560, -560, 560}, {9000, -4500, 560}, {}, {}, {}, {}});
    ASSERT_EQ(plot.differences.size(), 2U);
    EXPECT_EQ(plot.differences[0].index, 3);
    EXPECT_EQ(plot.differences[0].replayedUs, 0);
    EXPECT_EQ(plot.differences[1].capturedUs, 560);
    EXPECT_EQ(plot.capture.segments[4].verdict, Verdict::Unmatched);
    EXPECT_EQ(plot.capture.segments[2].verdict, Verdict::Agrees);
}

TEST(SignalPlotTest, ALaneAloneIsDrawnWithoutComparison) {
    const SignalPlot plot =
        BuildSignalPlot({{9000, -4500, 560}, {}, "NEC", 38000, "no learned record", {}});
    // With an empty replay nothing is compared, and Faithful is false without a comparison, even
    // though no difference exists.
    EXPECT_FALSE(plot.Compared());
    EXPECT_FALSE(plot.Faithful());
    const PlotPicture picture = DrawSignalPlot(plot, FullView(plot, 800, 240), {});
    EXPECT_TRUE(AnyTraceIn(picture, kAgreeColour));
    EXPECT_FALSE(AnyTraceIn(picture, kNotComparedColour));
    const std::string summary = DescribeSignalPlot(plot);
    EXPECT_NE(summary.find("style: NEC"), std::string::npos) << summary;
    // The 38000 Hz carrier is written in kHz.
    EXPECT_NE(summary.find("carrier: 38 kHz"), std::string::npos) << summary;
    EXPECT_NE(summary.find("no learned record"), std::string::npos) << summary;
}

TEST(SignalPlotTest, NormalisingJoinsLevelsAndDropsOuterSpaces) {
    // The leading -300 and trailing -900 spaces are dropped and zeros are removed. The adjacent
    // marks 500 and 200 join into 700, and -100 and -50 join into -150. Input made only of spaces
    // and zeros leaves nothing.
    EXPECT_EQ(NormaliseSignal({-300, 0, 500, 200, -100, 0, -50, 700, -900}),
              (std::vector<std::int64_t>{700, -150, 700}));
    EXPECT_TRUE(NormaliseSignal({-300, 0, -5}).empty());
}

TEST(SignalPlotTest, AZoomedViewDrawsOnlyItsWindowAndLabelsItsDurations) {
    const SignalPlot plot = BuildSignalPlot(Through(kPresses[0], 3));
    const PlotPicture full = DrawSignalPlot(plot, FullView(plot, 1000, 300), {});
    // The window runs from 1 ms before the second frame to 15 ms after it. Every drawn point must
    // stay inside the plot margins.
    PlotView zoom{1000, 300, plot.capture.frames[1].startUs - 1000,
                  plot.capture.frames[1].startUs + 15000};
    const PlotPicture zoomed = DrawSignalPlot(plot, zoom, {});
    for (const PlotTrace& trace : zoomed.traces) {
        for (const auto& [x, y] : trace.points) {
            EXPECT_GE(x, kPlotLeft);
            EXPECT_LE(x, zoom.width - kPlotRight);
        }
    }
    const auto hasLabel = [](const PlotPicture& picture, const std::string& text) {
        return std::any_of(picture.labels.begin(), picture.labels.end(),
                           [&](const PlotLabel& label) { return label.text == text; });
    };
    // The repeat frame's leader, as both lanes have it.
    const std::string leader =
        std::to_string(plot.replay.segments[plot.replay.frames[0].durations + 1].durationUs);
    EXPECT_TRUE(hasLabel(zoomed, leader));
    EXPECT_TRUE(hasLabel(zoomed, "frame 2"));
    // In the full view no 560 µs duration is expected to be labelled, though the zoomed view
    // labels durations.
    EXPECT_FALSE(hasLabel(full, "560"));
}

TEST(SignalPlotTest, SvgEscapesTextAndClosesEveryElement) {
    const SignalPlot plot =
        BuildSignalPlot({{9000, -4500, 560}, {9000, -1000, 560}, "A<B & \"C\"", 0, {}, {}});
    // A default PlotView is passed, and a title containing angle brackets that must be escaped.
    const std::string svg = WriteSvg(DrawSignalPlot(plot, {}, {}, "key <1>"));
    EXPECT_TRUE(svg.starts_with("<svg xmlns=\"http://www.w3.org/2000/svg\""));
    EXPECT_TRUE(svg.ends_with("</svg>\n"));
    EXPECT_NE(svg.find("A&lt;B &amp; &quot;C&quot;"), std::string::npos);
    EXPECT_NE(svg.find("key &lt;1&gt;"), std::string::npos);
    // A carrier of 0 is written as none.
    EXPECT_NE(svg.find("carrier: none"), std::string::npos);
    const auto count = [&](std::string_view what) {
        std::size_t n = 0;
        for (std::size_t at = svg.find(what); at != std::string::npos;
             at = svg.find(what, at + 1)) {
            ++n;
        }
        return n;
    };
    EXPECT_EQ(count("<text"), count("</text>"));
    // Rects, lines and polylines are written as self-closing elements, so their count must match
    // the number of "/>".
    EXPECT_EQ(count("<rect") + count("<line") + count("<polyline"), count("/>"));
    EXPECT_EQ(count("fill=\"#fad7d7\""), 2U);  // the space's band, in both lanes
}

// Whatever a file holds, the plot, its picture and its SVG come out.
TEST(SignalPlotTest, ArbitraryDurationsGiveAPicture) {
    // A fixed seed keeps the hundred rounds the same on every run. Lengths from 0 include empty
    // lanes.
    std::mt19937_64 random(16);
    std::uniform_int_distribution<std::int64_t> duration(-200000, 200000);
    std::uniform_int_distribution<int> length(0, 300);
    for (int round = 0; round < 100; ++round) {
        PlotInput input;
        for (int i = length(random); i > 0; --i) {
            input.captured.push_back(duration(random));
        }
        for (int i = length(random); i > 0; --i) {
            // Every seventh round fills the replay with INT32_MAX values.
            input.replayed.push_back(round % 7 == 0 ? INT32_MAX : duration(random));
        }
        const SignalPlot plot = BuildSignalPlot(input);
        // Every third round uses a window that starts before zero. The others pass zero bounds.
        // Only a closed SVG is required.
        const PlotView view{640, 200, round % 3 == 0 ? -5000 : 0, round % 3 == 0 ? 1000 : 0};
        const std::string svg = WriteSvg(DrawSignalPlot(plot, view, {}));
        EXPECT_TRUE(svg.ends_with("</svg>\n"));
    }
}

}  // namespace
}  // namespace kv::signalplot
