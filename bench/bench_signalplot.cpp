// The signal plot of a full capture buffer (10240 characters of capture words, as the remote
// hands over after a long press) against a replay of the same length: the capture conversion,
// the alignment and the picture, then the SVG text. The desktop view repaints the same picture
// on every zoom step, so this is what one step costs before the toolkit paints.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "device/RemoteDevice.h"
#include "format/CaptureImport.h"
#include "signalplot/PlotPicture.h"
#include "signalplot/PlotSources.h"
#include "signalplot/SignalPlot.h"
#include "signalplot/SvgWriter.h"

namespace {

using namespace kv::signalplot;

// NEC-like frames of 560 µs marks with 560 and 1690 µs spaces, more than the buffer holds; the
// import drops the frames that do not fit, and the rest of the buffer is filler.
std::string FullCapture() {
    std::vector<double> timings;
    for (int frame = 0; frame < 60; ++frame) {
        if (frame > 0) {
            timings.push_back(40000);
        }
        timings.insert(timings.end(), {9000, 4500});
        for (int bit = 0; bit < 32; ++bit) {
            timings.insert(timings.end(), {560, (bit * 7 + frame) % 3 == 0 ? 1690.0 : 560.0});
        }
        timings.push_back(560);
    }
    std::string raw = kv::format::CaptureWordsFromSignal(timings, 38000).value();
    raw.resize(kv::device::kCaptureSize, '0');
    return raw;
}

void CaptureToSvg(benchmark::State& state) {
    const std::string raw = FullCapture();
    std::vector<std::int64_t> replay = SignalOfRawCapture(raw)->durationsUs;
    for (std::size_t i = 0; i < replay.size(); i += 41) {
        replay[i] *= 2;  // a few differences to mark
    }
    std::size_t bytes = 0;
    std::size_t durations = 0;
    for ([[maybe_unused]] auto _ : state) {
        const auto capture = SignalOfRawCapture(raw);
        PlotInput input;
        input.captured = capture->durationsUs;
        input.carrierHz = capture->carrierHz;
        input.replayed = replay;
        const SignalPlot plot = BuildSignalPlot(input);
        const std::string svg = WriteSvg(DrawSignalPlot(plot, FullView(plot, 1400, 320), {}));
        benchmark::DoNotOptimize(svg.data());
        bytes = svg.size();
        durations = capture->durationsUs.size();
    }
    state.counters["durations"] = static_cast<double>(durations);
    state.counters["svg_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(CaptureToSvg)->Unit(benchmark::kMillisecond);

// The same picture for a zoomed view, as each wheel step of the desktop view draws it.
void ZoomedPicture(benchmark::State& state) {
    const auto capture = SignalOfRawCapture(FullCapture());
    PlotInput input;
    input.captured = capture->durationsUs;
    input.replayed = capture->durationsUs;
    const SignalPlot plot = BuildSignalPlot(input);
    PlotView view = FullView(plot, 1400, 320);
    view.fromUs = plot.endUs / 2;
    view.toUs = view.fromUs + 30000;
    for ([[maybe_unused]] auto _ : state) {
        benchmark::DoNotOptimize(DrawSignalPlot(plot, view, {}).traces.size());
    }
}
BENCHMARK(ZoomedPicture)->Unit(benchmark::kMicrosecond);

}  // namespace
