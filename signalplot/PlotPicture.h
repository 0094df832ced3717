#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "signalplot/SignalPlot.h"

namespace kv::signalplot {

// A signal plot as shapes in pixels, which a renderer only has to paint in order: the
// rectangles, the lines, the traces, then the labels. The desktop view paints it with the
// toolkit, the command-line tool writes it as SVG.
struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    bool operator==(const Rgb&) const = default;
};

struct PlotRect {
    double x = 0, y = 0, width = 0, height = 0;
    Rgb fill;
};

struct PlotLine {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    Rgb colour;
    double width = 1;
};

// A polyline of one colour: a run of neighbouring durations of the same verdict.
struct PlotTrace {
    std::vector<std::pair<double, double>> points;
    Rgb colour;
    double width = 1.5;
};

enum class Anchor { Start, Middle, End };

struct PlotLabel {
    double x = 0, y = 0;  // y is the text's baseline
    std::string text;     // UTF-8
    Rgb colour;
    double size = 11;  // pixels
    Anchor anchor = Anchor::Start;
    bool bold = false;
};

struct PlotPicture {
    double width = 0;
    double height = 0;
    Rgb background;
    std::vector<PlotRect> rects;
    std::vector<PlotLine> lines;
    std::vector<PlotTrace> traces;
    std::vector<PlotLabel> labels;
};

// The words a picture is labelled with, so the desktop program can speak Chinese and the
// command-line tool English. Each is used as it stands, followed by its value.
struct PlotTexts {
    std::string capture = "capture";
    std::string replay = "replay";
    std::string style = "style: ";
    std::string styleUnknown = "not known";
    std::string carrier = "carrier: ";
    std::string noCarrier = "none";
    std::string carrierUnknown = "not known";
    std::string frames = "frames: ";
    std::string replayFrames = "replay ";
    std::string gaps = "gaps: ";
    std::string noGaps = "none";
    std::string faithful = "the replay agrees with the capture";
    std::string differences = " differences outside max(25 %, 100 µs), gaps 10 %";
    std::string notCompared = "nothing to compare";
    std::string frame = "frame ";
};

// The part of the time axis shown, and the picture's size. The lanes share the height left
// under the header and above the time axis.
struct PlotView {
    double width = 1200;
    double height = 300;
    std::int64_t fromUs = 0;
    std::int64_t toUs = 0;  // at most fromUs: the whole signal
};

// The layout's fixed measures, for a view that maps mouse positions back to times.
inline constexpr double kPlotLeft = 80;  // the lane names sit left of it
inline constexpr double kPlotRight = 16;
inline constexpr double kHeaderHeight = 52;
inline constexpr double kAxisHeight = 28;

// The time shown at a horizontal pixel position, and back, for the view's window.
double TimeAt(const PlotView& view, double x);
double XAt(const PlotView& view, double timeUs);

// The whole signal's window for `plot`: from 0 to its end, with a little room after it.
PlotView FullView(const SignalPlot& plot, double width, double height);

// The colours: compared durations that agree, differ or have no counterpart, and durations
// not compared.
inline constexpr Rgb kAgreeColour{30, 110, 200};
inline constexpr Rgb kDifferColour{215, 40, 40};
inline constexpr Rgb kDifferBand{250, 215, 215};
inline constexpr Rgb kNotComparedColour{130, 130, 130};

PlotPicture DrawSignalPlot(const SignalPlot& plot, const PlotView& view, const PlotTexts& texts,
                           const std::string& title = {});

// The header's lines as text: style, carrier, frames and gaps; then the comparison.
std::string HeaderLine(const SignalPlot& plot, const PlotTexts& texts);
std::string ComparisonLine(const SignalPlot& plot, const PlotTexts& texts);

}  // namespace kv::signalplot
