#pragma once

#include <string>

#include "signalplot/PlotPicture.h"

namespace kv::signalplot {

// The picture as a standalone SVG document (UTF-8).
std::string WriteSvg(const PlotPicture& picture);

}  // namespace kv::signalplot
