#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "encoder/CaptureGroups.h"
#include "encoder/DurationWindow.h"

namespace kv::encoder {

// The gap group and terminator that end a capture frame.
inline constexpr std::string_view kGapGroupStart = "FEFE";
inline constexpr std::string_view kFrameTerminator = "EDED";

// Checks a whole capture frame (head included, up to its terminator) against the pattern's
// timing marker for it, within 10 %: for "hNNNN" the sum of all its durations and its gap
// against the period of NNNN ms, for "tNNNN" the gap after the frame against NNNN ms. Any other
// marker, and a value that cannot be read (a group that is not hexadecimal, a text that runs
// out), gives false.
bool CheckFrameTiming(std::string_view marker, std::string_view frame);

// The frame's period (its durations and gaps in µs, a terminator that follows no gap counted
// as the number it reads as) and the gap after it (the group after the first "FEFE", or the
// 4th to 7th characters of a frame without one); none where a group cannot be read.
FrameTimes MeasureFrameTimes(std::string_view frame);

// The same on a frame already read into its groups, whose first "FEFE" starts at `gapGroupAt`
// (npos when it holds none).
FrameTimes MeasureFrameTimes(std::string_view frame, const Group* groups, std::size_t count,
                             std::size_t gapGroupAt);

// The frame times that agree with a timing marker within 10 %, worked out once per marker: the
// period of the frame for "h", the gap after it for "t". Neither for another letter, or for
// digits that cannot be read (`milliseconds` none).
struct MarkerTimes {
    std::optional<DurationWindow> period;
    std::optional<DurationWindow> gap;

    static MarkerTimes Of(char letter, std::optional<std::uint32_t> milliseconds);
    // CheckFrameTiming on a frame measured before.
    bool Fit(const FrameTimes& times) const;
};

}  // namespace kv::encoder
