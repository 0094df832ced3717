#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "encoder/CaptureGroups.h"
#include "encoder/DurationWindow.h"
#include "encoder/PatternFrames.h"

namespace kv::encoder {

// Removes the frame head (the pattern's duration tokens before its first symbol letter) from the
// front of a capture frame. Each head token must be met within 20 %; an over-long last head
// duration leaves its surplus as the frame's first duration. A frame that does not begin with
// the head, or runs out before it, gives the empty text. An empty head returns the frame as it
// is.
std::string StripFrameHead(std::string_view frame, std::string_view head);

// The same on a frame's groups and the head tokens of a pattern frame: whether the frame begins
// with the head, and the rest, which is the surplus group (when there is one) followed by the
// groups from `restStart` on.
struct HeadStrip {
    bool fits = false;
    std::size_t restStart = 0;
    std::optional<Group> surplus;
};
// Inline, so that the strip is made in the scan's own check of a frame: the scan strips the head
// of every frame for every style it tries.
inline HeadStrip StripHeadGroups(const PatternItem* head, std::size_t headTokens,
                                 const Group* groups, std::size_t count) {
    HeadStrip strip;
    for (std::size_t i = 0; i < headTokens; ++i) {
        if (!head[i].readable || i >= count || !groups[i].Readable()) {
            return {};
        }
        const std::uint32_t a = head[i].value;
        const auto b = static_cast<std::uint32_t>(groups[i].value);
        // Within 20 %. The stored 1.2 lies a little above 1.2, so a few exact products (30 for
        // 25) still count as inside.
        if (head[i].head.Contains(b)) {
            continue;
        }
        if (i + 1 == headTokens && a < b) {
            strip.surplus = Group::OfValue(static_cast<std::uint16_t>(b - a));
            continue;
        }
        return {};
    }
    strip.fits = true;
    strip.restStart = headTokens;
    return strip;
}

}  // namespace kv::encoder
