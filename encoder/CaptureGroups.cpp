#include "encoder/CaptureGroups.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#include "encoder/CaptureScan.h"
#include "encoder/FrameTiming.h"
#include "format/HexText.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kv::encoder {

namespace {

// "FEFE" and "EDED" as the 4 bytes they are in memory, read as one word. The windows below
// shift a word of 8 characters towards its first one, which is the low end only in
// little-endian byte order; elsewhere a frame is cut on the text.
constexpr bool kWordsInTextOrder = std::endian::native == std::endian::little;
constexpr std::uint32_t kGapWord =
    std::bit_cast<std::uint32_t>(std::array<char, 4>{'F', 'E', 'F', 'E'});
constexpr std::uint32_t kTerminatorWord =
    std::bit_cast<std::uint32_t>(std::array<char, 4>{'E', 'D', 'E', 'D'});

// The value of two characters as hexadecimal digits, indexed by their two bytes as they lie in
// memory; -1 when either is no hexadecimal digit. A group's value is two look-ups. Only the
// pairs of digits are written, so that working the table out at compile time stays within the
// steps a compiler allows for it.
constexpr std::array<std::int16_t, 65536> kPairValues = [] {
    std::array<std::int16_t, 65536> values{};
    values.fill(-1);
    constexpr std::string_view kDigits = "0123456789ABCDEFabcdef";
    for (const char high : kDigits) {
        for (const char low : kDigits) {
            const auto pair = std::bit_cast<std::uint16_t>(std::array<char, 2>{high, low});
            values[pair] = static_cast<std::int16_t>(format::HexDigitValue(high) * 16 +
                                                     format::HexDigitValue(low));
        }
    }
    return values;
}();

// The mark of the group of 4 characters whose bytes, in memory order, make up `word`.
// "FEFE" and "EDED" are upper case; their lower-case spellings are durations.
inline Group::Mark MarkOf(std::uint32_t word) {
    return word == kGapWord          ? Group::kGapStart
           : word == kTerminatorWord ? Group::kTerminator
                                     : Group::kNone;
}

// Reads the group of 4 characters whose bytes, in memory order, make up `word`, as a duration:
// its mark is left to the caller.
inline void ReadDuration(std::uint32_t word, Group& group) {
    std::memcpy(group.text.data(), &word, 4);
    group.length = 4;
    std::array<std::uint16_t, 2> pairs{};
    std::memcpy(pairs.data(), &word, 4);
    const auto high = static_cast<std::uint32_t>(kPairValues[pairs[0]]);
    const auto low = static_cast<std::uint32_t>(kPairValues[pairs[1]]);
    // A pair that is no number is -1, all ones: either makes the value negative, and the sign
    // spread over it makes it -1.
    const auto value = static_cast<std::int32_t>((high << 8) | low);
    group.value = value | (value >> 31);
    group.mark = Group::kNone;
}

inline void ReadWord(std::uint32_t word, Group& group) {
    ReadDuration(word, group);
    group.mark = MarkOf(word);
}

// The group of the 4 characters at `text`.
Group ReadWhole(const char* text) {
    std::uint32_t word = 0;
    std::memcpy(&word, text, 4);
    Group group;
    ReadWord(word, group);
    return group;
}

// Whether "FEFE" or "EDED" may start at one of the first 4 of the 8 characters of `window`:
// both have an upper-case "E" at two places two apart, which durations rarely do.
bool MayHoldMark(std::uint64_t window) {
    constexpr std::uint64_t kEs = 0x4545454545454545ULL;  // 'E' in every byte
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
    constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
    const std::uint64_t x = window ^ kEs;
    // The high bit of each byte that is not 'E', exactly (no carry crosses a byte).
    const std::uint64_t notE = (((x & kLow7) + kLow7) | x) & kHigh;
    const std::uint64_t isE = ~notE & kHigh;
    // An "E" at p and p + 2, p from 0 to 4 ("FEFE" starting at 3 has its first at 4).
    return (isE & (isE >> 16) & 0x8080808080ULL) != 0;
}

// Where `mark` starts among the first 4 of the 8 characters of `window`: 0 to 3, or 4 when it
// starts at none of them.
int MarkWithin(std::uint64_t window, std::uint32_t mark) {
    for (int k = 0; k < 4; ++k) {
        if (static_cast<std::uint32_t>(window >> (8 * k)) == mark) {
            return k;
        }
    }
    return 4;
}

#if defined(__SSE2__)
inline __m128i Load16(const char* text) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
}

