#include "encoder/CaptureGroups.h"

#include <algorithm>
#include <cstring>

#include "encoder/CaptureScan.h"
#include "encoder/FrameTiming.h"
#include "format/HexText.h"

namespace kv::encoder {

namespace {

// Each character's digit value, -1 for a character that is no hex digit;
// 16 bits wide so that reading an entry is a plain widening of a signed value.
constexpr std::array<std::int16_t, 256> kDigitValues = [] {
    std::array<std::int16_t, 256> values{};
    for (int c = 0; c < 256; ++c) {
        values[static_cast<std::size_t>(c)] =
            static_cast<std::int16_t>(format::HexDigitValue(static_cast<char>(c)));
    }
    return values;
}();

// The group of the 4 characters at `text`.
Group ReadWhole(const char* text) {
    Group group;
    group.length = 4;
    std::memcpy(group.text.data(), text, 4);
    const int d0 = kDigitValues[static_cast<unsigned char>(text[0])];
    const int d1 = kDigitValues[static_cast<unsigned char>(text[1])];
    const int d2 = kDigitValues[static_cast<unsigned char>(text[2])];
    const int d3 = kDigitValues[static_cast<unsigned char>(text[3])];
    if ((d0 | d1 | d2 | d3) < 0) {
        return group;
    }
    group.value = (d0 << 12) | (d1 << 8) | (d2 << 4) | d3;
    // "FEFE" and "EDED" are upper case; their lower-case spellings are durations.
    if (group.value == 0xFEFE || group.value == 0xEDED) {
        const std::string_view characters(text, 4);
        group.mark = characters == kGapGroupStart     ? Group::kGapStart
                     : characters == kFrameTerminator ? Group::kTerminator
                                                      : Group::kNone;
    }
    return group;
}

}  // namespace

Group Group::Read(std::string_view text) {
    Group group;
    if (text.size() < 4) {
        group.length = static_cast<std::uint8_t>(text.size());
        std::copy(text.begin(), text.end(), group.text.begin());
        return group;
    }
    return ReadWhole(text.data());
}

Group Group::OfValue(std::uint16_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    Group group;
    group.text = {kDigits[(value >> 12) & 0xF], kDigits[(value >> 8) & 0xF],
                  kDigits[(value >> 4) & 0xF], kDigits[value & 0xF]};
    group.length = 4;
    group.value = value;
    // Written in upper case, these two values spell the gap group's start and the terminator.
    group.mark = value == 0xFEFE   ? Group::kGapStart
                 : value == 0xEDED ? Group::kTerminator
                                   : Group::kNone;
    return group;
}

void ReadGroups(std::string_view text, std::vector<Group>& groups) {
    const std::size_t whole = text.size() / 4;
    const std::size_t first = groups.size();
    groups.resize(first + (text.size() + 3) / 4);
    Group* group = groups.data() + first;
    for (std::size_t i = 0; i < whole; ++i) {
        group[i] = ReadWhole(text.data() + 4 * i);
    }
    if (whole * 4 < text.size()) {
        group[whole] = Group::Read(text.substr(whole * 4));
    }
}

void AppendGroups(const Group* first, const Group* last, std::string& out) {
    for (; first != last; ++first) {
        out.append(first->Text());
    }
}

void CaptureFrames::Reset(std::string_view body) {
    rest_ = body;
    frames_.clear();
    groups_.clear();
    // Every frame but the last ends in a terminator, so there are at most body / 4 + 1 frames and
    // as many short groups: the buffer never moves while frames are cut.
    groups_.reserve(body.size() / 2 + 2);
}

const CaptureFrame* CaptureFrames::Frame(std::size_t index) {
    while (frames_.size() <= index) {
        if (!frames_.empty() && frames_.back().last) {
            return nullptr;
        }
        CaptureFrame frame;
        frame.firstGroup = groups_.size();
        // The first frame is cut even from an empty body: it is the empty frame, which no style
        // fits.
        const std::size_t terminator = rest_.find(kFrameTerminator);
        const std::size_t length = terminator == std::string_view::npos
                                       ? std::min<std::size_t>(3, rest_.size())
                                       : terminator + kFrameTerminator.size();
        frame.text = rest_.substr(0, length);
        ReadGroups(frame.text, groups_);
        frame.gapGroupAt = frame.text.find(kGapGroupStart);
        rest_.remove_prefix(frame.text.size());
        frame.groupCount = groups_.size() - frame.firstGroup;
        frame.hasGapGroup = frame.gapGroupAt != std::string_view::npos;
        frame.last = rest_.empty();
        frame.madeUpEnd = frame.last && frame.text.ends_with(kMadeUpEndOfSingleFrame);
        frames_.push_back(frame);
    }
    return &frames_[index];
}

const FrameTimes& CaptureFrames::Times(const CaptureFrame& frame) const {
    if (!frame.times) {
        frame.times = MeasureFrameTimes(frame.text, groups_.data() + frame.firstGroup,
                                        frame.groupCount, frame.gapGroupAt);
    }
    return *frame.times;
}

}  // namespace kv::encoder
