#include "encoder/FrameHead.h"

#include <vector>

#include "encoder/DurationWindow.h"

namespace kv::encoder {

HeadStrip StripHeadGroups(const PatternItem* head, std::size_t headTokens, const Group* groups,
                          std::size_t count) {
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

std::string StripFrameHead(std::string_view frame, std::string_view head) {
    std::vector<Group> headGroups;
    ReadGroups(head.substr(0, head.size() / 4 * 4), headGroups);
    std::vector<PatternItem> headItems;
    headItems.reserve(headGroups.size());
    for (const Group& group : headGroups) {
        headItems.push_back(PatternItem::Token(
            group.Readable() ? std::optional<std::uint32_t>(group.value) : std::nullopt));
    }
    std::vector<Group> frameGroups;
    ReadGroups(frame, frameGroups);
    const HeadStrip strip =
        StripHeadGroups(headItems.data(), headItems.size(), frameGroups.data(), frameGroups.size());
    if (!strip.fits) {
        return {};
    }
    std::string rest;
    if (strip.surplus) {
        rest.append(strip.surplus->Text());
    }
    rest.append(frame.substr(4 * strip.restStart));
    return rest;
}

}  // namespace kv::encoder
