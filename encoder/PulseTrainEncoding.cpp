#include "encoder/PulseTrainEncoding.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "codestyle/Rounding.h"
#include "codestyle/TimingValue.h"
#include "encoder/FramePattern.h"
#include "encoder/HexGroup.h"
#include "encoder/PatternLetters.h"
#include "format/HexText.h"
#include "format/ItemCode.h"

namespace kv::encoder {

namespace {

using codestyle::CodeStyleNode;
using codestyle::TimingValue;
using format::AppendHexByte;

using namespace format::itemcode;

constexpr int kMaxByte = 255;

// Group bytes as numbers, before they are checked to fit the item.
struct GroupItem {
    int countByte = 0;
    int value = 0;
};

GroupItem FourLevelGroup(std::string_view letters) {
    int value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const int symbol = i < letters.size() ? SymbolLetterIndex(letters[i]) : 0;
        value = value * 4 + (symbol < 4 ? symbol : 0);
    }
    return {kFourLevelGroupBase + static_cast<int>(letters.size()), value};
}

// The value of a group whose first eight letters are all "u" or "v", as most two-level groups
// are, read in one 64-bit word instead of letter by letter. `readable` is the text from the
// group's first letter on, the group's letters and what follows them: a shorter group is read
// from it too, with the bytes past its letters taken as "u", which weighs nothing as a missing
// letter does. -1 for other groups, where fewer than eight bytes are readable, and where the
// first letter does not land in the word's lowest byte (a number, not an optional, which the
// compiler kept in memory on every group).
int PlainTwoLevelValue(std::string_view letters, std::string_view readable) {
    if constexpr (std::endian::native != std::endian::little) {
        return -1;
    } else {
        constexpr std::uint64_t kEveryByte = 0x0101010101010101;
        constexpr std::uint64_t kAllU = 0x75 * kEveryByte;
        if (readable.size() < 8) {
            return -1;
        }
        std::uint64_t word = 0;
        std::memcpy(&word, readable.data(), 8);
        if (letters.size() < 8) {
            const std::uint64_t own = (std::uint64_t{1} << (8 * letters.size())) - 1;
            word = (word & own) | (kAllU & ~own);
        }
        // "u" (0x75) turns into 0 and "v" (0x76) into 3: any other byte has a bit above the
        // lowest two set, or its lowest two bits differ.
        const std::uint64_t bits = word ^ kAllU;
        if ((bits & ~(3 * kEveryByte)) != 0 || ((bits ^ (bits >> 1)) & kEveryByte) != 0) {
            return -1;
        }
        // Byte i's lowest bit moves to bit 63 - i, and no two products overlap: the top byte is
        // the value, the first letter its most significant bit.
        return static_cast<int>(((bits & kEveryByte) * 0x8040201008040201) >> 56);
    }
}

// `readable` as above. Inline: it runs for every group of every record written, and its call
// cost about as much as its reading of the letters.
inline GroupItem TwoLevelGroup(std::string_view letters, std::string_view readable) {
    if (const int value = PlainTwoLevelValue(letters, readable); value >= 0) {
        return {kTwoLevelGroupBase + static_cast<int>(letters.size()), value};
    }
    int value = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        // Letters past the value's eight bits, and missing ones, weigh nothing.
        value = value * 2 + (i < letters.size() ? SymbolLetterIndex(letters[i]) : 0);
    }
    return {kTwoLevelGroupBase + static_cast<int>(letters.size()), value};
}

// The item code keeps group counts of up to 16 in its count byte and one byte of value.
bool GroupFits(const GroupItem& item, std::size_t letters) {
    return letters <= kMaxGroupSymbols && item.value <= kMaxByte;
}

std::string GroupText(const GroupItem& item, std::size_t letters) {
    if (!GroupFits(item, letters)) {
        return {};
    }
    std::string text;
    AppendHexByte(text, item.countByte);
    AppendHexByte(text, item.value);
    return text;
}

// What differs between the two encodings.
struct Levels {
    bool fourLevel;

    // `readable`: the text from the group's first letter on, at least its letters.
    GroupItem Group(std::string_view letters, std::string_view readable) const {
        return fourLevel ? FourLevelGroup(letters) : TwoLevelGroup(letters, readable);
    }

    // The letter a fixed group's digit stands for; none for a digit the encoding cannot send.
    std::optional<char> FixedLetter(std::int64_t digit) const {
        const std::int64_t symbols = fourLevel ? 4 : 2;
        if (digit < 0 || digit >= symbols) {
            return std::nullopt;
        }
        return SymbolLetter(static_cast<int>(digit));
    }
};

// The merged text still to be consumed, front first.
class MergedCursor {
  public:
    explicit MergedCursor(std::string_view text) : rest_(text) {}

