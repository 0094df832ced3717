/*
 * Turns the head text into pattern tokens and the frame into groups, has StripHeadGroups match
 * them, then rebuilds the rest as text.
 */
#include "encoder/FrameHead.h"

#include <vector>

namespace kv::encoder {

std::string StripFrameHead(std::string_view frame, std::string_view head) {
    std::vector<Group> headGroups;
    // Only whole 4-character groups of the head are read, so a trailing fragment of the head is
    // dropped.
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
    // restStart counts groups of 4 characters: a two-token head resumes the frame at its ninth
    // character.
    rest.append(frame.substr(4 * strip.restStart));
    return rest;
}

}  // namespace kv::encoder
