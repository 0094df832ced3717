#include "encoder/PatternFrames.h"

#include "encoder/HexGroup.h"
#include "encoder/PatternLetters.h"

namespace kv::encoder {

namespace {

// At most this many duration tokens make up a frame head.
constexpr std::size_t kMaxHeadTokens = 20;

void CountItemsAfterHead(PatternFrame& frame) {
    bool inRun = false;  // the item before was a letter
    for (std::size_t i = frame.headTokens; i + 1 < frame.items.size(); ++i) {
        const PatternItem& item = frame.items[i];
        if (item.kind == PatternItem::kLetter) {
            if (!inRun) {
                frame.letterRuns.push_back({item.offset, 0});
            }
            ++frame.letterRuns.back().letters;
            ++frame.lettersAfterHead;
        } else if (item.kind == PatternItem::kToken) {
            ++frame.tokensAfterHead;
        }
        inRun = item.kind == PatternItem::kLetter;
    }
    // From the back, so that each letter counts on from the one after it.
    std::uint16_t run = 0;
    for (std::size_t i = frame.items.size(); i > frame.headTokens; --i) {
        PatternItem& item = frame.items[i - 1];
        run = item.kind != PatternItem::kLetter ? 0
              : run < 0xFFFF                    ? static_cast<std::uint16_t>(run + 1)
                                                : run;
        item.lettersInRun = run;
    }
}

}  // namespace

PatternItem PatternItem::Token(std::optional<std::uint32_t> value) {
    PatternItem item;
    item.kind = kToken;
    item.readable = value.has_value();
    item.value = value.value_or(0);
    if (value) {
        item.compared = BandAround(*value, 0.7L, 1.3L);
        item.head = BandAround(*value, 0.8L, 1.2L);
    }
    return item;
}

std::vector<PatternFrame> CutPatternFrames(std::string_view pattern) {
    std::vector<PatternFrame> frames;
    PatternFrame frame;
    // A frame holds at most the rest of the pattern: a letter or more per item.
    frame.items.reserve(pattern.size());
    // The frame's text is the run of the pattern its items cover, taken whole once the frame ends.
    std::string_view frameStart = pattern;
    std::uint32_t frameLength = 0;
    bool headOpen = true;  // no symbol letter yet in this frame
    while (!pattern.empty()) {
        const char c = pattern.front();
        // Made in its place in the frame: most items are letters, which copying cost more than.
        PatternItem& item = frame.items.emplace_back();
        item.offset = frameLength;
        std::size_t length = 1;
        if (IsSymbolLetter(c)) {
            item.kind = PatternItem::kLetter;
            headOpen = false;
        } else if (!IsTimingMarker(c)) {
            length = Front(pattern, kDurationTokenLength).size();
            item = PatternItem::Token(ReadHexGroup(pattern));
            item.offset = frameLength;
            if (headOpen && frame.headTokens < kMaxHeadTokens) {
                ++frame.headTokens;
                frame.headFitsItself = frame.headFitsItself && item.readable && item.value > 0;
            }
        } else {
            length = Front(pattern, kTimingMarkerLength).size();
            const auto value = ReadHexGroup(pattern.substr(1));
            item.kind = PatternItem::kMarker;
            item.readable = value.has_value();
            item.value = value.value_or(0);
            frame.markerTimes = MarkerTimes::Of(c, value);
        }
        item.length = static_cast<std::uint8_t>(length);
        frameLength += static_cast<std::uint32_t>(length);
        pattern.remove_prefix(length);
        if (item.kind == PatternItem::kMarker) {
            frame.text = frameStart.substr(0, frameLength);
            CountItemsAfterHead(frame);
            frames.push_back(std::move(frame));
            frame = PatternFrame{};
            frame.items.reserve(pattern.size());
            frameStart = pattern;
            frameLength = 0;
            headOpen = true;
        }
    }
    return frames;
}

}  // namespace kv::encoder
