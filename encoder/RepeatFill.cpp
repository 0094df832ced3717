#include "encoder/RepeatFill.h"

#include <algorithm>
#include <vector>

#include "codestyle/TimingValue.h"
#include "encoder/HexGroup.h"
#include "encoder/PatternLetters.h"

namespace kv::encoder {
namespace {

using codestyle::TimingValue;

// The symbol count of a data item (a value that is no duration).
int FieldOf(TimingValue value, const FieldTables& fields) {
    const auto m = static_cast<std::int64_t>(codestyle::TimingMagnitude(value));
    if (codestyle::IsSymbolGroupKind(value)) {
        return static_cast<int>(m / codestyle::kSymbolGroupCountModulus);
    }
    if (codestyle::IsPlaceholderKind(value)) {
        return -1;  // never filled: a placeholder is the remote's own
    }
    const auto& table = codestyle::IsFirstTableKind(value) ? fields.first : fields.second;
    return table[static_cast<std::size_t>((m / 16) % 4)];
}

// The symbol counts of a layout's data items, in order; the durations carry no data.
std::vector<int> FieldsOf(const codestyle::FrameLayout& layout, const FieldTables& fields) {
    std::vector<int> counts;
    counts.reserve(std::min<std::size_t>(layout.count, layout.values.size()));
    for (std::size_t i = 0; i < layout.count && i < layout.values.size(); ++i) {
        const TimingValue value = layout.values[i];
        if (!codestyle::IsDurationKind(value)) {
            counts.push_back(FieldOf(value, fields));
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
            i += kDurationTokenLength;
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
            i += kTimingMarkerLength;
        } else {
            frameOpen = true;
            i += kDurationTokenLength;
        }
    }
    if (frameOpen) {
        ++read.frames;
        read.lastHasMarker = false;
    }
    return read;
}

bool Fillable(const RepeatFillPlan& plan, int layout) {
    return static_cast<std::size_t>(layout) < plan.fills.size() &&
           plan.fills[static_cast<std::size_t>(layout)].possible;
}

// Where the filling of a text of `frames` frames starts: the first element past them whose
// layout is not written yet (`element`, the sequence's length when none is or its layout cannot
// be filled), and the highest layout the frames wrote.
struct FillStart {
    std::size_t element = 0;
    int written = -1;
};

FillStart FillStartAfter(const RepeatFillPlan& plan, std::size_t frames) {
    const std::size_t length = plan.elementLayouts.size();
    FillStart start;
    for (std::size_t i = 0; i < frames && i < length; ++i) {
        start.written = std::max(start.written, plan.elementLayouts[i]);
    }
    // Only a layout not written yet can be filled, and the first such element that cannot be
    // ends the filling: when that is the first one, the text stays as it is.
    start.element = frames;
    while (start.element < length && plan.elementLayouts[start.element] <= start.written) {
        ++start.element;
    }
    if (start.element < length && !Fillable(plan, plan.elementLayouts[start.element])) {
        start.element = length;
    }
    return start;
}

}  // namespace

RepeatFillPlan PlanRepeatFill(const codestyle::CodeStyleNode& style, const FieldTables& fields) {
    RepeatFillPlan plan;
    if (!codestyle::StyleWithinLimits(style) || style.layoutCount == 0) {
        return plan;
    }
    plan.applies = true;
    // Every list is sized once for what it takes: a fill is planned for every style compiled.
    const std::size_t length = style.sequenceLength;
    plan.elementLayouts.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        plan.elementLayouts.push_back(static_cast<int>(
            codestyle::TimingMagnitude(style.sequence[i]) >> codestyle::kElementLayoutShift));
    }
    const std::vector<int> firstFields = FieldsOf(style.layouts[0], fields);
    plan.fills.resize(style.layoutCount);
    for (std::size_t layout = 0; layout < style.layoutCount; ++layout) {
        // A layout that a repeated element sends, whichever element sends it here: JVC's first
        // repeat, timed from the leader frame, is an element of its own before the repeated one.
        bool repeated = false;
        for (std::size_t k = length - std::min<std::size_t>(style.repeatCount, length); k < length;
             ++k) {
            repeated = repeated || plan.elementLayouts[k] == static_cast<int>(layout);
        }
        const codestyle::FrameLayout& values = style.layouts[layout];
        if (!repeated || FieldsOf(values, fields) != firstFields) {
            continue;
        }
        RepeatFillPlan::Fill& fill = plan.fills[layout];
        fill.possible = true;
        fill.pieces.reserve(values.count);
        for (std::size_t v = 0; v < values.count; ++v) {
            const TimingValue value = values.values[v];
            if (codestyle::IsDurationKind(value)) {
                std::string text;
                AppendHex4(text, static_cast<std::uint64_t>(
                                     std::llabs(codestyle::TimingToDuration(value, style)) / 100));
                fill.pieces.push_back({std::move(text), 0});
                continue;
            }
            fill.pieces.push_back(
                {{}, static_cast<std::size_t>(std::max(0, FieldOf(value, fields)))});
        }
    }
    // Most styles fill after no number of frames a text can hold (at least one: an empty text is
    // left alone), as their repeats send the first layout again or carry none of its data: their
    // captures' texts are not read at all.
    bool fillsAfterSomeFrames = false;
    for (std::size_t frames = 1; frames < length; ++frames) {
        fillsAfterSomeFrames =
            fillsAfterSomeFrames || FillStartAfter(plan, frames).element < length;
    }
    plan.applies = fillsAfterSomeFrames;
    return plan;
}

void FillRepeatInPlace(const RepeatFillPlan& plan, std::string& merged) {
    if (!plan.applies || merged.empty()) {
        return;
    }
    const MergedFrames read = ReadMerged(merged);
    const std::size_t length = plan.elementLayouts.size();
    if (read.frames >= length) {
        return;
    }
    const FillStart start = FillStartAfter(plan, read.frames);
    if (start.element == length) {
        return;
    }
    int written = start.written;
    const std::string firstLetters = FirstFrameLetters(merged);
    const std::string marker = std::string(1, read.marker) + "0000";
    std::string filled = merged;
    if (!read.lastHasMarker) {
        filled += marker;
    }
    for (std::size_t i = read.frames; i < length; ++i) {
        const int layout = plan.elementLayouts[i];
        if (layout <= written) {
            filled += marker;  // a layout already written: the encoder passes its frame over
            continue;
        }
        if (!Fillable(plan, layout)) {
            break;
        }
        std::size_t letter = 0;
        for (const RepeatFillPlan::Piece& piece :
             plan.fills[static_cast<std::size_t>(layout)].pieces) {
            if (!piece.duration.empty()) {
                filled += piece.duration;
                continue;
            }
            filled += std::string_view(firstLetters)
                          .substr(std::min(letter, firstLetters.size()), piece.letters);
            letter += piece.letters;
        }
        filled += marker;
        written = layout;
    }
    merged = std::move(filled);
}

void FillRepeatInPlace(const codestyle::CodeStyleNode& style, std::string& merged,
                       const FieldTables& fields) {
    FillRepeatInPlace(PlanRepeatFill(style, fields), merged);
}

std::string FillRepeatFromFirstFrame(const codestyle::CodeStyleNode& style, std::string merged,
                                     const FieldTables& fields) {
    FillRepeatInPlace(style, merged, fields);
    return merged;
}

}  // namespace kv::encoder