    std::string_view Take(std::size_t count) {
        const std::string_view taken = Front(rest_, count);
        Pass(count);
        return taken;
    }

    void Pass(std::size_t count) {
        within_ = within_ && count <= rest_.size();
        rest_ = DropFront(rest_, count);
    }

    std::string_view Rest() const { return rest_; }

    // Moves past the timing marker that ends the current frame and its 4 digits; without one,
    // past the next 4 characters. The nearest marker of either letter ends the frame: looking
    // for an "h" first would, in a style that mixes gap and period elements, jump over whole
    // frames and build the next layout's list from a later frame's text.
    void SkipFrameMarker() {
        const std::size_t marker = rest_.find_first_of("ht");
        if (marker == std::string_view::npos) {
            within_ = false;
            rest_ = DropFront(rest_, 4);
            return;
        }
        Pass(marker + 1 + 4);
    }

    // Whether every move so far stayed within the text: then the same moves over any text that
    // begins with it read the same characters. A marker not found counts as a move past the end,
    // as text behind it may hold one.
    bool StayedWithin() const { return within_; }

  private:
    std::string_view rest_;
    bool within_ = true;
};

using Step = SecondPartPlan::Step;

// Works out a style's second part from the style alone: every byte but the symbol groups', and
// the walk over the merged text that gives those.
class SecondPartPlanner {
  public:
    // Sized once: a part that fits holds at most 255 bytes, and each frame marker and layout
    // value is at most one step. A part is planned for every style the encoder compiles.
    SecondPartPlanner(const CodeStyleNode& style, const EncoderState& state, Levels levels)
        : style_(style), state_(state), levels_(levels) {
        lists_.reserve(kMaxByte + 1);
        offsets_.reserve(CodeStyleNode::kMaxLayouts + 1);
        std::size_t steps = style.sequenceLength;
        const std::size_t layouts = std::min<std::size_t>(style.layoutCount, style.layouts.size());
        for (std::size_t l = 0; l < layouts; ++l) {
            steps += style.layouts[l].count;
        }
        plan_.steps.reserve(steps);
    }

    // Plans the list of `layout`, which consumes its frame from the merged text.
    bool PlanFrameList(std::size_t layout) {
        const codestyle::FrameLayout& values = style_.layouts[layout];
        const std::size_t countAt = OpenList();
        int count = values.count;
        for (std::size_t i = 0; i < values.count; ++i) {
            if (!PlanFrameItem(values.values[i], count)) {
                return false;
            }
        }
        return CloseList(countAt, count);
    }

    // Plans the fixed last layout, written from the style alone.
    bool PlanFixedList(std::size_t layout) {
        const codestyle::FrameLayout& values = style_.layouts[layout];
        const std::size_t countAt = OpenList();
        for (std::size_t i = 0; i < values.count; ++i) {
            if (!PlanFixedItem(values.values[i])) {
                return false;
            }
        }
        return CloseList(countAt, values.count);
    }

    void SkipFrameMarker() {
        plan_.steps.push_back({Step::kSkipMarker, passed_, 0, 0});
        passed_ = 0;
    }

    SecondPartPlan Finish() {
        if (offsets_.size() + lists_.size() > kMaxByte) {
            return {};
        }
        // The markers behind the last group only move over text no group reads.
        while (!plan_.steps.empty() && plan_.steps.back().kind != Step::kGroup) {
            plan_.steps.pop_back();
        }
        plan_.fits = true;
        plan_.fourLevel = levels_.fourLevel;
        // In front of the lists, in the room they were given: at most 255 bytes in all.
        lists_.insert(lists_.begin(), offsets_.begin(), offsets_.end());
        plan_.bytes = std::move(lists_);
        // The lists were planned before the offsets in front of them were counted.
        for (Step& step : plan_.steps) {
            if (step.kind == Step::kGroup) {
                step.at += static_cast<std::uint32_t>(offsets_.size());
            }
        }
        return std::move(plan_);
    }

  private:
    bool PlanFrameItem(TimingValue value, int& count) {
        const std::int64_t y = codestyle::TimingToDuration(value, style_);
        if (codestyle::IsSymbolGroupKind(value)) {
            PlanGroup(GroupLetters(y));
            return true;
        }
        if (codestyle::IsPlaceholderKind(value)) {
            Skip(static_cast<std::size_t>(PlaceholderLetterCount(style_.placeholderWidth)));
            AppendPlaceholder();
            return true;
        }
        if (codestyle::IsDurationKind(value)) {
            Skip(4);
            std::int64_t k = StepCount(y) - 1;
            if (k < 0) {
                return false;
            }
            for (; k >= kStepsPerDurationByte; k -= kStepsPerDurationByte) {
                AppendByte(y > 0 ? kMarkExtension : kSpaceExtension);
                ++count;
            }
            AppendByte(static_cast<int>((y > 0 ? kMarkBase : kSpaceBase) + k));
            return true;
        }
        const int slot = FieldSlot(y);
        if (slot < 0) {
            return false;
        }
        const FieldTables& tables = state_.fieldTables;
        const int width = codestyle::IsFirstTableKind(value)
                              ? tables.first[static_cast<std::size_t>(slot)]
                              : tables.second[static_cast<std::size_t>(slot)];
        PlanGroup(static_cast<std::size_t>(width));
        return true;
    }

