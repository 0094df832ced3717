#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "encoder/CaptureGroups.h"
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
HeadStrip StripHeadGroups(const PatternItem* head, std::size_t headTokens, const Group* groups,
                          std::size_t count);

}  // namespace kv::encoder
