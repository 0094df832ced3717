#pragma once

#include <string>

#include "signalplot/SignalPlot.h"

namespace kv::signalplot {

// The plot as lines of text: the header, the lanes' frames, and every difference with its
// place and both durations.
std::string DescribeSignalPlot(const SignalPlot& plot);

}  // namespace kv::signalplot
