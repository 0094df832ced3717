#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "encoder/DurationWindow.h"
#include "encoder/FrameTiming.h"

namespace kv::encoder {

// One item of a frame pattern: a duration token (4 characters, read as a hexadecimal value when
// it is one), a symbol letter, or a timing marker with its 4 digits.
struct PatternItem {
    enum Kind : std::uint8_t { kToken, kLetter, kMarker };

    Kind kind = kToken;
    bool readable = false;     // a token or marker whose 4 digits read as hexadecimal
    std::uint32_t value = 0;   // that value
    std::uint32_t offset = 0;  // where the item's text starts in the frame's text
    std::uint8_t length = 0;
    // For a letter after the head, how many letter items follow one another from it, itself
    // included (at most 0xFFFF, and never more than there are); 0 for any other item.
    std::uint16_t lettersInRun = 0;
    // For a readable token, the captured values that pass for it: within 30 % when decoded
    // output is compared with the pattern, within 20 % at the head of a frame.
    DurationWindow compared{0, 0};
    DurationWindow head{0, 0};

    // A duration token whose 4 characters read as `value`, or do not read (none).
    static PatternItem Token(std::optional<std::uint32_t> value);
};

// The part of a style's frame pattern that one capture frame is compared with: its items up to
// and including its timing marker. The head is the run of duration tokens before the frame's
// first symbol letter, at most 20 of them, which the capture frame must begin with.
struct PatternFrame {
    std::string text;
    std::vector<PatternItem> items;  // the last one is the timing marker
    std::size_t headTokens = 0;      // the first headTokens items
    // Whether the head, put in front of a decoder's output, fits the pattern at all: a head
    // token of 0 µs, or one that is no number, fits nothing.
    bool headFitsItself = true;
    // Between the head and the marker: the runs of letters that stand one after another, in
    // order, each as where its first letter stands in the text and how many it holds; how many
    // letters and how many duration tokens there are.
    struct LetterRun {
        std::uint32_t offset = 0;
        std::uint32_t letters = 0;
    };
    std::vector<LetterRun> letterRuns;
    std::size_t lettersAfterHead = 0;
    std::size_t tokensAfterHead = 0;

    std::string_view Head() const { return std::string_view(text).substr(0, 4 * headTokens); }
    const PatternItem& Marker() const { return items.back(); }
    std::string_view MarkerText() const {
        return std::string_view(text).substr(Marker().offset, Marker().length);
    }
    // The frame times that agree with the timing marker.
    MarkerTimes markerTimes;
};

// Cuts a frame pattern into the parts that the capture frames are compared with, walking it as
// the scan does: a symbol letter is one character, a timing marker five, anything else a
// 4-character duration token. What follows the last timing marker is never compared and is
// left out.
std::vector<PatternFrame> CutPatternFrames(std::string_view pattern);

}  // namespace kv::encoder
