/*
 * Formats a time point as UTC text, either in the journal's layout or in the compact layout for
 * file names, through one shared strftime helper.
 */
#include "provisioning/WallClock.h"

#include <ctime>

namespace kv::provisioning {
namespace {

std::string Format(std::chrono::system_clock::time_point time, const char* format) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm utc{};
    // Yields empty text when gmtime_r fails, and strftime returns 0 when the text would overflow
    // the buffer.
    if (::gmtime_r(&seconds, &utc) == nullptr) {
        return {};
    }
    char text[32] = {};
    const std::size_t length = std::strftime(text, sizeof text, format, &utc);
    return std::string(text, length);
}

}  // namespace

std::string UtcStamp(std::chrono::system_clock::time_point time) {
    return Format(time, "%Y-%m-%dT%H:%M:%SZ");
}

std::string CompactUtcStamp(std::chrono::system_clock::time_point time) {
    return Format(time, "%Y%m%dT%H%M%SZ");
}

}  // namespace kv::provisioning
