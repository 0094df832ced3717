/*
 * Tests the building of a key record from a code style, a merged capture text and the encoder
 * state. BuildSymbolTable turns each symbol's microsecond durations into one byte apiece, scaled
 * by a step of unitTicks times a multiplier. BuildSequenceTable turns each sequence element after
 * the first, and then each tail element, into a count of units with a period flag and a layout.
 * BuildKeyRecord packs the key code, the time base, the carrier and option bytes and both tables
 * into one record string, which the tests read back through format::ReadKeyRecord. The fixture
 * prepares the state as the encoder does, filling the symbol table and then building the frame
 * pattern, and each unfit case spoils one input and expects no record.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "codestyle/TimingValue.h"
#include "encoder/FramePattern.h"
#include "encoder/KeyRecord.h"
#include "encoder/LearnedCodeEncoder.h"
#include "tests/encoder/NecStyle.h"
#include "tests/support/CaseName.h"

namespace kv::encoder {
namespace {

using codestyle::CodeStyleNode;
using codestyle::ElementValue;
using codestyle::MarkValue;
using codestyle::TimingKind;

// The time base every example here uses: 53 ticks a unit, a step of 63 units (3339 ticks).
constexpr int kUnitTicks = 53;
// One multiplier serves both marks and spaces. Since 40 ms comes to 240000 ticks, a tick is 1/6
// µs, and one step of 3339 ticks lasts 556.5 µs.
constexpr int kMultiplier = 63;

using DurationBytes = std::vector<std::vector<std::uint8_t>>;

// The duration byte of a style of one symbol with one duration, or none when it does not fit.
std::optional<int> OneDurationByte(std::int64_t microseconds) {
    // The style has one symbol with one duration, so a table that fits holds exactly one byte.
    // Equal mark and space multipliers leave the sign of the value as the only difference between
    // levels.
    CodeStyleNode style;
    style.symbolCount = 1;
    style.symbolShapes[0].count = 1;
    SymbolTimingTable table;
    table.SetEntry(0, 0, microseconds);
    // The symbol table is read by symbol and duration index, here 0 and 0, and converted with the
    // fixed time base.
    const auto symbols = BuildSymbolTable(style, table, kUnitTicks, kMultiplier, kMultiplier);
    // The table is returned whole or not at all, so a single duration that cannot be carried
    // refuses every symbol.
    if (!symbols) {
        return std::nullopt;
    }
    EXPECT_EQ(symbols->size(), 1u);
    EXPECT_EQ(symbols->front().size(), 1u);
    return symbols->front().front();
}

// The cases follow one rule. The step count, rounded from ticks / 3339, goes minus one into the
// low six bits, 0x80 is set, and 0x40 is added for a positive value (a mark). For example, 9000 µs
// is 54000 ticks, or 16.17 steps, which rounds to 16 and gives 0x80 | 0x40 | 15 = 0xCF.
TEST(BuildSymbolTable, DurationBytesCarryLevelAndSteps) {
    const struct {
        std::int64_t microseconds;
        std::optional<int> byte;
    } cases[] = {
        {560, 0xC0},            // 1.006 steps
        {-560, 0x80},           //
        {-1690, 0x82},          // 3.04 steps
        {9000, 0xCF},           // 16.17 steps
        {-4500, 0x87},          // 8.09 steps
        {35616, 0xFF},          // 64 steps, the most a byte holds
        {-35616, 0xBF},         //
        {36172, std::nullopt},  // 65 steps
        {0, std::nullopt},      // zero steps would read as the neighbouring range
        {200, std::nullopt},    // 0.36 steps round to zero
    };
    // The streamed microseconds name the case that failed.
    for (const auto& c : cases) {
        EXPECT_EQ(OneDurationByte(c.microseconds), c.byte) << c.microseconds;
    }
}

// FillSymbolTimingTable copies the style's durations into the table that BuildSymbolTable then
// reads. With symbolCount 0 the result is an empty table that is still present, not a refusal.
TEST(BuildSymbolTable, GivesEachSymbolItsDurationBytes) {
    CodeStyleNode style = testing::NecStyle();
    SymbolTimingTable table;
    FillSymbolTimingTable(style, table);
    EXPECT_EQ(BuildSymbolTable(style, table, kUnitTicks, kMultiplier, kMultiplier),
              (DurationBytes{{0xC0, 0x80}, {0xC0, 0x82}}));
    style.symbolCount = 0;
    EXPECT_EQ(BuildSymbolTable(style, table, kUnitTicks, kMultiplier, kMultiplier),
              DurationBytes{});
}

// A duration the table never received is treated as unfit, and it fails the whole build.
TEST(BuildSymbolTable, MissingEntryDoesNotFit) {
    CodeStyleNode style = testing::NecStyle();
    SymbolTimingTable table;  // never filled
    EXPECT_FALSE(BuildSymbolTable(style, table, kUnitTicks, kMultiplier, kMultiplier));
}

// The kind, layout and amount set the second element, and entry holds the single expected table
// entry, or nothing when the build must fail.
struct SequenceCase {
    const char* name;
    TimingKind kind;
    std::uint32_t layout;
    std::uint32_t amount;
    std::optional<format::SequenceEntry> entry;
};

class BuildSequenceTableTest : public ::testing::TestWithParam<SequenceCase> {};

// Element 0 is always a 10 µs gap on layout 0 and is left out of the table. Only the varied second
// element can therefore produce the one entry.
TEST_P(BuildSequenceTableTest, WritesOneEntryForTheSecondElement) {
    const SequenceCase& c = GetParam();
    CodeStyleNode style;
    style.sequenceLength = 2;
    style.sequence[0] = ElementValue(TimingKind::kGapElement, 0, 1);
    style.sequence[1] = ElementValue(c.kind, c.layout, c.amount);
    const auto table = BuildSequenceTable(style, kUnitTicks);
    if (!c.entry) {
        EXPECT_FALSE(table.has_value());
        return;
    }
    // The streamed error shows the builder's reason when a case that should fit is refused.
    ASSERT_TRUE(table.has_value()) << table.error();
    EXPECT_EQ(*table, std::vector<format::SequenceEntry>{*c.entry});
}

// Amounts are in units of 10 µs. For example, 57890 is 578.9 ms, or 3473400 ticks, and 3473400 /
// 53 = 65535.8 is kept as 65535, so unit counts are cut toward zero. Entries read as unit count,
// period flag and layout.
INSTANTIATE_TEST_SUITE_P(
    Cases, BuildSequenceTableTest,
    ::testing::Values(
        // 40 ms: 240000 ticks, 4528 units.
        SequenceCase{"Gap", TimingKind::kGapElement, 1, 4000,
                     format::SequenceEntry{4528, false, 1}},
        SequenceCase{"Period", TimingKind::kPeriodElement, 1, 4000,
                     format::SequenceEntry{4528, true, 1}},
        SequenceCase{"GapOutsideUnit", TimingKind::kGapElementOutsideUnit, 2, 4000,
                     format::SequenceEntry{4528, false, 2}},
        SequenceCase{"LongestTime", TimingKind::kGapElement, 0, 57890,
                     format::SequenceEntry{65535, false, 0}},
        // 65536 units do not fit the entry's 16 bits.
        SequenceCase{"TimeTooLong", TimingKind::kGapElement, 0, 57891, std::nullopt},
        // A space value where an element belongs is no time at all.
        SequenceCase{"NegativeElement", TimingKind::kSpaceMicroseconds, 0, 4000, std::nullopt}),
    kv::test::CaseName());

// Element 0 alone gives an empty table. A tail element is appended with the same conversion, and a
// unitTicks of 0 refuses the build, because no unit count can be formed from it.
TEST(BuildSequenceTable, SkipsElementZeroAndAppendsTheTail) {
    CodeStyleNode style;
    style.sequenceLength = 1;
    style.sequence[0] = ElementValue(TimingKind::kGapElement, 0, 4000);
    EXPECT_EQ(BuildSequenceTable(style, kUnitTicks), std::vector<format::SequenceEntry>{});
    style.tailCount = 1;
    style.tail[0] = ElementValue(TimingKind::kPeriodElement, 1, 4000);
    EXPECT_EQ(BuildSequenceTable(style, kUnitTicks),
              (std::vector<format::SequenceEntry>{{4528, true, 1}}));
    EXPECT_FALSE(BuildSequenceTable(style, 0));
}

// The NEC style with its working state set as the encoder sets it for the capture.
class KeyRecordTest : public ::testing::Test {
  protected:
    // The order matches the encoder. The symbol table is filled from the style, then
    // BuildFramePattern builds the pattern and fills state_.fieldTables, and the time base is set
    // last.
    void SetUp() override {
        FillSymbolTimingTable(style_, state_.symbolTable);
        state_.framePattern = BuildFramePattern(style_, state_.fieldTables);
        state_.unitTicks = kUnitTicks;
        state_.markMultiplier = kMultiplier;
        state_.spaceMultiplier = kMultiplier;
    }

    // value() throws when BuildKeyRecord refuses, so any test that goes through Record or Fields
    // fails loudly on a refusal.
    std::string Record() const { return BuildKeyRecord(style_, merged_, 0x1C, state_).value(); }

    // The record read back field by field.
    format::KeyRecord Fields() const { return format::ReadKeyRecord(Record()).value(); }

    // Fixture members are rebuilt for each test, so the spoils made in one test never reach
    // another.
    CodeStyleNode style_ = testing::NecStyle();
    EncoderState state_;
    // merged_ is a fixed merged text for the NEC style, written out by hand so that these tests do
    // not depend on the capture scan.
    const std::string merged_ = std::string("23281194") + "uuvuuuuuvvuvvvvvuuuvuuuuvvvuvvvv" +
                                "0230h006C" + "232808CA0230h006C" + "232808CA0230";
};

// The whole record string is compared with the hand-checked constant.
TEST_F(KeyRecordTest, HeaderFirstAndSecondPart) {
    EXPECT_EQ(Record(), testing::kNecRecordKey1C);
}

TEST_F(KeyRecordTest, FirstPartOfADocumentedStyle) {
    // Carrier 38000 Hz, byte A 1, divisor 3; two layouts, a period element of 108 ms for layout
    // 1; repeat 1; symbols 560/560 and 560/1690.
    const format::KeyRecord fields = Fields();
    EXPECT_EQ(fields.keyCode, 0x1C);
    EXPECT_EQ(fields.unitTicks, 53);
    EXPECT_EQ(fields.carrierByte, 0x0A);
    EXPECT_EQ(fields.markMultiplier, 63);
    EXPECT_EQ(fields.spaceMultiplier, 63);
    EXPECT_EQ(fields.layoutCount, 2);
    EXPECT_EQ(fields.sequenceLength, 2);
    EXPECT_EQ(fields.repeatCount, 1);
    EXPECT_EQ(fields.tailCount, 0);
    // 0x2FC2 is 12226 units: 108 ms is 648000 ticks, and 648000 / 53 = 12226.4.
    EXPECT_EQ(fields.sequenceTable, (std::vector<format::SequenceEntry>{{0x2FC2, true, 1}}));
    EXPECT_EQ(fields.symbols, (DurationBytes{{0xC0, 0x80}, {0xC0, 0x82}}));
}

TEST_F(KeyRecordTest, WithoutCarrierTheCarrierByteIs80) {
    // With noCarrier set, the carrier byte is 0x80, whatever carrierByteA holds.
    style_.noCarrier = 1;
    style_.carrierByteA = 200;
    EXPECT_EQ(Fields().carrierByte, 0x80);
}

TEST_F(KeyRecordTest, OneElementNoTailGivesAnEmptySequenceTable) {
    // The sequence length is still written as 1, but the table is empty, because element 0 is
    // never stored.
    style_.sequenceLength = 1;
    style_.repeatCount = 0;
    const format::KeyRecord fields = Fields();
    EXPECT_EQ(fields.sequenceLength, 1);
    EXPECT_TRUE(fields.sequenceTable.empty());
}

TEST_F(KeyRecordTest, OptionsGoToTheirBytes) {
    // The two nibbles combine into byte 1, high nibble first, giving 0xA5, while optionByte is
    // copied unchanged into byte 2.
    style_.optionHigh = 0xA;
    style_.optionLow = 0x5;
    style_.optionByte = 0x3C;
    EXPECT_EQ(Fields().optionByte1, 0xA5);
    EXPECT_EQ(Fields().optionByte2, 0x3C);
}

// spoil changes one of the style, the state or the key code before the build runs.
struct UnfitCase {
    const char* name;
    std::function<void(CodeStyleNode&, EncoderState&, int&)> spoil;
};

class KeyRecordUnfitTest : public KeyRecordTest, public ::testing::WithParamInterface<UnfitCase> {};

// The key code is a local variable so that spoil can change it. Everything else is the fixture's
// passing setup.
TEST_P(KeyRecordUnfitTest, GivesNoRecord) {
    int keyCode = 0x1C;
    GetParam().spoil(style_, state_, keyCode);
    EXPECT_FALSE(BuildKeyRecord(style_, merged_, keyCode, state_));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyRecordUnfitTest,
    ::testing::Values(
        UnfitCase{"KeyCodeAboveByte", [](CodeStyleNode&, EncoderState&, int& key) { key = 256; }},
        UnfitCase{"NegativeKeyCode", [](CodeStyleNode&, EncoderState&, int& key) { key = -1; }},
        UnfitCase{"UnitTicksAbove256",
                  [](CodeStyleNode&, EncoderState& state, int&) { state.unitTicks = 257; }},
        UnfitCase{"UnitTicksZero",
                  [](CodeStyleNode&, EncoderState& state, int&) { state.unitTicks = 0; }},
        UnfitCase{"MultiplierAbove256",
                  [](CodeStyleNode&, EncoderState& state, int&) { state.markMultiplier = 300; }},
        UnfitCase{"CarrierByteAbove255",
                  [](CodeStyleNode& style, EncoderState&, int&) { style.carrierByteA = 40; }},
        UnfitCase{"OptionNibbleAbove15",
                  [](CodeStyleNode& style, EncoderState&, int&) { style.optionHigh = 16; }},
        UnfitCase{"SequenceTimeTooLong",
                  [](CodeStyleNode& style, EncoderState&, int&) {
                      // 600 ms is 3600000 ticks, and 3600000 / 53 = 67924 units, which is above
                      // the 65535 a sequence entry holds.
                      style.sequence[1] = ElementValue(TimingKind::kPeriodElement, 1, 60000);
                  }},
        UnfitCase{"SymbolDurationOfZero", [](CodeStyleNode&, EncoderState& state,
                                             int&) { state.symbolTable.SetEntry(1, 1, 0); }},
        // A two-level style of one symbol writes no frame lists, and without a tail no fixed
        // one either: a record without frames would play nothing.
        UnfitCase{"SecondPartWithoutFrames",
                  [](CodeStyleNode& style, EncoderState&, int&) { style.symbolCount = 1; }}),
    kv::test::CaseName());

// Six layouts of 32 long marks, each written with an extension byte: a second part far above
// 255 bytes.
TEST(BuildKeyRecord, SecondPartAbove255BytesGivesNoRecord) {
    // Each mark lasts 65 ms, which is 390000 ticks or 116.8 steps, well above the 64 steps one
    // byte holds.
    CodeStyleNode style = testing::NecStyle();
    style.layoutCount = 6;
    style.sequenceLength = 6;
    style.repeatCount = 0;
    for (std::uint32_t layout = 0; layout < 6; ++layout) {
        style.layouts[layout].count = 32;
        style.layouts[layout].values.fill(MarkValue(6500000));
        style.sequence[layout] = ElementValue(TimingKind::kGapElement, layout, 4000);
    }
    EncoderState state;
    FillSymbolTimingTable(style, state.symbolTable);
    state.framePattern = BuildFramePattern(style, state.fieldTables);
    state.unitTicks = kUnitTicks;
    state.markMultiplier = kMultiplier;
    state.spaceMultiplier = kMultiplier;
    // The frame pattern itself serves as the merged text. The assertion makes sure the refusal
    // comes from the size of the second part and not from a missing pattern.
    ASSERT_FALSE(state.framePattern.empty());
    EXPECT_FALSE(BuildKeyRecord(style, state.framePattern, 0x1C, state));
}

}  // namespace
}  // namespace kv::encoder
