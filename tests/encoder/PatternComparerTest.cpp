/*
 * Tests the helpers that compare a capture frame's text with a style's frame pattern. Letters u to
 * x stand for data values 0 to 3, and h and t are the only timing markers. MatchFrameToPattern
 * walks both texts in step and merges four-hex-digit duration tokens, letters and markers, or
 * returns an empty text on the first mismatch.
 */
#include <gtest/gtest.h>

#include <string>

#include "encoder/PatternComparer.h"
#include "encoder/PatternLetters.h"
#include "tests/support/CaseName.h"

namespace kv::encoder {
namespace {

// Only a single lower-case u, v, w or x has a value. Upper case, empty text, markers, digits and
// longer text all give 10.
TEST(SymbolLetterIndex, GivesTheDataValueOfEachLetterAndTenOtherwise) {
    const struct {
        const char* text;
        int index;
    } cases[] = {{"u", 0},   {"v", 1}, {"w", 2},  {"x", 3},  {"U", 10},
                 {"uv", 10}, {"", 10}, {"h", 10}, {"t", 10}, {"0", 10}};
    for (const auto& c : cases) {
        EXPECT_EQ(SymbolLetterIndex(std::string(c.text)), c.index) << c.text;
    }
}

// Only a single lower-case h or t counts as a marker.
TEST(IsTimingMarker, IsTrueExactlyForHAndT) {
    const struct {
        const char* text;
        bool marker;
    } cases[] = {{"h", true}, {"t", true},   {"H", false}, {"T", false},
                 {"", false}, {"ht", false}, {"u", false}, {"0", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(IsTimingMarker(std::string(c.text)), c.marker) << c.text;
    }
}

struct MatchCase {
    const char* name;
    const char* pattern;
    const char* candidate;
    const char* merged;
};

class MatchFrameToPatternTest : public ::testing::TestWithParam<MatchCase> {};

// An empty merged text means the frame was rejected.
TEST_P(MatchFrameToPatternTest, MergesOrRejects) {
    const MatchCase& c = GetParam();
    EXPECT_EQ(MatchFrameToPattern(c.pattern, c.candidate), c.merged);
}

// Tokens are read as hexadecimal. The pattern's 0x64 = 100 therefore accepts 71 to 129, so 0x46 =
// 70 and 0x82 = 130 fail while 0x47 and 0x81 pass. A token cut short fails the match, whereas a
// marker value cut short is kept as far as it goes.
INSTANTIATE_TEST_SUITE_P(
    Cases, MatchFrameToPatternTest,
    ::testing::Values(
        // Letters from the candidate, tokens and the marker with its value from the pattern.
        MatchCase{"LettersFromCandidate", "0230uuh006C", "0200vuh0070", "0230vuh006C"},
        // 30 % either side of 100, both bounds strict.
        MatchCase{"LowerBoundExcluded", "0064", "0046", ""},
        MatchCase{"UpperBoundExcluded", "0064", "0082", ""},
        MatchCase{"JustAboveLowerBound", "0064", "0047", "0064"},
        MatchCase{"JustBelowUpperBound", "0064", "0081", "0064"},
        MatchCase{"LetterFacingToken", "0230u", "02300230", ""},
        MatchCase{"TokenFacingLetter", "02300230", "0230u", ""},
        MatchCase{"MarkerFacingToken", "0230h006C", "02300230", ""},
        MatchCase{"TokenFacingMarker", "02300230", "0230t0028", ""},
        MatchCase{"PatternLongerKeepsPrefix", "0230u", "0230", "0230"},
        MatchCase{"CandidateLongerKeepsPrefix", "0230", "0230vv", "0230"},
        MatchCase{"TAndHCountAlike", "t0028", "h0027", "t0028"},
        MatchCase{"EmptyPattern", "", "0230", ""}, MatchCase{"EmptyCandidate", "0230", "", ""},
        MatchCase{"LowerCaseDigitsRead", "00AA", "00aa", "00AA"},
        MatchCase{"CandidateNotHex", "0230", "02G0", ""},
        MatchCase{"PatternNotHex", "02G0", "0230", ""},
        MatchCase{"TokenCutShort", "0230u", "023", ""},
        MatchCase{"MarkerCutShort", "uh00", "vh0027", "vh00"}),
    kv::test::CaseName());

}  // namespace
}  // namespace kv::encoder