// Stores 4 groups read as durations, 12 bytes each: the characters of `chars`, length 4 and no
// mark (the padding zero), and the values of `values`, with three stores of 16 bytes.
void StoreFourDurations(__m128i chars, __m128i values, Group* groups) {
    static_assert(sizeof(Group) == 12 && offsetof(Group, text) == 0 &&
                  offsetof(Group, length) == 4 && offsetof(Group, mark) == 5 &&
                  offsetof(Group, value) == 8 && Group::kNone == 0);
    const __m128 lengths = _mm_castsi128_ps(_mm_set1_epi32(4));
    const __m128 texts = _mm_castsi128_ps(chars);
    const __m128 read = _mm_castsi128_ps(values);
    // Two words from each of two interleavings, with the shuffles for floats, as the ones for
    // integers take one source: [text0 length value0 text1], [length value1 text2 length],
    // [value2 text3 length value3].
    const __m128 first = _mm_shuffle_ps(_mm_unpacklo_ps(texts, lengths),
                                        _mm_unpacklo_ps(read, texts), _MM_SHUFFLE(3, 0, 1, 0));
    const __m128 second = _mm_shuffle_ps(_mm_unpacklo_ps(lengths, read),
                                         _mm_unpackhi_ps(texts, lengths), _MM_SHUFFLE(1, 0, 3, 2));
    const __m128 third = _mm_shuffle_ps(_mm_unpackhi_ps(read, texts),
                                        _mm_unpackhi_ps(lengths, read), _MM_SHUFFLE(3, 2, 3, 0));
    auto* bytes = reinterpret_cast<__m128i*>(groups);
    _mm_storeu_si128(bytes, _mm_castps_si128(first));
    _mm_storeu_si128(bytes + 1, _mm_castps_si128(second));
    _mm_storeu_si128(bytes + 2, _mm_castps_si128(third));
}

