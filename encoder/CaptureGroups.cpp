#include "encoder/CaptureGroups.h"

#include <algorithm>

#include "encoder/CaptureScan.h"
#include "encoder/FrameTiming.h"
#include "format/HexText.h"

namespace kv::encoder {

namespace {

constexpr std::array<std::int8_t, 256> kDigitValues = [] {
    std::array<std::int8_t, 256> values{};
    for (int c = 0; c < 256; ++c) {
        values[static_cast<std::size_t>(c)] =
            static_cast<std::int8_t>(format::HexDigitValue(static_cast<char>(c)));
    }
    return values;
}();

// 4 characters as one word, the first in the low byte, so that a word shifted right by 8 bits
// starts one character later.
constexpr std::uint32_t WordOf(const char* text) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[3])) << 24;
}
constexpr std::uint32_t kTerminatorWord = WordOf(kFrameTerminator.data());
constexpr std::uint32_t kGapStartWord = WordOf(kGapGroupStart.data());

// Reads the 4 characters `word` (see WordOf) into `group`, which holds no characters yet.
void ReadWord(std::uint32_t word, Group& group) {
    group.length = 4;
    for (std::size_t i = 0; i < 4; ++i) {
        group.text[i] = static_cast<char>(word >> (8 * i));
    }
    const int d0 = kDigitValues[word & 0xFF];
    const int d1 = kDigitValues[(word >> 8) & 0xFF];
    const int d2 = kDigitValues[(word >> 16) & 0xFF];
    const int d3 = kDigitValues[word >> 24];
    if ((d0 | d1 | d2 | d3) < 0) {
        return;
    }
    group.value = (d0 << 12) | (d1 << 8) | (d2 << 4) | d3;
    // "FEFE" and "EDED" are upper case; their lower-case spellings are durations.
    if (word == kGapStartWord) {
        group.mark = Group::kGapStart;
    } else if (word == kTerminatorWord) {
        group.mark = Group::kTerminator;
    }
}

void ReadWhole(const char* text, Group& group) {
    ReadWord(WordOf(text), group);
}

// Whether a group ending in this character can begin an "EDED" or "FEFE" that runs into the next
// group: only "D", "E" and "F" can.
bool MayStraddle(std::uint32_t word) {
    return (word >> 24) - std::uint32_t{'D'} < 3U;
}

}  // namespace

Group Group::Read(std::string_view text) {
    Group group;
    if (text.size() < 4) {
        group.length = static_cast<std::uint8_t>(text.size());
        std::copy(text.begin(), text.end(), group.text.begin());
        return group;
    }
    ReadWhole(text.data(), group);
    return group;
}

Group Group::OfValue(std::uint16_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const std::array<char, 4> text = {kDigits[(value >> 12) & 0xF], kDigits[(value >> 8) & 0xF],
                                      kDigits[(value >> 4) & 0xF], kDigits[value & 0xF]};
    return Read(std::string_view(text.data(), text.size()));
}

void ReadGroups(std::string_view text, std::vector<Group>& groups) {
    const std::size_t whole = text.size() / 4;
    const std::size_t first = groups.size();
    groups.resize(first + (text.size() + 3) / 4);
    Group* group = groups.data() + first;
    for (std::size_t i = 0; i < whole; ++i) {
        ReadWhole(text.data() + 4 * i, group[i]);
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
        if (!CutWholeGroups(frame)) {
            const std::size_t terminator = rest_.find(kFrameTerminator);
            const std::size_t length = terminator == std::string_view::npos
                                           ? std::min<std::size_t>(3, rest_.size())
                                           : terminator + kFrameTerminator.size();
            frame.text = rest_.substr(0, length);
            ReadGroups(frame.text, groups_);
            frame.gapGroupAt = frame.text.find(kGapGroupStart);
        }
        rest_.remove_prefix(frame.text.size());
        frame.groupCount = groups_.size() - frame.firstGroup;
        frame.hasGapGroup = frame.gapGroupAt != std::string_view::npos;
        frame.last = rest_.empty();
        frame.madeUpEnd = frame.last && frame.text.ends_with(kMadeUpEndOfSingleFrame);
        frames_.push_back(frame);
    }
    return &frames_[index];
}

bool CaptureFrames::CutWholeGroups(CaptureFrame& frame) {
    // The frame is read 4 characters at a time from its start. It is cut here when its first
    // "EDED" is one of these groups; one that straddles two groups, or a text that runs out
    // first, leaves the frame to the character-wise cut.
    const char* text = rest_.data();
    const std::size_t whole = rest_.size() / 4;
    std::uint32_t previous = 0;
    std::size_t gapAt = std::string_view::npos;
    for (std::size_t g = 0; g < whole; ++g) {
        const std::uint32_t word = WordOf(text + 4 * g);
        if (g > 0 && MayStraddle(previous)) {
            const std::uint64_t pair = previous | (std::uint64_t{word} << 32);
            for (int shift = 8; shift < 32; shift += 8) {
                const auto straddling = static_cast<std::uint32_t>(pair >> shift);
                if (straddling == kTerminatorWord) {
                    groups_.resize(frame.firstGroup);
                    return false;
                }
                if (straddling == kGapStartWord && gapAt == std::string_view::npos) {
                    gapAt = 4 * g - 4 + static_cast<std::size_t>(shift / 8);
                }
            }
        }
        if (word == kGapStartWord && gapAt == std::string_view::npos) {
            gapAt = 4 * g;
        }
        ReadWord(word, groups_.emplace_back());
        if (word == kTerminatorWord) {
            frame.text = rest_.substr(0, 4 * g + 4);
            frame.gapGroupAt = gapAt;
            return true;
        }
        previous = word;
    }
    groups_.resize(frame.firstGroup);
    return false;
}

const FrameTimes& CaptureFrames::Times(const CaptureFrame& frame) const {
    if (!frame.times) {
        frame.times = MeasureFrameTimes(frame.text, groups_.data() + frame.firstGroup,
                                        frame.groupCount, frame.gapGroupAt);
    }
    return *frame.times;
}

}  // namespace kv::encoder
