/*
 * Tests the second part of a key record, the byte lists of frames, which EncodeSecondPartFourLevel
 * and EncodeSecondPartTwoLevel build from a style, a merged text and the encoder state. Expected
 * results are written as spaced hex bytes and are empty when the record cannot carry the style.
 * PlanSecondPart and SecondPartReadsWithin mark the prefixes of a merged text whose encoding
 * cannot change with what follows. PackFourLevelSymbols and PackTwoLevelSymbols turn a group of
 * letters into a count byte and a value byte. Every case uses the same step of 3339 ticks.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "encoder/FramePattern.h"
#include "encoder/PulseTrainEncoding.h"
#include "tests/support/ExampleStyles.h"

namespace kv::encoder {
namespace {

using codestyle::CodeStyleNode;
using codestyle::ElementValue;
using codestyle::MakeTimingValue;
using codestyle::MarkValue;
using codestyle::SpaceValue;
using codestyle::SymbolGroupValue;
using codestyle::TimingKind;
using codestyle::TimingValue;
using testsupport::SetLayout;
using testsupport::SetSequence;

// Splits hex text into byte pairs with single spaces between them, so "0101C6" becomes "01 01 C6"
// and a failure shows which byte differs. An empty text stays empty.
std::string Spaced(const std::string& hex) {
    std::string text;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        text += (i == 0 ? "" : " ") + hex.substr(i, 2);
    }
    return text;
}

// A step of 53 x 63 = 3339 ticks, 556.5 µs, throughout.
EncoderState StepState(const CodeStyleNode& style) {
    // The pattern BuildFramePattern returns is discarded. The call is made only for the field
    // tables it fills in the state.
    EncoderState state;
    state.unitTicks = 53;
    state.markMultiplier = 63;
    state.spaceMultiplier = 63;
    BuildFramePattern(style, state.fieldTables);
    return state;
}

// 55650 is one step of 556.5 µs in the 10 ns units that MarkValue takes (MarkValue(56000) is 560
// µs). The product is cut to a whole number.
TimingValue MarkOfSteps(double steps) {
    return MarkValue(static_cast<std::uint32_t>(steps * 55650));
}

// A style whose sequence sends the given layouts, each once, with 40 ms gaps.
CodeStyleNode StyleOf(const std::vector<std::vector<TimingValue>>& layouts, int symbolCount = 2) {
    // Each layout gets a 40 ms gap element (4000 in 10 µs units), in layout order, and the style
    // has two symbols unless the caller says otherwise.
    CodeStyleNode style;
    style.carrierFrequency = 38000;
    style.carrierDivisor = 3;
    style.symbolCount = static_cast<std::uint8_t>(symbolCount);
    style.layoutCount = static_cast<std::uint8_t>(layouts.size());
    std::vector<TimingValue> sequence;
    for (std::size_t l = 0; l < layouts.size(); ++l) {
        SetLayout(style, static_cast<int>(l), layouts[l]);
        sequence.push_back(
            ElementValue(TimingKind::kGapElement, static_cast<std::uint32_t>(l), 4000));
    }
    SetSequence(style, sequence);
    return style;
}

// Chooses which of the two encoders a case runs.
enum class Encoding { kFourLevel, kTwoLevel };

struct SecondPartCase {
    const char* name;
    std::function<CodeStyleNode()> style;
    Encoding encoding;
    std::string merged;
    std::string expected;  // spaced bytes; empty when the style does not fit

    // PrintTo gives gtest the case name for failure output, instead of a byte dump of a struct
    // that holds a std::function.
    friend void PrintTo(const SecondPartCase& c, std::ostream* out) { *out << c.name; }
};

class SecondPart : public ::testing::TestWithParam<SecondPartCase> {};

TEST_P(SecondPart, EncodesTheFramesOfTheMergedText) {
    const SecondPartCase& c = GetParam();
    const CodeStyleNode style = c.style();
    const EncoderState state = StepState(style);
    // Both encoders take the same inputs. Only the symbol packing and the cases they refuse
    // differ.
    const std::string part = c.encoding == Encoding::kFourLevel
                                 ? EncodeSecondPartFourLevel(style, c.merged, state)
                                 : EncodeSecondPartTwoLevel(style, c.merged, state);
    EXPECT_EQ(Spaced(part), c.expected);
}

// The same merged text serves both the two-level and the four-level NEC-like cases, so their
// expected bytes differ only where the symbols are packed.
const std::string kNecMerged = "23281194uvuvuvuvvuvuvuvu0230t0028232808CA0230t0028";
const auto kPlaceholder = MakeTimingValue(TimingKind::kPlaceholder, 0);
const auto kOneSymbol = SymbolGroupValue(1, 0);

// The layout is a placeholder followed by a one-symbol group. Width sets how many letters the
// placeholder consumes.
CodeStyleNode PlaceholderStyle(int width, int symbolCount) {
    CodeStyleNode style = StyleOf({{kPlaceholder, kOneSymbol}}, symbolCount);
    style.placeholderWidth = static_cast<std::uint8_t>(width);
    style.placeholderParam1 = 2;
    style.placeholderParam2 = 1;
    return style;
}

// layoutCount is raised to 3 although only layouts 0 and 2 are set here. Layout 2 holds a mark and
// a four-letter group of fixed value 0x0123. The four-level case ends in 53 1B, the same bytes
// PackFourLevelSymbols gives for "uvwx".
CodeStyleNode TailStyle(int symbolCount) {
    CodeStyleNode style = StyleOf({{MarkValue(56000)}}, symbolCount);
    style.layoutCount = 3;
    SetLayout(style, 2, {MarkValue(56000), SymbolGroupValue(4, 0x0123)});
    style.tailCount = 1;
    return style;
}

// Extension bytes follow the duration-byte rule. A mark of 72 steps is written as a full 64-step
// byte FF followed by C7 for the remaining 8, and a space of 130 steps as BF BF and then 81 for 64
// + 64 + 2.
INSTANTIATE_TEST_SUITE_P(
    Styles, SecondPart,
    ::testing::Values(
        SecondPartCase{"nec_two_level", testsupport::NecLikeStyle, Encoding::kTwoLevel, kNecMerged,
                       "02 0A 05 CF 87 47 55 47 AA C0 03 CF 83 C0"},
        SecondPartCase{"nec_four_level", testsupport::NecLikeStyle, Encoding::kFourLevel,
                       kNecMerged, "02 0A 05 CF 87 57 11 57 44 C0 03 CF 83 C0"},
        // Durations beyond 64 steps take extension bytes, each counted as an item.
        // Groups of fewer than eight letters, the letters behind each another group's.
        SecondPartCase{"short_groups_side_by_side",
                       [] {
                           return StyleOf({{SymbolGroupValue(5, 0), SymbolGroupValue(7, 0),
                                            MarkValue(56000)}});
                       },
                       Encoding::kTwoLevel, "uvuvvvvvvvvv0230t0028", "01 03 44 58 46 FE C0"},
        SecondPartCase{"mark_of_72_steps", [] { return StyleOf({{MarkOfSteps(72)}}); },
                       Encoding::kTwoLevel, "0000", "01 02 FF C7"},
        SecondPartCase{"mark_of_65_steps", [] { return StyleOf({{MarkOfSteps(65)}}); },
                       Encoding::kTwoLevel, "0000", "01 02 FF C0"},
        SecondPartCase{"mark_of_64_steps", [] { return StyleOf({{MarkOfSteps(64)}}); },
                       Encoding::kTwoLevel, "0000", "01 01 FF"},
        SecondPartCase{"space_of_130_steps", [] { return StyleOf({{SpaceValue(130 * 55650)}}); },
                       Encoding::kFourLevel, "0000", "01 03 BF BF 81"},
        SecondPartCase{"placeholder_four_level", [] { return PlaceholderStyle(1, 4); },
                       Encoding::kFourLevel, "xv", "01 02 74 90 50 40"},
        SecondPartCase{"placeholder_two_level", [] { return PlaceholderStyle(1, 2); },
                       Encoding::kTwoLevel, "uv", "01 02 70 40 80"},
        // Wider placeholders consume the two letters the pattern gave them and write nothing,
        // but still count as an item.
        SecondPartCase{"placeholder_width_2", [] { return PlaceholderStyle(2, 4); },
                       Encoding::kFourLevel, "xxv", "01 02 50 40"},
        SecondPartCase{"placeholder_width_3", [] { return PlaceholderStyle(3, 4); },
                       Encoding::kFourLevel, "xxv", "01 02 50 40"},
        SecondPartCase{"placeholder_width_5", [] { return PlaceholderStyle(5, 4); },
                       Encoding::kFourLevel, "v", "01 02 50 40"},
        SecondPartCase{"layouts_written_once",
                       [] {
                           // The sequence sends layouts 0, 1, 1 and 0, but the expected part lists
                           // each layout's durations once.
                           CodeStyleNode style = StyleOf(
                               {{MarkValue(56000), kOneSymbol}, {MarkValue(900000), kOneSymbol}});
                           SetSequence(style, {ElementValue(TimingKind::kGapElement, 0, 0),
                                               ElementValue(TimingKind::kGapElement, 1, 4000),
                                               ElementValue(TimingKind::kGapElement, 1, 4000),
                                               ElementValue(TimingKind::kGapElement, 0, 4000)});
                           return style;
                       },
                       Encoding::kTwoLevel, "0230vt00282328ut00282328vt00280230u",
                       "02 06 02 C0 40 80 02 CF 40 00"},
        // A frame ending in a gap followed by one ending in a period: each list is built from
        // its own frame.
        SecondPartCase{"gap_then_period_frames",
                       [] {
                           // The third element becomes a 108 ms period (10800 in 10 µs units) on
                           // layout 2, while the first two stay 40 ms gaps.
                           CodeStyleNode style = StyleOf({{MarkValue(56000), kOneSymbol},
                                                          {MarkValue(900000), kOneSymbol},
                                                          {MarkValue(56000), kOneSymbol}});
                           style.sequence[2] = ElementValue(TimingKind::kPeriodElement, 2, 10800);
                           return style;
                       },
                       Encoding::kTwoLevel, "0230vt00282328uh006C0230u",
                       "03 07 0B 02 C0 40 80 02 CF 40 00 02 C0 40 00"},
        SecondPartCase{"fixed_tail_four_level", [] { return TailStyle(4); }, Encoding::kFourLevel,
                       "0230", "03 05 01 C0 02 C0 53 1B"},
        SecondPartCase{"fixed_tail_two_level", [] { return TailStyle(2); }, Encoding::kTwoLevel,
                       "0230", "03 05 01 C0 02 C0 41 40"},
        // Two-level styles of fewer than two symbols carry the fixed layout only.
        SecondPartCase{"fixed_tail_one_symbol", [] { return TailStyle(1); }, Encoding::kTwoLevel,
                       "0230", "03 02 C0 41 40"},
        SecondPartCase{"no_symbols_no_tail", [] { return StyleOf({{MarkValue(56000)}}, 0); },
                       Encoding::kTwoLevel, "0230", ""},
        // What the record cannot carry gives no second part.
        SecondPartCase{"zero_steps", [] { return StyleOf({{MarkValue(10000)}}); },
                       Encoding::kTwoLevel, "0064", ""},
        SecondPartCase{"fixed_duration_beyond_64_steps",
                       [] {
                           // The fixed layout's mark of 65 steps would need an extension byte, and
                           // the expected result is no second part at all.
                           CodeStyleNode style = TailStyle(4);
                           SetLayout(style, 2, {MarkOfSteps(65)});
                           return style;
                       },
                       Encoding::kFourLevel, "0230", ""},
        SecondPartCase{"tail_without_layouts",
                       [] {
                           // A tail with no layouts and no sequence gives nothing, even though the
                           // style has four symbols.
                           CodeStyleNode style = TailStyle(4);
                           style.layoutCount = 0;
                           style.sequenceLength = 0;
                           return style;
                       },
                       Encoding::kFourLevel, "", ""},
        SecondPartCase{"two_level_value_above_255",
                       [] { return StyleOf({{SymbolGroupValue(2, 0)}}); }, Encoding::kTwoLevel,
                       "wu", ""},
        SecondPartCase{"group_of_17_symbols", [] { return StyleOf({{SymbolGroupValue(17, 0)}}); },
                       Encoding::kFourLevel, std::string(17, 'u'), ""},
        SecondPartCase{"item_count_above_255",
                       [] {
                           // 32 durations of 600 steps: 9 extension bytes each.
                           const auto longMark =
                               MakeTimingValue(TimingKind::kMarkMilliseconds, 33400);
                           // Thirty-two items, each with its extension bytes counted as items,
                           // exceed the 255 a count byte holds.
                           return StyleOf({std::vector<TimingValue>(32, longMark)});
                       },
                       Encoding::kFourLevel, "", ""},
        SecondPartCase{"part_above_255_bytes",
                       [] {
                           // Four layouts of 32 marks of 100 steps need two bytes per mark, 256
                           // bytes before any header, which is more than 255.
                           const std::vector<TimingValue> layout(32, MarkOfSteps(100));
                           return StyleOf({layout, layout, layout, layout});
                       },
                       Encoding::kFourLevel, "", ""},
        SecondPartCase{"layout_index_6",
                       [] {
                           CodeStyleNode style = StyleOf({{MarkValue(56000)}});
                           // The sequence names layout 6, and the expected result is no second
                           // part.
                           style.sequence[0] = ElementValue(TimingKind::kGapElement, 6, 0);
                           return style;
                       },
                       Encoding::kFourLevel, "0230", ""},
        SecondPartCase{"style_beyond_limits",
                       [] {
                           // The only change from the fitting NEC-like style is a repeat count of
                           // 5, and no part is expected.
                           CodeStyleNode style = testsupport::NecLikeStyle();
                           style.repeatCount = 5;
                           return style;
                       },
                       Encoding::kTwoLevel, kNecMerged, ""}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Where the walk over a merged text stays within it, the part is the same whatever text follows:
// a scan leaves out merges behind that text on this ground. Every prefix of merged texts of two
// and three frames, each followed by each continuation, for styles whose parts read one frame or
// more.
TEST(SecondPartReadsWithin, ThePartIsTheSameWhateverFollows) {
    struct Case {
        CodeStyleNode style;
        Encoding encoding;
        std::string merged;
    };
    CodeStyleNode readsTheSecondFrame =
        StyleOf({{MarkValue(56000), SymbolGroupValue(4, 0)}, {MarkValue(56000), kOneSymbol}});
    CodeStyleNode gapThenPeriod = StyleOf({{MarkValue(56000), kOneSymbol},
                                           {MarkValue(900000), kOneSymbol},
                                           {MarkValue(56000), kOneSymbol}});
    gapThenPeriod.sequence[2] = ElementValue(TimingKind::kPeriodElement, 2, 10800);
    // Each merged text holds two or three frames, so the plan has to stop before or inside the
    // text, not at its end.
    const std::vector<Case> cases = {
        {testsupport::NecLikeStyle(), Encoding::kTwoLevel, kNecMerged},
        {testsupport::NecLikeStyle(), Encoding::kFourLevel, kNecMerged},
        {readsTheSecondFrame, Encoding::kTwoLevel, "0230uvvut00280230vt0028"},
        // A first frame with more letters than its group takes: the walk looks for the marker
        // behind them.
        {readsTheSecondFrame, Encoding::kTwoLevel, "0230uvvuuvuvuvuvuvt00280230vt0028"},
        {gapThenPeriod, Encoding::kTwoLevel, "0230vt00282328uh006C0230u"},
    };
    // The continuations cover letters, markers, tokens and non-hex text, so a part that read past
    // the prefix would change with at least one of them.
    const std::vector<std::string> continuations = {
        "u", "v", "uvvuvuuv", "t0028", "h0014", "0230t0028vvvvuuuu", "zz"};
    for (const Case& c : cases) {
        const bool fourLevel = c.encoding == Encoding::kFourLevel;
        const EncoderState state = StepState(c.style);
        const SecondPartPlan plan = PlanSecondPart(c.style, state, fourLevel);
        ASSERT_TRUE(plan.fits) << c.merged;
        const auto encode = [&](const std::string& merged) {
            return fourLevel ? EncodeSecondPartFourLevel(c.style, merged, state)
                             : EncodeSecondPartTwoLevel(c.style, merged, state);
        };
        EXPECT_TRUE(SecondPartReadsWithin(plan, c.merged)) << c.merged;
        for (std::size_t length = 0; length <= c.merged.size(); ++length) {
            const std::string text = c.merged.substr(0, length);
            // Prefixes that the plan would read beyond are skipped, because their parts may
            // legitimately differ.
            if (!SecondPartReadsWithin(plan, text)) {
                continue;
            }
            for (const std::string& continuation : continuations) {
                EXPECT_EQ(encode(text + continuation), encode(text)) << text << continuation;
            }
        }
    }
}

// Unit ticks must lie between 1 and 256, the range one record byte can hold. Each refused value
// gives an empty text from both encoders.
TEST(SecondPartUnit, RefusesUnitTicksOutsideTheRecordByte) {
    const CodeStyleNode style = StyleOf({{MarkValue(56000)}});
    EncoderState state = StepState(style);
    for (const int ticks : {0, -1, 257}) {
        state.unitTicks = ticks;
        EXPECT_EQ(EncodeSecondPartFourLevel(style, "0230", state), "") << ticks;
        EXPECT_EQ(EncodeSecondPartTwoLevel(style, "0230", state), "") << ticks;
    }
    state.unitTicks = 256;
    state.markMultiplier = 2;
    // A step of 512 ticks: 560 µs is 6.56 steps, rounded to 7.
    EXPECT_EQ(EncodeSecondPartFourLevel(style, "0230", state), "0101C6");
    state.unitTicks = 53;
    // A multiplier of zero would make the step zero ticks, and it is refused.
    state.markMultiplier = 0;
    EXPECT_EQ(EncodeSecondPartFourLevel(style, "0230", state), "");
}

struct PackCase {
    const char* letters;
    std::string fourLevel;
    std::string twoLevel;
};

// The count byte is 0x50 + n − 1 four-level and 0x40 + n − 1 two-level, for at most 16 letters, so
// an empty group gives 4F or 3F. Four-level stores the first four letters at two bits each, first
// letter highest: uvwx is 00 01 10 11 = 0x1B. Two-level weights the first eight letter values by
// 128, 64 and so on down to 1 and sums them: uvwx is 64 + 2·32 + 3·16 = 176 = 0xB0. A sum above
// 255 gives an empty text.
TEST(PackSymbols, Cases) {
    const std::vector<PackCase> cases = {
        {"uvwx", "531B", "43B0"},
        {"uvwxv", "541B", "44B8"},
        {"wu", "5180", ""},  // "w" weighs 2 in the first bit: 256
        {"", "4F00", "3F00"},
        {"vuuuuuuv", "5740", "4781"},
        {"v", "5040", "4080"},
        {"uuuuuuux", "5700", "4703"},   // an "x" in the last bit still fits two-level
        {"u?vx", "5307", ""},           // a non-letter counts 0 four-level and 10 two-level
        {"uuuuuuuuv", "5800", "4800"},  // the ninth letter is counted but not stored
        {"vvvvvvvv", "5755", "47FF"},
        {"vuvuvuvw", "5744", "47AC"},    // a "w" in the last bit weighs 2
        {"vvvvvvvt", "5755", ""},        // a non-letter among eight: 254 + 10
        {"uvuvuvuvwx", "5911", "4955"},  // letters past the eighth weigh nothing
        {"uuuuuuuuuuuuuuuu", "5F00", "4F00"},
        {"uuuuuuuuuuuuuuuuu", "", ""},
    };
    for (const PackCase& c : cases) {
        EXPECT_EQ(PackFourLevelSymbols(c.letters), c.fourLevel) << c.letters;
        EXPECT_EQ(PackTwoLevelSymbols(c.letters), c.twoLevel) << c.letters;
    }
}

}  // namespace
}  // namespace kv::encoder