// Reads the 4 groups of the 16 characters at `text` as durations at once, when neither mark can
// start at one of them; false, with nothing written, when one may. The 19 characters from
// `text` must be there. Most of a frame is durations, and reading 4 at a time makes cutting a
// capture a fraction of what reading group by group costs.
bool ReadFourDurations(const char* text, Group* groups, std::int32_t& values) {
    // Both marks have an upper-case "E" at two places two apart: at p and p + 2 for p from 0 to
    // 16 when a mark starts at one of the 16 places.
    const __m128i e = _mm_set1_epi8('E');
    const __m128i chars = Load16(text);
    const __m128i pairsFrom0 =
        _mm_and_si128(_mm_cmpeq_epi8(chars, e), _mm_cmpeq_epi8(Load16(text + 2), e));
    const __m128i pairsFrom1 =
        _mm_and_si128(_mm_cmpeq_epi8(Load16(text + 1), e), _mm_cmpeq_epi8(Load16(text + 3), e));
    if (_mm_movemask_epi8(_mm_or_si128(pairsFrom0, pairsFrom1)) != 0) {
        return false;
    }
    // Each character's digit value, in either letter case; unsigned "at most" is a minimum
    // that leaves the value as it is.
    const __m128i fromZero = _mm_sub_epi8(chars, _mm_set1_epi8('0'));
    const __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(fromZero, _mm_set1_epi8(9)), fromZero);
    const __m128i fromA =
        _mm_sub_epi8(_mm_or_si128(chars, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
    const __m128i isLetter = _mm_cmpeq_epi8(_mm_min_epu8(fromA, _mm_set1_epi8(5)), fromA);
    const __m128i nibbles =
        _mm_or_si128(_mm_and_si128(isDigit, fromZero),
                     _mm_and_si128(isLetter, _mm_add_epi8(fromA, _mm_set1_epi8(10))));
    // Two digits to a byte, the first the high one: in memory order the first is the low byte
    // of each 16-bit lane. Then two bytes to a group's value, the first the high one.
    const __m128i bytes =
        _mm_or_si128(_mm_and_si128(_mm_slli_epi16(nibbles, 4), _mm_set1_epi16(0xF0)),
                     _mm_srli_epi16(nibbles, 8));
    const __m128i words = _mm_madd_epi16(bytes, _mm_set1_epi32(0x00010100));
    // A group with a character that is no digit is -1, all ones.
    const __m128i allDigits = _mm_cmpeq_epi32(_mm_or_si128(isDigit, isLetter), _mm_set1_epi32(-1));
    const __m128i read = _mm_or_si128(words, _mm_andnot_si128(allDigits, _mm_set1_epi32(-1)));
    StoreFourDurations(chars, read, groups);
    // Some group is no number when a value's sign is set.
    values |= _mm_movemask_ps(_mm_castsi128_ps(read)) != 0 ? -1 : 0;
    return true;
}
#else
bool ReadFourDurations(const char*, Group*, std::int32_t&) {
    return false;
}
#endif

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
    Group group;
    format::WriteHexByte(group.text.data(), static_cast<std::uint8_t>(value >> 8));
    format::WriteHexByte(group.text.data() + 2, static_cast<std::uint8_t>(value & 0xFF));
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

std::size_t PlainDurationsAhead(const Group* groups, std::size_t count) {
    std::size_t plain = 0;
    while (plain < count && groups[plain].mark == Group::kNone && groups[plain].Readable()) {
        ++plain;
    }
    return plain;
}

void AppendGroups(const Group* first, const Group* last, std::string& out) {
    for (; first != last; ++first) {
        out.append(first->Text());
    }
}

void CaptureFrames::Reset(std::string_view body) {
    rest_ = body;
    frames_.clear();
    groupCount_ = 0;
    // Every frame but the last ends in a terminator, so there are at most body / 4 + 1 frames and
    // as many short groups. The buffer only grows, so a capture no longer than those before it
    // writes its groups over theirs.
    const std::size_t most = body.size() / 2 + 2;
    if (groups_.size() < most) {
        groups_.resize(most);
    }
}

std::int32_t CaptureFrames::ReadInto(std::string_view text) {
    std::int32_t values = 0;
    const std::size_t whole = text.size() / 4;
    for (std::size_t i = 0; i < whole; ++i) {
        std::uint32_t word = 0;
        std::memcpy(&word, text.data() + 4 * i, 4);
        ReadWord(word, groups_[groupCount_]);
        values |= groups_[groupCount_++].value;
    }
    if (whole * 4 < text.size()) {
        groups_[groupCount_] = Group::Read(text.substr(whole * 4));
        values |= groups_[groupCount_++].value;
    }
    return values;
}

const CaptureFrame* CaptureFrames::CutUpTo(std::size_t index) {
    while (frames_.size() <= index) {
        if (!frames_.empty() && frames_.back().last) {
            return nullptr;
        }
        CutFrame();
    }
    return &frames_[index];
}

void CaptureFrames::CutFrame() {
    CaptureFrame frame;
    frame.firstGroup = groupCount_;
    const char* text = rest_.data();
    const std::size_t size = rest_.size();
    std::size_t end = std::string_view::npos;  // where the frame's terminator ends
    std::size_t gapAt = std::string_view::npos;
    // One pass over the text a group at a time: each group is read, and the terminator and the
    // gap group's start are looked for at the 4 places that begin in it, wherever they lie.
    std::size_t at = 0;
    // All the values ORed: negative when some group is no number.
    std::int32_t values = 0;
    if constexpr (kWordsInTextOrder) {
        // Counted in a local: the group writes are character stores, which may alias a member.
        Group* group = groups_.data() + groupCount_;
        for (; at + 8 <= size; at += 4) {
            // Then group by group where a mark may be near, or the text runs out.
            if (at + 20 <= size && ReadFourDurations(text + at, group, values)) {
                group += 4;
                at += 12;
                continue;
            }
            std::uint64_t window = 0;
            std::memcpy(&window, text + at, 8);
            const auto word = static_cast<std::uint32_t>(window);
            ReadDuration(word, *group);
            values |= group->value;
            ++group;
            // A group without an "E" at two places two apart is neither mark.
            if (!MayHoldMark(window)) {
                continue;
            }
            group[-1].mark = MarkOf(word);
            if (gapAt == std::string_view::npos) {
                const int gap = MarkWithin(window, kGapWord);
                gapAt = gap < 4 ? at + static_cast<std::size_t>(gap) : gapAt;
            }
            if (const int terminator = MarkWithin(window, kTerminatorWord); terminator < 4) {
                end = at + static_cast<std::size_t>(terminator) + kFrameTerminator.size();
                at += 4;
                break;
            }
        }
        groupCount_ = static_cast<std::size_t>(group - groups_.data());
    }
    if (end == std::string_view::npos) {
        // The last few characters, or the whole text where words are not in text order.
        const std::size_t terminator = rest_.find(kFrameTerminator, at);
        if (terminator != std::string_view::npos) {
            end = terminator + kFrameTerminator.size();
        } else {
            // The first frame is cut even from an empty body: it is the empty frame, which no
            // style fits.
            end = std::min<std::size_t>(3, size);
            groupCount_ = frame.firstGroup;
            at = 0;
            values = 0;
            gapAt = std::string_view::npos;
        }
    }
    frame.text = rest_.substr(0, end);
    values |= ReadInto(frame.text.substr(at));
    // A gap group start that runs past the terminator's end is no part of the frame; one that
    // starts behind the places looked at is found in the text.
    if (gapAt != std::string_view::npos && gapAt + kGapGroupStart.size() > end) {
        gapAt = std::string_view::npos;
    } else if (gapAt == std::string_view::npos) {
        gapAt = frame.text.find(kGapGroupStart, at);
    }
    frame.gapGroupAt = gapAt;
    rest_.remove_prefix(frame.text.size());
    frame.groupCount = groupCount_ - frame.firstGroup;
    frame.hasGapGroup = frame.gapGroupAt != std::string_view::npos;
    // The first "FEFE" of the text is the first gap group's start when it lies on a group's
    // start; no terminator can come before it, as the frame ends at the first.
    if (values >= 0 && frame.hasGapGroup && frame.gapGroupAt % 4 == 0) {
        frame.leading = LeadingDurations{frame.gapGroupAt / 4, true};
    }
    frame.last = rest_.empty();
    frame.madeUpEnd = frame.last && frame.text.ends_with(kMadeUpEndOfSingleFrame);
    frames_.push_back(frame);
}

const FrameTimes& CaptureFrames::Times(const CaptureFrame& frame) const {
    if (!frame.times) {
        frame.times = MeasureFrameTimes(frame.text, groups_.data() + frame.firstGroup,
                                        frame.groupCount, frame.gapGroupAt);
    }
    return *frame.times;
}

const LeadingDurations& CaptureFrames::Leading(const CaptureFrame& frame) const {
    // Worked out here only for a frame that holds a group that is no number, or whose first gap
    // group does not start on a group's start.
    if (!frame.leading) {
        const Group* groups = groups_.data() + frame.firstGroup;
        const std::size_t count = PlainDurationsAhead(groups, frame.groupCount);
        const bool gapFollows = count < frame.groupCount && groups[count].mark == Group::kGapStart;
        frame.leading = LeadingDurations{count, gapFollows};
    }
    return *frame.leading;
}

}  // namespace kv::encoder
