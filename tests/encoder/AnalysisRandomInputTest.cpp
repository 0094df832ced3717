/*
 * Runs 5000 rounds of random text pairs and timing tables through the frame analysis functions and
 * checks only that each result stays in bounds: lengths no longer than the input, a letter index
 * of at most 10, and decoded characters from the set the decoders can write.
 */
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>

#include "encoder/FrameDecoders.h"
#include "encoder/FrameHead.h"
#include "encoder/FrameTiming.h"
#include "encoder/PatternComparer.h"
#include "encoder/PatternLetters.h"
#include "tests/encoder/RandomInputs.h"

namespace kv::encoder {
namespace {

// A decoder may write a symbol letter, the marker 'h', an upper-case hex digit, or a character
// copied from its input.
bool DecodedCharacter(char c, std::string_view input) {
    return IsSymbolLetter(c) || c == 'h' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') ||
           input.find(c) != std::string_view::npos;
}

TEST(AnalysisRandomInput, EveryFunctionGivesADefinedResult) {
    // The fixed seed replays the same inputs on every run.
    testing::RandomText random(20240611);
    for (int round = 0; round < 5000; ++round) {
        const std::string a = random.Next();
        const std::string b = random.Next();
        const SymbolTimingTable table = random.NextTable();

        EXPECT_LE(SymbolLetterIndex(a), 10);
        EXPECT_EQ(IsTimingMarker(a), a == "h" || a == "t");
        EXPECT_LE(MatchFrameToPattern(a, b).size(), a.size());
        // Its result is not checked; the call only has to return.
        CheckFrameTiming(a, b);
        const std::string stripped = StripFrameHead(a, b);
        EXPECT_LE(stripped.size(), a.size());

        // The plain decoders write at most one character for each one they consume.
        for (auto decoder : {DecodeFrameMarkFirst, DecodeFrameSpaceFirst}) {
            const std::string decoded = decoder(a, table);
            EXPECT_LE(decoded.size(), a.size()) << a;
        }
        // The splitting decoders are left out of the length check because one group can split into
        // several letters.
        for (auto decoder : {DecodeFrameMarkFirst, DecodeFrameSpaceFirst,
                             DecodeSplitFrameSpaceFirst, DecodeSplitFrameMarkFirst}) {
            for (char c : decoder(a, table)) {
                ASSERT_TRUE(DecodedCharacter(c, a)) << a;
            }
        }
    }
}

}  // namespace
}  // namespace kv::encoder
