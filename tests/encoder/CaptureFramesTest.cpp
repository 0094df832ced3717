#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "encoder/CaptureGroups.h"
#include "encoder/FrameTiming.h"
#include "format/HexText.h"
#include "tests/support/CaseName.h"

namespace kv::encoder {
namespace {

// A body is cut at the first "EDED" wherever it lies, and a frame holds a gap group when "FEFE"
// stands anywhere in it, also where the marks straddle two groups.
struct FramesCase {
    const char* name;
    const char* body;
    std::vector<std::string> frames;
    std::vector<bool> gapGroups;
};

class CaptureFramesTest : public ::testing::TestWithParam<FramesCase> {};

// The plain durations a frame begins with, walking its groups.
LeadingDurations WalkLeadingDurations(const Group* groups, std::size_t count) {
    std::size_t i = 0;
    while (i < count && groups[i].mark == Group::kNone && groups[i].Readable()) {
        ++i;
    }
    return {i, i < count && groups[i].mark == Group::kGapStart};
}

TEST_P(CaptureFramesTest, CutsAtTheFirstTerminator) {
    const FramesCase& c = GetParam();
    CaptureFrames capture;
    capture.Reset(c.body);
    std::vector<std::string> frames;
    std::vector<bool> gapGroups;
    for (std::size_t i = 0; const CaptureFrame* frame = capture.Frame(i); ++i) {
        frames.emplace_back(frame->text);
        gapGroups.push_back(frame->hasGapGroup);
        // The times of the frame as read from its text alone.
        const FrameTimes fromText = MeasureFrameTimes(frame->text);
        EXPECT_EQ(capture.Times(*frame).periodMicroseconds, fromText.periodMicroseconds) << i;
        EXPECT_EQ(capture.Times(*frame).gapMilliseconds, fromText.gapMilliseconds) << i;
        // Known from the cut for most frames; the same as a walk over the groups for all.
        const LeadingDurations walked =
            WalkLeadingDurations(capture.Groups(*frame), frame->groupCount);
        EXPECT_EQ(capture.Leading(*frame).count, walked.count) << i;
        EXPECT_EQ(capture.Leading(*frame).gapFollows, walked.gapFollows) << i;
    }
    EXPECT_EQ(frames, c.frames);
    EXPECT_EQ(gapGroups, c.gapGroups);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CaptureFramesTest,
    ::testing::Values(
        FramesCase{"WholeGroups",
                   "23281194FEFE0060EDED2328FEFE0060EDED",
                   {"23281194FEFE0060EDED", "2328FEFE0060EDED"},
                   {true, true}},
        // "1EDE" and "D194": the terminator starts one character into a group.
        FramesCase{"TerminatorStraddles",
                   "23281EDED1940230EDED",
                   {"23281EDED", "1940230EDED"},
                   {false, false}},
        FramesCase{"TerminatorStraddlesByThree",
                   "2328012EDED10230EDED",
                   {"2328012EDED", "10230EDED"},
                   {false, false}},
        // Bodies long enough to be read a word of 8 characters at a time.
        FramesCase{"LongTerminatorStraddlesByTwo",
                   "2328119401EDED2328119400EDED",
                   {"2328119401EDED", "2328119400EDED"},
                   {false, false}},
        FramesCase{"LongGapMarkStraddlesByTwo",
                   "2328119402FEFE0012EDED",
                   {"2328119402FEFE0012EDED"},
                   {true}},
        FramesCase{"LongTailWithoutTerminator",
                   "232811940023FEFE0012EDED02300690",
                   {"232811940023FEFE0012EDED", "023", "006", "90"},
                   {true, false, false, false}},
        FramesCase{"LongNoNumberBeforeGap",
                   "2328zz94FEFE0012EDED2328119402FEFEFEFE0012EDED",
                   {"2328zz94FEFE0012EDED", "2328119402FEFEFEFE0012EDED"},
                   {true, true}},
        FramesCase{"GapMarkStraddles", "23280FEFE060EDED", {"23280FEFE060EDED"}, {true}},
        FramesCase{"BothStraddle", "23280FEFE0600EDED", {"23280FEFE0600EDED"}, {true}},
        FramesCase{"LowerCaseIsNoMark", "2328fefe0060EDED", {"2328fefe0060EDED"}, {false}},
        FramesCase{"NoTerminator", "23281194", {"232", "811", "94"}, {false, false, false}},
        FramesCase{"ShortTail", "2328EDED0FE", {"2328EDED", "0FE"}, {false, false}},
        FramesCase{"TerminatorInTail", "232811EDED", {"232811EDED"}, {false}},
        FramesCase{"Empty", "", {""}, {false}}),
    kv::test::CaseName());

// A body cut as its text reads: frames up to the first "EDED" left, or the next 3 characters;
// each frame's groups 4 characters at a time; its gap group where "FEFE" first stands in it.
struct TextCut {
    std::string text;
    std::vector<Group> groups;
    std::size_t gapGroupAt;
};

std::vector<TextCut> CutAsText(std::string_view body) {
    std::vector<TextCut> frames;
    do {
        const std::size_t terminator = body.find("EDED");
        const std::size_t end = terminator == std::string_view::npos
                                    ? std::min<std::size_t>(3, body.size())
                                    : terminator + 4;
        TextCut frame{std::string(body.substr(0, end)), {}, body.substr(0, end).find("FEFE")};
        for (std::size_t at = 0; at < end; at += 4) {
            frame.groups.push_back(
                Group::Read(body.substr(at, std::min<std::size_t>(4, end - at))));
        }
        frames.push_back(std::move(frame));
        body.remove_prefix(end);
    } while (!body.empty());
    return frames;
}

// Bodies of durations with marks, lone "E"s and "D"s, lower-case marks and characters that are
// no digits at every place in a group, long enough to be read several groups at a time: the cut
// reads the same groups and finds the same frames as the text does.
TEST(CaptureFramesRandom, CutAsTheTextReads) {
    // Besides the characters next to the digits and the letters that are digits.
    static constexpr std::array<std::string_view, 20> kPieces = {
        "2328", "0230", "0690", "FEFE", "EDED", "E", "D", "F", "0", "0E0E",
        "fefe", "eded", "af9A", "\x80", "/",    ":", "@", "G", "`", "g"};
    std::mt19937 engine(20261213);
    const auto uniform = [&](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(engine);
    };
    CaptureFrames capture;
    for (int round = 0; round < 20000; ++round) {
        std::string body;
        for (int piece = uniform(0, 48); piece > 0; --piece) {
            body += kPieces[static_cast<std::size_t>(uniform(0, kPieces.size() - 1))];
        }
        capture.Reset(body);
        const std::vector<TextCut> expected = CutAsText(body);
        std::size_t index = 0;
        for (; const CaptureFrame* frame = capture.Frame(index); ++index) {
            ASSERT_LT(index, expected.size()) << body;
            const TextCut& cut = expected[index];
            ASSERT_EQ(frame->text, cut.text) << body;
            ASSERT_EQ(frame->gapGroupAt, cut.gapGroupAt) << body;
            ASSERT_EQ(frame->hasGapGroup, cut.gapGroupAt != std::string::npos) << body;
            ASSERT_EQ(frame->groupCount, cut.groups.size()) << body;
            const Group* groups = capture.Groups(*frame);
            for (std::size_t g = 0; g < cut.groups.size(); ++g) {
                ASSERT_EQ(groups[g].Text(), cut.groups[g].Text()) << body << " group " << g;
                ASSERT_EQ(groups[g].value, cut.groups[g].value) << body << " group " << g;
                ASSERT_EQ(groups[g].mark, cut.groups[g].mark) << body << " group " << g;
            }
            const LeadingDurations walked = WalkLeadingDurations(groups, frame->groupCount);
            ASSERT_EQ(capture.Leading(*frame).count, walked.count) << body;
            ASSERT_EQ(capture.Leading(*frame).gapFollows, walked.gapFollows) << body;
        }
        ASSERT_EQ(index, expected.size()) << body;
    }
}

// Every pair of characters, in either half of a group: a value only when both are hexadecimal
// digits, in either letter case.
TEST(GroupRead, ReadsEveryPairOfCharactersAsDigitsOrAsNoNumber) {
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            const char first = static_cast<char>(a);
            const char second = static_cast<char>(b);
            const int high = format::HexDigitValue(first);
            const int low = format::HexDigitValue(second);
            const int pair = high < 0 || low < 0 ? -1 : high * 16 + low;
            const std::string front = {first, second, '0', '0'};
            const std::string back = {'0', '0', first, second};
            ASSERT_EQ(Group::Read(front).value, pair < 0 ? -1 : pair << 8) << a << " " << b;
            ASSERT_EQ(Group::Read(back).value, pair) << a << " " << b;
        }
    }
}

// A group made from a value, as a splitting decoder writes a surplus, reads as the value's
// upper-case digits would: the two values that spell the marks are the marks.
TEST(GroupOfValue, ReadsAsItsDigits) {
    for (const std::uint16_t value : {0x0000, 0x0230, 0xABCD, 0xFEFE, 0xEDED, 0xFFFF}) {
        char digits[5];
        std::snprintf(digits, sizeof digits, "%04X", value);
        const Group made = Group::OfValue(value);
        const Group read = Group::Read(digits);
        EXPECT_EQ(made.Text(), read.Text()) << digits;
        EXPECT_EQ(made.value, read.value) << digits;
        EXPECT_EQ(made.mark, read.mark) << digits;
    }
    EXPECT_EQ(Group::OfValue(0xFEFE).mark, Group::kGapStart);
    EXPECT_EQ(Group::OfValue(0xEDED).mark, Group::kTerminator);
}

}  // namespace
}  // namespace kv::encoder
