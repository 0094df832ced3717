/*
 * Turns numbers into label text without trailing zeros, and microseconds into milliseconds.
 */
#include "signalplot/PlotNumbers.h"

#include <cmath>
#include <cstdio>

namespace kv::signalplot {

std::string FormatNumber(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string result = text;
    // Only text with a point is trimmed, so 100 keeps its zeros: 36.70 becomes 36.7, and -0.000
    // becomes -0 and then 0.
    if (result.find('.') != std::string::npos) {
        while (result.back() == '0') {
            result.pop_back();
        }
        if (result.back() == '.') {
            result.pop_back();
        }
    }
    return result == "-0" ? "0" : result;
}

std::string FormatMilliseconds(double microseconds) {
    const double ms = microseconds / 1000.0;
    return FormatNumber(ms, std::fabs(ms) >= 10 ? 1 : 3) + " ms";
}

}  // namespace kv::signalplot
