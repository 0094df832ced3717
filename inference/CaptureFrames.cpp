/*
 * Splits a capture body of 4-hex-digit tokens into frames, and rewrites long spaces inside a frame
 * as gap groups. ReadCapturedFrames walks the body token by token, collecting durations into the
 * current frame until "EDED" or a gap group ("FEFE", the milliseconds, "EDED") closes it. Each
 * closed frame keeps a view of its slice of the body, so the body must outlive the result. Any
 * malformed token refuses the whole body with a reason and no frames. CutFramesAtInnerGaps walks
 * the same tokens, tracking whether the next duration is a mark or a space, so that only spaces
 * are turned into gap groups.
 */
#include "inference/CaptureFrames.h"

#include <algorithm>

#include "format/HexText.h"

namespace kv::inference {
namespace {

constexpr std::string_view kTerminator = "EDED";
constexpr std::string_view kGapStart = "FEFE";
// The gap value, in hex (0x14 = 20 ms), that marks the gap the conversion writes after a lone
// frame.
constexpr std::string_view kMadeUpGapMs = "0014";
constexpr std::size_t kToken = 4;

}  // namespace

CapturedFrames ReadCapturedFrames(std::string_view body) {
    CapturedFrames result;
    CapturedFrame frame;
    // One frame can hold no more durations than the body has tokens, capped at the frame limit; a
    // 40-character body reserves 10.
    frame.durationsUs.reserve(std::min(kMaxFrameDurations, body.size() / kToken));
    result.frames.reserve(4);
    std::size_t start = 0;
    std::size_t pos = 0;
    // Clears the frames so that a refused body never returns the frames read before the fault.
    const auto fail = [&](std::string why) {
        result.frames.clear();
        result.error = std::move(why);
        return result;
    };
    // Reading stops once the frame limit is reached, so anything after that point, even malformed
    // text, is never examined.
    while (pos < body.size() && result.frames.size() < kMaxInferredFrames) {
        // A tail of 1 to 3 characters is refused.
        if (body.size() - pos < kToken) {
            return fail("the capture text ends inside a duration");
        }
        const std::string_view token = body.substr(pos, kToken);
        if (token == kTerminator || token == kGapStart) {
            std::size_t end = pos + kToken;
            if (token == kGapStart) {
                // A gap group must be FEFE, four hex digits and then EDED; "FEFE0014EDED" gives a
                // gapMs of 20 and ends 12 characters after pos.
                const auto gap = format::ReadHexField(body, pos + kToken, kToken);
                if (!gap || body.substr(pos + 2 * kToken, kToken) != kTerminator) {
                    return fail("a gap group of the capture text is broken");
                }
                frame.gapMs = static_cast<int>(*gap);
                end = pos + 3 * kToken;
                // A gap counts as made up only when the group closes the body and its value is
                // exactly 0014, so a 20 ms gap between two frames stays real.
                frame.madeUpGap =
                    end == body.size() && body.substr(pos + kToken, kToken) == kMadeUpGapMs;
            }
            // A terminator at the start of the body, or right after another terminator, closes an
            // empty frame and is refused.
            if (frame.durationsUs.empty()) {
                return fail("frame " + std::to_string(result.frames.size() + 1) +
                            " holds no mark, only a gap");
            }
            // The frame's text runs from the previous frame's end through this terminator.
            frame.text = body.substr(start, end - start);
            result.frames.push_back(std::move(frame));
            // Reset after the move, because a moved-from vector is left in an unspecified state.
            frame = CapturedFrame{};
            frame.durationsUs.reserve(std::min(kMaxFrameDurations, (body.size() - end) / kToken));
            pos = end;
            start = end;
            continue;
        }
        const auto value = format::ReadHexField(body, pos, kToken);
        if (!value) {
            return fail("the capture text holds a token that is no duration");
        }
        if (*value == 0) {
            return fail("the capture holds a duration of 0 µs");
        }
        // This is checked before the push, so a frame may hold exactly kMaxFrameDurations
        // durations.
        if (frame.durationsUs.size() >= kMaxFrameDurations) {
            return fail("frame " + std::to_string(result.frames.size() + 1) + " holds more than " +
                        std::to_string(kMaxFrameDurations) +
                        " durations, more than a key record can describe");
        }
        frame.durationsUs.push_back(static_cast<int>(*value));
        pos += kToken;
    }
    // Durations left with no terminator are refused only when the loop ran out of body, not when
    // it stopped at the frame limit.
    if (!frame.durationsUs.empty() && result.frames.size() < kMaxInferredFrames) {
        return fail("the last frame of the capture text has no end");
    }
    if (result.frames.empty()) {
        return fail("the capture holds no frame");
    }
    return result;
}

std::string CutFramesAtInnerGaps(std::string_view body) {
    std::string cut;
    cut.reserve(body.size() + body.size() / 4);
    bool cutAny = false;
    bool space = false;  // whether the next duration of the frame is a space
    for (std::size_t pos = 0; pos < body.size();) {
        // A body that is not whole tokens also returns empty, which the caller cannot tell apart
        // from "nothing to cut".
        if (body.size() - pos < kToken) {
            return {};
        }
        const std::string_view token = body.substr(pos, kToken);
        if (token == kGapStart || token == kTerminator) {
            // Gap groups are copied as they are; a truncated group is clipped at the body's end
            // and ends the loop. The next duration starts a new frame, so it is a mark.
            const std::size_t length = token == kGapStart ? 3 * kToken : kToken;
            cut.append(body.substr(pos, std::min(length, body.size() - pos)));
            pos += length;
            space = false;
            continue;
        }
        const auto value = format::ReadHexField(body, pos, kToken);
        if (!value) {
            return {};
        }
        // For example, a space of 0x3039 (12345 µs) becomes FEFE000CEDED, because whole
        // milliseconds are truncated to 12. The next duration then opens a frame with a mark.
        if (space && *value >= static_cast<std::uint64_t>(kInnerGapUs)) {
            cut.append(kGapStart);
            cut.append(format::FormatHex(*value / 1000, 4));
            cut.append(kTerminator);
            cutAny = true;
            space = false;
        } else {
            cut.append(token);
            space = !space;
        }
        pos += kToken;
    }
    // The output is empty when nothing was cut, so the caller can keep the original body.
    return cutAny ? cut : std::string();
}

}  // namespace kv::inference
