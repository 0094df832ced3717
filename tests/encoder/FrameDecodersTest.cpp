#include <gtest/gtest.h>

#include <array>
#include <string>

#include "encoder/DurationWindow.h"
#include "encoder/FrameDecoders.h"
#include "encoder/FramePattern.h"
#include "encoder/PatternComparer.h"
#include "encoder/PatternFrames.h"
#include "tests/encoder/RandomInputs.h"
#include "tests/encoder/SymbolTables.h"
#include "tests/support/CaseName.h"

namespace kv::encoder {
namespace {

using testing::MakeSymbolTable;
using testing::WriteSymbols;

using Decoder = std::string (*)(std::string_view, const SymbolTimingTable&);

struct WindowCase {
    std::int64_t magnitude;
    ToleranceFactors factors;
    std::int64_t lo;
    std::int64_t hi;
};

TEST(WindowFor, FollowsExtendedPrecisionProducts) {
    const WindowCase cases[] = {
        // The stored 0.65 lies below 0.65: these three round down where decimals round up.
        {190, kNarrowTolerance, 123, 256},  {350, kNarrowTolerance, 227, 472},
        {390, kNarrowTolerance, 253, 526},  {560, kNarrowTolerance, 364, 756},
        {560, kWideTolerance, 336, 784},    {599, kWideTolerance, 359, 839},
        {600, kNarrowTolerance, 400, 800},  {600, kWideTolerance, 400, 800},
        {9000, kWideTolerance, 8800, 9200}, {0, kWideTolerance, 0, 0},
    };
    for (const auto& c : cases) {
        const DurationWindow window = WindowFor(c.magnitude, c.factors);
        EXPECT_EQ(window.lo, c.lo) << c.magnitude;
        EXPECT_EQ(window.hi, c.hi) << c.magnitude;
    }
}

TEST(GroupWindow, AgreesWithItsWindowForEveryGroupValue) {
    constexpr std::int64_t kBig = std::int64_t{1} << 40;
    const DurationWindow windows[] = {
        {336, 784}, {0, 0},           {0, 1},        {0, 2},         {-1, 5},
        {-7, 3},    {65534, 70000},   {65535, 9999}, {8800, kBig},   {-kBig, kBig},
        {5, 3},     {kBig, kBig + 9}, {-kBig, -1},   {65000, 65535},
    };
    for (const DurationWindow& window : windows) {
        const GroupWindow group = GroupWindow::Of(window);
        for (std::int32_t value = -1; value <= 0xFFFF; ++value) {
            ASSERT_EQ(group.Contains(value), window.Contains(value))
                << "(" << window.lo << ", " << window.hi << ") at " << value;
        }
    }
}

TEST(LevelAgrees, ZeroPassesForEitherLevelAndNegativeCountersAreOddByMagnitude) {
    EXPECT_TRUE(LevelAgrees(560, 0));
    EXPECT_FALSE(LevelAgrees(-560, 0));
    EXPECT_TRUE(LevelAgrees(-560, 1));
    EXPECT_FALSE(LevelAgrees(560, 1));
    EXPECT_TRUE(LevelAgrees(-560, -1));
    EXPECT_TRUE(LevelAgrees(560, -2));
    EXPECT_TRUE(LevelAgrees(0, 0));
    EXPECT_TRUE(LevelAgrees(0, 1));
}

struct DecodeCase {
    const char* name;
    Decoder decoder;
    std::vector<std::vector<std::int64_t>> symbols;
    const char* frameRest;
    const char* decoded;
};

class FrameDecoderTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(FrameDecoderTest, Decodes) {
    const DecodeCase& c = GetParam();
    EXPECT_EQ(c.decoder(c.frameRest, MakeSymbolTable(c.symbols)), c.decoded);
}

const std::vector<std::vector<std::int64_t>> kPulseDistance = {{560, -560}, {560, -1690}};
const std::vector<std::vector<std::int64_t>> kBiphase = {{889, -889}, {-889, 889}};
const std::vector<std::vector<std::int64_t>> kSpaceLed = {{-560, 560}, {-1690, 560}};

constexpr const char* kNecLikeRest = "0226023002300690023A022B0226069A0226FEFE0027EDED";
constexpr const char* kBiphaseRest = "0379037906F20379037906F20379FEFE0059EDED";

INSTANTIATE_TEST_SUITE_P(
    DocumentedFrames, FrameDecoderTest,
    ::testing::Values(
        // The last symbol, cut short by the gap, writes the table's 560, not the captured 550.
        DecodeCase{"MarkFirstCutShortByGap", DecodeFrameMarkFirst, kPulseDistance, kNecLikeRest,
                   "uvuv0230h0027"},
        DecodeCase{"SpaceFirstOffByOne", DecodeFrameSpaceFirst, kPulseDistance, kNecLikeRest,
                   "0226u0690023Au069A0226h0027"},
        DecodeCase{"SplitMarkFirstSplitsLongSpaces", DecodeSplitFrameMarkFirst, kPulseDistance,
                   kNecLikeRest, "uu0460uu046Auh0027"},
        // 2500 starts no symbol; the mark after it then meets a space due and is copied too.
        DecodeCase{"MarkFirstCopiesUnknownDuration", DecodeFrameMarkFirst, kPulseDistance,
                   "0226023009C40230FEFE0027EDED", "u09C40230h0027"},
        DecodeCase{"MarkFirstBareTerminator", DecodeFrameMarkFirst, kPulseDistance,
                   "022602300230069AEDED", "uv"},
        // Each 1778 is split into two halves of 889.
        DecodeCase{"SplitSpaceFirstBiphase", DecodeSplitFrameSpaceFirst, kBiphase, kBiphaseRest,
                   "vvuuvh0059"},
        DecodeCase{"MarkFirstBiphase", DecodeFrameMarkFirst, kBiphase, kBiphaseRest,
                   "u06F2v06F20379h0059"},
        // After a space the gap group is read as the symbol's last mark and split.
        DecodeCase{"SplitSpaceFirstSplitsGapGroup", DecodeSplitFrameSpaceFirst, kSpaceLed,
                   "02300230FEFE0027EDED", "uuFCCE0027"},
        DecodeCase{"SpaceFirstGapGroup", DecodeFrameSpaceFirst, kSpaceLed, "02300230FEFE0027EDED",
                   "uh0027"},
        DecodeCase{
            "MarkFirstNarrowLowBound", DecodeFrameMarkFirst, {{190, -190}}, "007C00BEEDED", "u"},
        DecodeCase{"MarkFirstBelowNarrowLowBound",
                   DecodeFrameMarkFirst,
                   {{190, -190}},
                   "007B00BEEDED",
                   "007B00BE"}),
    kv::test::CaseName());

INSTANTIATE_TEST_SUITE_P(
    Degenerate, FrameDecoderTest,
    ::testing::Values(
        DecodeCase{"ShortRestMarkFirst", DecodeFrameMarkFirst, kPulseDistance, "023", ""},
        DecodeCase{"ShortRestSpaceFirst", DecodeFrameSpaceFirst, kPulseDistance, "EDE", ""},
        DecodeCase{"ShortRestSplitSpaceFirst", DecodeSplitFrameSpaceFirst, kPulseDistance, "023",
                   ""},
        DecodeCase{"ShortRestSplitMarkFirst", DecodeSplitFrameMarkFirst, kPulseDistance, "", ""},
        DecodeCase{"NoSymbolsMarkFirst", DecodeFrameMarkFirst, {}, kNecLikeRest, ""},
        DecodeCase{"NoSymbolsSplitSpaceFirst", DecodeSplitFrameSpaceFirst, {}, kNecLikeRest, ""},
        DecodeCase{"NoDurationsSpaceFirst", DecodeFrameSpaceFirst, {{}}, kNecLikeRest, ""},
        DecodeCase{"NoDurationsSplitMarkFirst", DecodeSplitFrameMarkFirst, {{}}, kNecLikeRest, ""},
        // A group that is not hexadecimal fits nothing and is copied like an unknown duration.
        DecodeCase{"NotHexCopiedMarkFirst", DecodeFrameMarkFirst, kPulseDistance,
                   "0226ZZZZ0230EDED", "0226ZZZZ0230"},
        DecodeCase{"NotHexCopiedSplitMarkFirst", DecodeSplitFrameMarkFirst, kPulseDistance,
                   "0226ZZZZ0230EDED", "0226ZZZZ0230"},
        // Without a terminator the last symbol runs out of text; the plain decoders stop there.
        DecodeCase{"RunsOutMarkFirst", DecodeFrameMarkFirst, kPulseDistance, "022602300226", "u"},
        // A last duration of 0 splits nothing off; after a fitted mark the scan still moves on.
        DecodeCase{"ZeroLastDurationAfterFitMovesOn",
                   DecodeSplitFrameMarkFirst,
                   {{560, 0}},
                   "02300400EDED",
                   "u0400"},
        // A symbol of the single duration 0 would split a duration into itself for ever: the
        // second step that leaves the rest as it was ends the scan.
        DecodeCase{
            "ZeroOnlyDurationSplitMarkFirst", DecodeSplitFrameMarkFirst, {{0}}, "0400EDED", "uu"},
        // Here the first idle step is the assumed leading space, which moves the counter on.
        DecodeCase{
            "ZeroOnlyDurationSplitSpaceFirst", DecodeSplitFrameSpaceFirst, {{0}}, "0400EDED", "u"},
        // The terminator fits 60909 as a mark, then the symbol's fourth duration finds no text:
        // the next step would repeat the same attempt, so the scan ends.
        DecodeCase{"AttemptUsesTextUpSplitMarkFirst",
                   DecodeSplitFrameMarkFirst,
                   {{560, -560, 60909, 560}, {560, -560, 560, -560}},
                   "02300230EDED",
                   ""},
        // The plain decoder looks for the terminator behind the space and ends the symbol there.
        DecodeCase{"TerminatorBehindSpaceMarkFirst",
                   DecodeFrameMarkFirst,
                   {{560, -560, 60909, 560}, {560, -560, 560, -560}},
                   "02300230EDED",
                   "0230"}),
    kv::test::CaseName());

// A gap group or terminator inside the rest ends one frame; the symbols after it are tried from
// the group behind it, with the counter as the frame end left it, in every decoder.
INSTANTIATE_TEST_SUITE_P(
    FrameEndInsideRest, FrameDecoderTest,
    ::testing::Values(
        DecodeCase{"TerminatorMarkFirst", DecodeFrameMarkFirst, kPulseDistance, "EDED02300230EDED",
                   "u"},
        DecodeCase{"TerminatorSplitMarkFirst", DecodeSplitFrameMarkFirst, kPulseDistance,
                   "EDED02300230EDED", "u"},
        // 1690 against the 560 of symbol 0's space: split, 1130 (046A) left in front.
        DecodeCase{"GapGroupSplitMarkFirst", DecodeSplitFrameMarkFirst, kPulseDistance,
                   "02300230FEFE0027EDED0230069AEDED", "uh0027u046A"},
        // The leading space is taken as present, 1680 is split into 560 and 1120 (0460); later
        // the terminator, read as the last mark after a space, is split into 560 and 60349.
        DecodeCase{"TerminatorSplitSpaceFirst", DecodeSplitFrameSpaceFirst, kSpaceLed,
                   "EDED06900230EDED", "u0460uEBBD"}),
    kv::test::CaseName());

// A last duration of 1 µs splits each group again and again, one letter per step: 60908 steps
// for EDEC alone. The splitting decoders stop at 16384 characters, beyond any frame of a pattern.
TEST(SplitFrameDecoders, StopAtTheLengthNoPatternFrameReaches) {
    const SymbolTimingTable table = MakeSymbolTable({{1}});
    std::string rest;
    for (int i = 0; i < 40; ++i) {
        rest += "EDEC";
    }
    rest += "EDED";
    for (const Decoder decoder : {DecodeSplitFrameMarkFirst, DecodeSplitFrameSpaceFirst}) {
        const std::string decoded = decoder(rest, table);
        EXPECT_EQ(decoded.size(), 16384U);
        EXPECT_EQ(decoded.find_first_not_of('u'), std::string::npos);
    }
}

// The encoder keeps the table across styles: an entry that the current style does not write
// holds what an earlier style left there, and the decoders read it.
class KeptSymbolTableTest : public ::testing::Test {
  protected:
    // Symbol 0 has one duration, symbol 1 two: D = 2 reaches the unwritten e(0, 1).
    const std::vector<std::vector<std::int64_t>> shortFirstSymbol_ = {{560}, {560, -1690}};
    static constexpr const char* kRest = "02300230EDED";
};

TEST_F(KeptSymbolTableTest, NeverWrittenEntryFitsNothing) {
    const SymbolTimingTable table = MakeSymbolTable(shortFirstSymbol_);
    EXPECT_EQ(table.EntryText(0, 1), "");
    EXPECT_EQ(DecodeFrameMarkFirst(kRest, table), "02300230");
    // The splitting decoder tries symbol 1 where symbol 0's attempt stopped: at the second mark.
    EXPECT_EQ(DecodeSplitFrameMarkFirst(kRest, table), "v");
}

TEST_F(KeptSymbolTableTest, EntryLeftByAnEarlierStyleIsRead) {
    SymbolTimingTable table;
    WriteSymbols(table, kPulseDistance);
    WriteSymbols(table, shortFirstSymbol_);
    EXPECT_EQ(table.EntryText(0, 1), "-560");
    EXPECT_EQ(DecodeFrameMarkFirst(kRest, table), "u");
    EXPECT_EQ(DecodeSplitFrameMarkFirst(kRest, table), "u");
}

TEST(SymbolTimingTable, ClampsCountsAndIgnoresPositionsOutside) {
    SymbolTimingTable table;
    table.symbolCount = 200;
    table.durationsPerSymbol = -3;
    EXPECT_EQ(table.ClampedSymbolCount(), 4);
    EXPECT_EQ(table.ClampedDurationCount(), 0);
    table.SetEntry(4, 0, 560);
    table.SetEntry(0, 6, 560);
    table.SetEntry(-1, 0, 560);
    EXPECT_FALSE(table.EntryValue(4, 0).has_value());
    EXPECT_EQ(table.EntryText(0, 6), "");
    table.SetEntry(3, 5, -1690);
    EXPECT_EQ(table.EntryText(3, 5), "-1690");
    EXPECT_EQ(table.EntryValue(3, 5), -1690);
}

// One entry too long for a capture group, in a table of short ones: found only when its symbol
// and its place lie within the counts asked about.
TEST(SymbolTimingTable, FindsALongEntryOnlyWithinTheCountsAsked) {
    struct Case {
        int symbol;
        int index;
        int symbols;
        int durations;
        bool holds;
    };
    const Case cases[] = {
        {0, 0, 1, 1, true}, {0, 1, 1, 1, false}, {0, 1, 1, 2, true},  {1, 0, 1, 6, false},
        {1, 3, 2, 4, true}, {1, 3, 4, 3, false}, {2, 0, 3, 1, true},  {2, 0, 2, 6, false},
        {3, 5, 4, 6, true}, {3, 5, 3, 6, false}, {3, 5, 4, 5, false}, {0, 0, 0, 6, false},
    };
    for (const Case& c : cases) {
        SymbolTimingTable table;
        for (int symbol = 0; symbol < SymbolTimingTable::kMaxSymbols; ++symbol) {
            for (int index = 0; index < SymbolTimingTable::kMaxDurations; ++index) {
                table.SetEntry(symbol, index, index % 2 == 0 ? 560 : -1690);
            }
        }
        table.SetEntry(c.symbol, c.index, c.index % 2 == 0 ? 70000 : -70000);
        EXPECT_EQ(table.HoldsLongEntry(c.symbols, c.durations), c.holds)
            << "entry (" << c.symbol << ", " << c.index << "), " << c.symbols << " symbols of "
            << c.durations;
    }
}

// The plain decoders take the letters of a run of the pattern's letters without checking each
// against its item, and the merge puts the decoded letters in run by run: a frame with more
// symbols than a run, fewer, or as many, must merge as the decoded text does when the
// comparison walks it, with each run's own letters, and a longer one must mismatch where the
// run ends at a token or at the marker.
TEST(DecoderOutput, TakesLettersUncheckedOnlyWithinTheRun) {
    const SymbolTimingTable table = testing::MakeSymbolTable({{560, -560}, {560, -1690}});
    const char* const patterns[] = {
        "2328uu1194h0064",  "2328uuh0064",           "2328uvu1194uh0064",    "2328uh0064",
        "2328u1194vvh0064", "2328uvu11941194vh0064", "2328uv11941194uvh0064"};
    const char* const symbols[] = {"02300230", "02300690"};
    int mismatches = 0;
    for (const char* pattern : patterns) {
        const PatternFrame frame = CutPatternFrames(pattern).front();
        for (int count = 0; count <= 4; ++count) {
            // Two copied durations keep the level counter where it was: the next run decodes.
            for (const char* between :
                 {"", "1194", "119402300230", "1194119402300230", "1194119402300690"}) {
                std::string rest;
                for (int k = 0; k < count; ++k) {
                    rest += symbols[k % 2];
                }
                rest += std::string(between) + "FEFE0064EDED";
                std::vector<Group> groups;
                ReadGroups(rest, groups);
                const std::string reference = MatchFrameToPattern(
                    frame.text, std::string(frame.Head()) + DecodeFrameMarkFirst(rest, table));
                std::string letters(frame.items.size(), ' ');
                DecoderOutput output(frame, letters.data());
                std::vector<Group> scratch;
                DecodeGroups(FrameDecoder::kMarkFirst, groups.data(), groups.size(),
                             PlainDurationsAhead(groups.data(), groups.size()), table, output,
                             scratch);
                std::string merged;
                if (output.Outcome() != DecoderOutput::Match::kMismatch) {
                    output.AppendMerge(merged);
                }
                mismatches += merged.empty() ? 1 : 0;
                EXPECT_EQ(merged, reference) << pattern << " / " << rest;
            }
        }
    }
    EXPECT_GT(mismatches, 10);
}

// A frame pattern of 21 copies of `token` and a marker: a head holds at most 20 tokens, so only a
// longer run puts a token after it, here one that a copied first duration may meet.
std::string TokensPastTheHead(const std::string& token) {
    std::string pattern;
    for (int i = 0; i < 21; ++i) {
        pattern += token;
    }
    return pattern + "t0028";
}

// Refusing a decoder without running it must never drop a merge: wherever its output is said to
// begin with a copy of the first duration that the pattern does not take, running it mismatches.
TEST(DecodersCopyingFirstDuration, RefuseOnlyWhereTheDecoderMismatches) {
    testing::RandomText random(23);
    testing::RandomStyles styles(24);
    std::array<int, kDecodersInOrder.size()> refused{};
    for (int round = 0; round < 20000; ++round) {
        const std::string restText = random.Next();
        FieldTables fields;
        const std::string pattern = round % 3 == 0   ? BuildFramePattern(styles.Style(), fields)
                                    : round % 3 == 1 ? random.Next() + "t0028"
                                                     : TokensPastTheHead(restText.substr(0, 4));
        const std::vector<PatternFrame> frames = CutPatternFrames(pattern);
        const SymbolTimingTable table = round % 4 == 0
                                            ? testing::MakeSymbolTable({{560, -560}, {560, -1690}})
                                            : random.NextTable();
        std::vector<Group> rest;
        ReadGroups(restText, rest);
        if (rest.empty() || !rest[0].Full() || rest[0].mark != Group::kNone ||
            !rest[0].Readable()) {
            continue;
        }
        for (const PatternFrame& frame : frames) {
            for (std::size_t d = 0; d < kDecodersInOrder.size(); ++d) {
                const FrameDecoder decoder = kDecodersInOrder[d];
                if (!CopyMismatches(frame, rest[0].value) ||
                    (DecodersCopyingFirstDuration(rest[0].value, table) & DecoderBit(decoder)) ==
                        0) {
                    continue;
                }
                ++refused[d];
                std::string letters(frame.items.size(), ' ');
                DecoderOutput output(frame, letters.data());
                std::vector<Group> scratch;
                DecodeGroups(decoder, rest.data(), rest.size(), 0, table, output, scratch);
                ASSERT_EQ(output.Outcome(), DecoderOutput::Match::kMismatch)
                    << "decoder " << d << ": " << pattern << " / " << restText;
            }
        }
    }
    for (const int count : refused) {
        EXPECT_GT(count, 300);
    }
}

// The same for the splitting space-first decoder said to write a letter and then copy a duration
// the pattern does not take: on tables of two durations per symbol, marks first and spaces
// first, whose symbols take the first duration whole or split it, and (the last two) whose
// first symbol takes the next duration as its second space, whole or split, after its first
// space missed.
TEST(SplitSpaceFirstMismatchesAfterOneLetter, RefuseOnlyWhereTheDecoderMismatches) {
    testing::RandomText random(25);
    testing::RandomStyles styles(26);
    const std::vector<std::vector<std::int64_t>> tables[] = {
        {{560, -560}, {560, -1690}},   {{-560, 560}, {-1690, 560}},
        {{-889, 889}, {889, -889}},    {{-300, 200}, {-600, 1200}, {0, 40}},
        {{-1690, -560}, {-3000, 560}}, {{-1690, -300}, {-3000, 560}},
    };
    // Durations about the tables' entries, at the front of half the frame rests.
    constexpr std::array<std::uint16_t, 8> kDurations = {0x0230, 0x0690, 0x2328, 0x012C,
                                                         0x0BB8, 0x00C8, 0x04B0, 0x0379};
    int refused = 0;
    for (int round = 0; round < 40000; ++round) {
        std::string restText;
        for (int n = round % 4 < 2 ? styles.Uniform(1, 4) : 0; n > 0; --n) {
            restText += FormatHex4(kDurations[static_cast<std::size_t>(styles.Uniform(0, 7))]);
        }
        restText += random.Next();
        FieldTables fields;
        const std::string pattern = round % 3 == 0   ? BuildFramePattern(styles.Style(), fields)
                                    : round % 3 == 1 ? random.Next() + "t0028"
                                                     : TokensPastTheHead(restText.substr(0, 4));
        const std::vector<PatternFrame> frames = CutPatternFrames(pattern);
        SymbolTimingTable table =
            round % 2 == 0 ? testing::MakeSymbolTable(tables[round / 4 % 6]) : random.NextTable();
        table.durationsPerSymbol = 2;
        std::vector<Group> rest;
        ReadGroups(restText, rest);
        for (const PatternFrame& frame : frames) {
            if (!SplitSpaceFirstMismatchesAfterOneLetter(frame, rest.data(), rest.size(), table)) {
                continue;
            }
            ++refused;
            std::string letters(frame.items.size(), ' ');
            DecoderOutput output(frame, letters.data());
            std::vector<Group> scratch;
            DecodeGroups(FrameDecoder::kSplitSpaceFirst, rest.data(), rest.size(), 0, table, output,
                         scratch);
            ASSERT_EQ(output.Outcome(), DecoderOutput::Match::kMismatch)
                << pattern << " / " << restText;
        }
    }
    EXPECT_GT(refused, 3000);
}

}  // namespace
}  // namespace kv::encoder