    bool PlanFixedItem(TimingValue value) {
        const std::int64_t y = codestyle::TimingToDuration(value, style_);
        if (codestyle::IsSymbolGroupKind(value)) {
            const std::string letters = FixedLetters(y);
            const GroupItem group = levels_.Group(letters, letters);
            if (!GroupFits(group, letters.size())) {
                return false;
            }
            AppendByte(group.countByte);
            AppendByte(group.value);
            return true;
        }
        if (codestyle::IsPlaceholderKind(value)) {
            AppendPlaceholder();
            return true;
        }
        if (codestyle::IsDurationKind(value)) {
            // The fixed layout carries no extension bytes: one byte must hold the duration.
            const std::int64_t k = StepCount(y) - 1;
            if (k < 0 || k >= kStepsPerDurationByte) {
                return false;
            }
            AppendByte(static_cast<int>((y > 0 ? kMarkBase : kSpaceBase) + k));
        }
        return true;
    }

    static std::size_t GroupLetters(std::int64_t y) {
        return static_cast<std::size_t>(y / codestyle::kSymbolGroupCountModulus);
    }

    // The fixed symbols of a group, one hexadecimal digit each, most significant first.
    std::string FixedLetters(std::int64_t y) const {
        std::int64_t n = y / codestyle::kSymbolGroupCountModulus;
        std::int64_t digits = y % codestyle::kSymbolGroupCountModulus;
        std::string letters;
        for (; n > 0; --n) {
            // Only four digits fit the 16 bits; positions above them read as 0.
            const std::int64_t weight = n <= 4 ? std::int64_t{1} << (4 * (n - 1)) : 0;
            const std::int64_t digit = weight == 0 ? 0 : digits / weight;
            if (weight != 0) {
                digits %= weight;
            }
            if (const std::optional<char> letter = levels_.FixedLetter(digit)) {
                letters.push_back(*letter);
            }
        }
        return letters;
    }

    void AppendPlaceholder() {
        if (style_.placeholderWidth != 1) {
            return;
        }
        if (!levels_.fourLevel) {
            AppendByte(kTwoLevelPlaceholder);
            return;
        }
        const int p1 = style_.placeholderParam1;
        const int p2 = style_.placeholderParam2;
        AppendByte(kFourLevelPlaceholder);
        AppendByte((p1 / 2) * 128 + (p1 % 2) * 64 + (p2 / 2) * 32 + (p2 % 2) * 16);
    }

    // Steps of markMultiplier x unitTicks ticks, 6 ticks to the microsecond.
    std::int64_t StepCount(std::int64_t duration) const {
        const std::int64_t microseconds = codestyle::AbsoluteValue(duration) / 100;
        const double step = static_cast<double>(state_.unitTicks) * state_.markMultiplier;
        return codestyle::RoundToInteger(static_cast<double>(microseconds) * 6.0 / step);
    }

    void AppendByte(int byte) { lists_.push_back(static_cast<std::uint8_t>(byte & kMaxByte)); }
    // A symbol group's two bytes, taken from `letters` of the merged text; the list's count
    // byte stands in front of its items.
    void PlanGroup(std::size_t letters) {
        const std::size_t at = lists_.size();
        plan_.steps.push_back({Step::kGroup, passed_, letters, static_cast<std::uint32_t>(at)});
        passed_ = 0;
        lists_.push_back(0);
        lists_.push_back(0);
    }
    // Characters passed over are taken with the next step, one move instead of a step each.
    void Skip(std::size_t letters) { passed_ += letters; }

    // A list's items are written behind its count byte, which is known once they are.
    std::size_t OpenList() {
        lists_.push_back(0);
        return lists_.size() - 1;
    }
    bool CloseList(std::size_t countAt, int count) {
        const auto offset = static_cast<int>(style_.layoutCount + countAt);
        if (offset > kMaxByte || count > kMaxByte) {
            return false;
        }
        offsets_.push_back(static_cast<std::uint8_t>(offset));
        lists_[countAt] = static_cast<std::uint8_t>(count);
        return true;
    }

