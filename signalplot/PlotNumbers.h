#pragma once

#include <string>

namespace kv::signalplot {

// A number with at most `decimals` decimals and no trailing zeros: 38, 36.7, 0.25.
std::string FormatNumber(double value, int decimals);

// Microseconds as milliseconds to a tenth where that shows them ("40.2 ms"), else to the
// microsecond ("0.56 ms").
std::string FormatMilliseconds(double microseconds);

}  // namespace kv::signalplot
