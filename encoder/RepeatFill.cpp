#include "encoder/RepeatFill.h"

#include <algorithm>
#include <vector>

#include "codestyle/TimingValue.h"
#include "encoder/HexGroup.h"
#include "encoder/PatternLetters.h"

namespace kv::encoder {
namespace {

using codestyle::TimingValue;

constexpr std::size_t kTokenLength = 4;
constexpr std::size_t kMarkerLength = 5;

// The symbol counts of a layout's data items, in order; the durations carry no data.
std::vector<int> FieldsOf(const codestyle::FrameLayout& layout, const FieldTables& fields) {
    std::vector<int> counts;
    for (std::size_t i = 0; i < layout.count && i < layout.values.size(); ++i) {
        const TimingValue value = layout.values[i];
        const auto m = static_cast<std::int64_t>(codestyle::TimingMagnitude(value));
        if (codestyle::IsDurationKind(value)) {
            continue;
        }
        if (codestyle::IsSymbolGroupKind(value)) {
            counts.push_back(static_cast<int>(m / codestyle::kSymbolGroupCountModulus));
        } else if (codestyle::IsPlaceholderKind(value)) {
            counts.push_back(-1);  // never filled: a placeholder is the remote's own
        } else {
            const auto& table = codestyle::IsFirstTableKind(value) ? fields.first : fields.second;
            counts.push_back(table[static_cast<std::size_t>((m / 16) % 4)]);
        }
    }
    return counts;
}

struct MergedFrames {
    std::size_t frames = 0;  // frames the text holds, the last perhaps without marker
    bool lastHasMarker = true;
    char marker = 't';  // the letter of the first marker
};

// The symbols of the first frame of a merged text.
std::string FirstFrameLetters(std::string_view merged) {
    std::string letters;
    for (std::size_t i = 0; i < merged.size();) {
        const char c = merged[i];
        if (IsSymbolLetter(c)) {
            letters.push_back(c);
            ++i;
        } else if (IsTimingMarker(c)) {
            break;
        } else {
            i += kTokenLength;
        }
    }
    return letters;
}

MergedFrames ReadMerged(std::string_view merged) {
    MergedFrames read;
    bool markerSeen = false;
    bool frameOpen = false;
    for (std::size_t i = 0; i < merged.size();) {
        const char c = merged[i];
        if (IsSymbolLetter(c)) {
            frameOpen = true;
            ++i;
        } else if (IsTimingMarker(c)) {
            if (!markerSeen) {
                read.marker = c;
                markerSeen = true;
            }
            ++read.frames;
            frameOpen = false;
            i += kMarkerLength;
        } else {
            frameOpen = true;
            i += kTokenLength;
        }
    }
    if (frameOpen) {
        ++read.frames;
        read.lastHasMarker = false;
    }
    return read;
}

}  // namespace

void FillRepeatInPlace(const codestyle::CodeStyleNode& style, std::string& merged,
                       const FieldTables& fields) {
    if (!codestyle::StyleWithinLimits(style) || style.layoutCount == 0 || merged.empty()) {
        return;
    }
    const MergedFrames read = ReadMerged(merged);
    const std::size_t length = style.sequenceLength;
    if (read.frames >= length) {
        return;
    }
    const std::string firstLetters = FirstFrameLetters(merged);
    const std::vector<int> firstFields = FieldsOf(style.layouts[0], fields);
    int written = -1;
    for (std::size_t i = 0; i < read.frames; ++i) {
        written =
            std::max<int>(written, static_cast<int>(codestyle::TimingMagnitude(style.sequence[i]) >>
                                                    codestyle::kElementLayoutShift));
    }
    const auto marker = [&] { return std::string(1, read.marker) + "0000"; };
    std::string filled = merged;
    if (!read.lastHasMarker) {
        filled += marker();
    }
    bool changed = false;
    for (std::size_t i = read.frames; i < length; ++i) {
        const auto layout = static_cast<int>(codestyle::TimingMagnitude(style.sequence[i]) >>
                                             codestyle::kElementLayoutShift);
        if (layout <= written) {
            filled += marker();  // a layout already written: the encoder passes its frame over
            continue;
        }
        // A layout that a repeated element sends, whichever element sends it here: JVC's first
        // repeat, timed from the leader frame, is an element of its own before the repeated one.
        bool repeated = false;
        for (std::size_t k = length - std::min<std::size_t>(style.repeatCount, length); k < length;
             ++k) {
            repeated = repeated || static_cast<int>(codestyle::TimingMagnitude(style.sequence[k]) >>
                                                    codestyle::kElementLayoutShift) == layout;
        }
        if (!repeated || layout >= style.layoutCount ||
            FieldsOf(style.layouts[static_cast<std::size_t>(layout)], fields) != firstFields) {
            break;
        }
        std::size_t letter = 0;
        const codestyle::FrameLayout& values = style.layouts[static_cast<std::size_t>(layout)];
        for (std::size_t v = 0; v < values.count; ++v) {
            const TimingValue value = values.values[v];
            if (codestyle::IsDurationKind(value)) {
                AppendHex4(filled,
                           static_cast<std::uint64_t>(
                               std::llabs(codestyle::TimingToDuration(value, style)) / 100));
                continue;
            }
            const std::vector<int> counts = FieldsOf({1, {value}}, fields);
            const auto take = static_cast<std::size_t>(std::max(0, counts.front()));
            filled += firstLetters.substr(std::min(letter, firstLetters.size()), take);
            letter += take;
        }
        filled += marker();
        written = layout;
        changed = true;
    }
    if (changed) {
        merged = std::move(filled);
    }
}

std::string FillRepeatFromFirstFrame(const codestyle::CodeStyleNode& style, std::string merged,
                                     const FieldTables& fields) {
    FillRepeatInPlace(style, merged, fields);
    return merged;
}

}  // namespace kv::encoder