    const CodeStyleNode& style_;
    const EncoderState& state_;
    Levels levels_;
    std::vector<std::uint8_t> offsets_;
    std::vector<std::uint8_t> lists_;
    std::size_t passed_ = 0;  // characters passed over since the last step
    SecondPartPlan plan_;
};

}  // namespace

SecondPartPlan PlanSecondPart(const CodeStyleNode& style, const EncoderState& state,
                              bool fourLevel) {
    if (!codestyle::StyleWithinLimits(style) || state.unitTicks < 1 || state.unitTicks > 256 ||
        state.markMultiplier < 1) {
        return {};
    }
    // The record names the layouts of the sequence and the tail by number; a damaged library
    // file can name one the style lacks, and the remote could not find its frame.
    const auto namesMissingLayout = [&style](codestyle::TimingValue element) {
        return codestyle::TimingToDuration(element, style) / codestyle::kElementAmountModulus >=
               style.layoutCount;
    };
    if (std::any_of(style.sequence.begin(), style.sequence.begin() + style.sequenceLength,
                    namesMissingLayout) ||
        std::any_of(style.tail.begin(), style.tail.begin() + style.tailCount, namesMissingLayout)) {
        return {};
    }
    SecondPartPlanner planner(style, state, Levels{fourLevel});
    // Two-level frames are only written for styles of exactly two symbols.
    const bool writeFrames = fourLevel || style.symbolCount == 2;
    std::int64_t previous = -1;
    for (std::size_t i = 0; writeFrames && i < style.sequenceLength; ++i) {
        const std::int64_t layout = codestyle::TimingToDuration(style.sequence[i], style) /
                                    codestyle::kElementAmountModulus;
        if (layout > previous) {
            // A layout is written once, at its first frame; later frames of it are skipped.
            if (layout >= style.layoutCount ||
                !planner.PlanFrameList(static_cast<std::size_t>(layout))) {
                return {};
            }
            previous = layout;
        }
        planner.SkipFrameMarker();
    }
    if (style.tailCount > 0) {
        if (style.layoutCount == 0 ||
            !planner.PlanFixedList(static_cast<std::size_t>(style.layoutCount - 1))) {
            return {};
        }
    }
    return planner.Finish();
}

bool SecondPartReadsWithin(const SecondPartPlan& plan, std::string_view mergedText) {
    MergedCursor merged(mergedText);
    for (const Step& step : plan.steps) {
        merged.Pass(step.passed);
        if (step.kind == Step::kSkipMarker) {
            merged.SkipFrameMarker();
        } else {
            merged.Pass(step.letters);
        }
    }
    return merged.StayedWithin();
}

bool FillSecondPart(const SecondPartPlan& plan, std::string_view mergedText, char* hex) {
    const Levels levels{plan.fourLevel};
    MergedCursor merged(mergedText);
    for (const Step& step : plan.steps) {
        merged.Pass(step.passed);
        switch (step.kind) {
            case Step::kSkipMarker:
                merged.SkipFrameMarker();
                break;
            case Step::kGroup: {
                const std::string_view readable = merged.Rest();
                const std::string_view letters = merged.Take(step.letters);
                const GroupItem group = levels.Group(letters, readable);
                if (!GroupFits(group, letters.size())) {
                    return false;
                }
                char* digits = hex + 2 * std::size_t{step.at};
                format::WriteHexByte(digits, static_cast<std::uint8_t>(group.countByte));
                format::WriteHexByte(digits + 2, static_cast<std::uint8_t>(group.value));
                break;
            }
        }
    }
    return true;
}

namespace {

std::string EncodeSecondPart(const CodeStyleNode& style, std::string_view mergedText,
                             const EncoderState& state, bool fourLevel) {
    const SecondPartPlan plan = PlanSecondPart(style, state, fourLevel);
    if (!plan.fits) {
        return {};
    }
    std::string text;
    for (const std::uint8_t byte : plan.bytes) {
        AppendHexByte(text, byte);
    }
    return FillSecondPart(plan, mergedText, text.data()) ? text : std::string();
}

}  // namespace

std::string EncodeSecondPartFourLevel(const CodeStyleNode& style, std::string_view mergedText,
                                      const EncoderState& state) {
    return EncodeSecondPart(style, mergedText, state, true);
}

std::string EncodeSecondPartTwoLevel(const CodeStyleNode& style, std::string_view mergedText,
                                     const EncoderState& state) {
    return EncodeSecondPart(style, mergedText, state, false);
}

std::string PackFourLevelSymbols(std::string_view letters) {
    return GroupText(FourLevelGroup(letters), letters.size());
}

std::string PackTwoLevelSymbols(std::string_view letters) {
    return GroupText(TwoLevelGroup(letters, letters), letters.size());
}

}  // namespace kv::encoder
