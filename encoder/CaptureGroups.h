#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv::encoder {

// One 4-character group of a capture frame, read once: its characters (for the decoders that
// copy a group as it stands), whether it reads as a hexadecimal value and which, and whether it
// is the start of a gap group ("FEFE") or a frame terminator ("EDED"). The last group of a
// frame may be cut short (1 to 3 characters) when the frame is not a whole number of groups.
struct Group {
    enum Mark : std::uint8_t { kNone, kGapStart, kTerminator };

    std::array<char, 4> text{};
    std::uint8_t length = 0;
    Mark mark = kNone;
    // The value of 4 hexadecimal digits (either letter case), -1 for anything else, so that it
    // lies in no duration window.
    std::int32_t value = -1;

    std::string_view Text() const { return {text.data(), length}; }
    bool Full() const { return length == 4; }
    bool Readable() const { return value >= 0; }

    // The group of up to 4 characters at the front of `text`.
    static Group Read(std::string_view text);
    // The group a value is written as: 4 upper-case hexadecimal digits.
    static Group OfValue(std::uint16_t value);
};

// Appends the groups of `text`, 4 characters each from its front, the last one possibly short.
void ReadGroups(std::string_view text, std::vector<Group>& groups);

// How many groups from the front are plain durations: numbers, neither a gap group's start nor
// a terminator.
std::size_t PlainDurationsAhead(const Group* groups, std::size_t count);

// Appends the texts of groups [first, last) to `out`.
void AppendGroups(const Group* first, const Group* last, std::string& out);

// The times of a capture frame that its timing marker is checked against.
struct FrameTimes {
    std::optional<std::int64_t> periodMicroseconds;  // durations and gaps, for an "h" marker
    std::optional<std::uint32_t> gapMilliseconds;    // the gap after the frame, for a "t" marker
};

// The plain durations (numbers, neither a gap group's start nor a terminator) a capture frame
// begins with, and whether its first gap group follows them.
struct LeadingDurations {
    std::size_t count = 0;
    bool gapFollows = false;
};

// One capture frame: its text and its groups, read from the frame's own start.
struct CaptureFrame {
    std::string_view text;
    std::size_t firstGroup = 0;
    std::size_t groupCount = 0;
    std::size_t gapGroupAt = std::string_view::npos;  // where its first "FEFE" starts
    bool hasGapGroup = false;                         // holds "FEFE" anywhere
    bool last = false;                                // the capture holds nothing after it
    bool madeUpEnd = false;  // last, and ends in the gap group made up for a single frame
    mutable std::optional<FrameTimes> times;          // worked out when first asked
    mutable std::optional<LeadingDurations> leading;  // cut with the frame, or when first asked
};

// A capture body cut into frames once, for every style that is tried on it. A frame runs up
// to and including the first "EDED" of what is left (wherever it lies), or is the next 3
// characters when none is left. Frames are cut as they are asked for. The group buffer may be
// changed in place by a caller that puts it back as it was before the next call.
class CaptureFrames {
  public:
    void Reset(std::string_view body);

    // Frame `index`, or none when the capture runs out before it.
    const CaptureFrame* Frame(std::size_t index) {
        return index < frames_.size() ? &frames_[index] : CutUpTo(index);
    }

    Group* Groups(const CaptureFrame& frame) { return groups_.data() + frame.firstGroup; }
    const FrameTimes& Times(const CaptureFrame& frame) const;
    const LeadingDurations& Leading(const CaptureFrame& frame) const;

  private:
    // Cuts frames until frame `index` is cut or the capture runs out.
    const CaptureFrame* CutUpTo(std::size_t index);
    void CutFrame();
    // Appends the groups of `text`, 4 characters each from its front, the last one possibly
    // short; their values ORed, negative when one is no number.
    std::int32_t ReadInto(std::string_view text);

    std::string_view rest_;
    std::vector<CaptureFrame> frames_;
    std::vector<Group> groups_;  // the first groupCount_ are the capture's
    std::size_t groupCount_ = 0;
};

}  // namespace kv::encoder
