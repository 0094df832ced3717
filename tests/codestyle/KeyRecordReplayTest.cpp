#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "codestyle/KeyRecordReplay.h"
#include "codestyle/ReplayFidelity.h"
#include "format/CaptureImport.h"
#include "format/Limits.h"

namespace kv::codestyle {
namespace {

// An NEC key record as the encoder writes it: unit 53 ticks, step 63 units (556.5 µs), symbols
// (+1, -1) and (+1, -3) steps, layout 0 = leader, 16 symbols, stop mark; layout 1 = the repeat
// frame, every 107.996 ms.
constexpr const char* kNecRecord =
    "0001 1C C7 0A00 16 20 00 0E"
    " 0E 16 34 0A 3E 3E 00 00 22 10 C2 2F 80 01 02 05 02 C0 80 02 C0 82"
    " 02 0A 05 CF 87 47 55 47 AA C0 03 CF 83 C0";

// Whatever the record, the replay is marks and spaces that alternate from a mark to a mark, none
// of them zero, so that it imports back as timings.
void ExpectAlternatingFromMarkToMark(const std::vector<std::int64_t>& signal) {
    const std::string text = FormatSignedDurations(signal);
    if (signal.empty()) {
        return;
    }
    EXPECT_GT(signal.front(), 0) << text;
    EXPECT_GT(signal.back(), 0) << text;
    for (std::size_t i = 0; i < signal.size(); ++i) {
        EXPECT_NE(signal[i], 0) << text;
        EXPECT_EQ(signal[i] > 0, i % 2 == 0) << text;
    }
}

// Long units and element times: spaces of minutes (once a 109 s space the import refused).
constexpr const char* kSpacesOfMinutesRecord =
    "00011EC70A00162000070E16CF0A040400001210181CF0000205028CCE028CDC0103F947A94300";

struct ReplayedRecord {
    const char* what;
    const char* record;
    bool sendsNothing = false;  // no mark survives the rounding to whole microseconds
};

class KeyRecordReplayImportsBack : public testing::TestWithParam<ReplayedRecord> {};

TEST_P(KeyRecordReplayImportsBack, AsTimingsOfMarksAndSpacesWithinTheImportsLimit) {
    const auto record = ParseKeyRecord(GetParam().record);
    ASSERT_TRUE(record.has_value()) << record.error();
    const std::vector<std::int64_t> signal = ReplayKeyRecord(*record);
    ExpectAlternatingFromMarkToMark(signal);
    ASSERT_EQ(signal.empty(), GetParam().sendsNothing) << FormatSignedDurations(signal);
    if (signal.empty()) {
        return;
    }
    const std::string text = FormatSignedDurations(signal);
    const auto imported = format::ParseMeasuredSignal(text, format::TimingFormat::Timings);
    EXPECT_TRUE(imported.has_value()) << imported.error() << ": " << text;
}

INSTANTIATE_TEST_SUITE_P(
    Records, KeyRecordReplayImportsBack,
    testing::Values(
        ReplayedRecord{"nec", kNecRecord},
        // Unit 1 tick, steps of 1/6 µs: every mark rounds to nothing. It once replayed as
        // "-0 -21543 -0 -21543 -0".
        ReplayedRecord{
            "marks_below_half_a_microsecond",
            "00011CC70A00162000060E16022000554C0012109E2F8000020502C0800280B0010247FF42CC", true},
        ReplayedRecord{"spaces_of_minutes", kSpacesOfMinutesRecord}),
    [](const testing::TestParamInfo<ReplayedRecord>& param) { return param.param.what; });

TEST(KeyRecordReplay, CutsALevelLongerThanTheImportsLimitToIt) {
    const auto record = ParseKeyRecord(kSpacesOfMinutesRecord);
    ASSERT_TRUE(record.has_value());
    const std::vector<std::int64_t> signal = ReplayKeyRecord(*record);
    EXPECT_NE(std::find(signal.begin(), signal.end(), -format::kLongestLevelUs), signal.end())
        << FormatSignedDurations(signal);
}

TEST(KeyRecordReplay, ReadsEveryFieldOfTheRecord) {
    const auto record = ParseKeyRecord(kNecRecord);
    ASSERT_TRUE(record.has_value()) << record.error();
    EXPECT_EQ(record->keyCode, 0x1C);
    EXPECT_EQ(record->unitTicks, 53);
    EXPECT_EQ(record->carrierByte, 0x0A);
    EXPECT_EQ(record->markMultiplier, 63);
    EXPECT_EQ(record->layoutCount, 2);
    EXPECT_EQ(record->sequenceLength, 2);
    EXPECT_EQ(record->repeatCount, 1);
    ASSERT_EQ(record->sequence.size(), 1u);
    EXPECT_TRUE(record->sequence[0].period);
    EXPECT_EQ(record->sequence[0].time, 0x2FC2);
    EXPECT_EQ(record->sequence[0].layout, 1);
    ASSERT_EQ(record->symbols.size(), 2u);
    EXPECT_EQ(record->symbols[1], (std::vector<std::int64_t>{1, -3}));
    ASSERT_EQ(record->lists.size(), 2u);
    ASSERT_EQ(record->lists[0].size(), 5u);
    EXPECT_EQ(record->lists[0][2].symbols.ToVector(), (std::vector<int>{0, 1, 0, 1, 0, 1, 0, 1}));
    EXPECT_EQ(record->lists[0][3].symbols.ToVector(), (std::vector<int>{1, 0, 1, 0, 1, 0, 1, 0}));
    EXPECT_EQ(record->listOfLayout, (std::vector<int>{0, 1}));
}

TEST(KeyRecordReplay, SendsTheFramesWithTheirSymbolsAndPeriods) {
    const auto record = ParseKeyRecord(kNecRecord);
    ASSERT_TRUE(record.has_value());
    const std::vector<std::int64_t> signal = ReplayKeyRecord(*record);
    // Leader 16 and 8 steps, 16 symbols of two durations, stop mark; then two repeat frames.
    ASSERT_EQ(signal.size(), 2u + 32 + 1 + (1 + 3) * 2);
    EXPECT_EQ(signal[0], 8904);
    EXPECT_EQ(signal[1], -4452);
    EXPECT_EQ(signal[2], 556);  // symbol 0: one step each way
    EXPECT_EQ(signal[3], -556);
    EXPECT_EQ(signal[5], -1670);  // symbol 1: three steps of space
    EXPECT_EQ(signal[34], 556);   // stop mark
    // The repeat frame starts one period (12226 units of 53/6 µs) after the first one.
    std::int64_t firstFrame = 0;
    for (std::size_t i = 0; i <= 34; ++i) {
        firstFrame += std::llabs(signal[i]);
    }
    // Each printed duration is rounded to whole µs, half a µs at most.
    EXPECT_NEAR(static_cast<double>(firstFrame - signal[35]), 12226 * 53 / 6.0, 36 * 0.5);
    EXPECT_EQ(signal[36], 8904);
    EXPECT_EQ(signal[37], -4452 / 2);
    EXPECT_EQ(FormatSignedDurations({9000, -4500, 560}), "+9000 -4500 +560");
}

struct BadRecord {
    const char* what;
    std::string text;
    const char* reason;
};

class KeyRecordReplayRefusal : public testing::TestWithParam<BadRecord> {};

TEST_P(KeyRecordReplayRefusal, GivesNoModelAndSaysWhy) {
    const auto record = ParseKeyRecord(GetParam().text);
    ASSERT_FALSE(record.has_value());
    EXPECT_NE(record.error().find(GetParam().reason), std::string::npos) << record.error();
}

std::string Replaced(std::size_t byte, const char* hex) {
    std::string text;
    for (const char c : std::string(kNecRecord)) {
        if (c != ' ') {
            text += c;
        }
    }
    text.replace(2 * byte, 2, hex);
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Damaged, KeyRecordReplayRefusal,
    testing::Values(BadRecord{"not_hex", "0001 1C C7 0A00 XY", "hexadecimal"},
                    BadRecord{"half_byte", "0001 1C C7 0A00 1", "whole bytes"},
                    BadRecord{"empty", "", "header"},
                    BadRecord{"header", Replaced(3, "C8"), "header"},
                    BadRecord{"truncated", std::string(kNecRecord).substr(0, 60), "lengths"},
                    BadRecord{"first_part_length", Replaced(11, "17"), "first part"},
                    BadRecord{"sequence_count", Replaced(18, "23"), "sequence table"},
                    BadRecord{"layout", Replaced(23, "05"), "layout"},
                    BadRecord{"symbol_byte", Replaced(27, "40"), "non-duration"},
                    BadRecord{"item_byte", Replaced(36, "20"), "unknown item"},
                    BadRecord{"list_offset", Replaced(32, "01"), "offset"}),
    [](const testing::TestParamInfo<BadRecord>& param) { return param.param.what; });

struct FidelityCase {
    const char* what;
    std::vector<std::int64_t> captured;
    std::vector<std::int64_t> replayed;
    bool faithful;
};

class ReplayFidelity : public testing::TestWithParam<FidelityCase> {};

TEST_P(ReplayFidelity, AcceptsWhatAReceiverWouldTakeForTheCapture) {
    const std::string difference = CompareFirstFrame(GetParam().captured, GetParam().replayed);
    EXPECT_EQ(difference.empty(), GetParam().faithful) << difference;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplayFidelity,
    testing::Values(
        FidelityCase{"equal", {9000, 4500, 560}, {9000, -4500, 560}, true},
        FidelityCase{"quarter_off", {1000, 4500, 560}, {1250, -4500, 560}, true},
        FidelityCase{"beyond_a_quarter", {1000, 4500, 560}, {1251, -4500, 560}, false},
        FidelityCase{"short_durations_have_100us", {300, 200, 300}, {400, -100, 300}, true},
        FidelityCase{"beyond_100us", {300, 200, 300}, {401, -200, 300}, false},
        FidelityCase{"count", {9000, 4500, 560}, {9000, -4500, 560, -560, 560}, false},
        FidelityCase{"leading_space_unseen", {889, 889, 889}, {-889, 889, -889, 889}, true},
        FidelityCase{
            "later_frames_ignored", {560, 20000, 560}, {560, -20000, 900, -560, 900}, true},
        FidelityCase{"gap_within_tenth", {560, 40000, 560}, {560, -43999, 560}, true},
        FidelityCase{"gap_beyond_tenth", {560, 40000, 560}, {560, -44001, 560}, false},
        FidelityCase{"single_frame_capture", {560}, {560, -40000, 560}, true}),
    [](const testing::TestParamInfo<FidelityCase>& param) { return param.param.what; });

TEST(ReplayFidelity, TheFirstRepeatCountsWhereTheCaptureHasOne) {
    // NEC: a data frame, then a repeat frame; a replay whose repeat repeats the data frame
    // differs there, which the first frame alone does not show.
    const std::vector<std::int64_t> captured{9000, 4500, 560, 40000, 9000, 2250, 560};
    const std::vector<std::int64_t> repeatFrame{9000, -4500, 560, -40000, 9000, -2250, 560};
    const std::vector<std::int64_t> fullRepeat{9000, -4500, 560, -40000, 9000, -4500, 560};
    EXPECT_EQ(CompareFirstFrame(captured, fullRepeat), "");
    EXPECT_EQ(CompareFirstFrameAndRepeat(captured, repeatFrame), "");
    EXPECT_NE(CompareFirstFrameAndRepeat(captured, fullRepeat), "");
    // A single frame has no repeat to compare; a replay without one is not held against it.
    const std::vector<std::int64_t> single{9000, 4500, 560};
    const std::vector<std::int64_t> noRepeat{9000, -4500, 560};
    EXPECT_EQ(CompareFirstFrameAndRepeat(single, fullRepeat), "");
    EXPECT_NE(CompareFirstFrameAndRepeat(captured, noRepeat), "");
}

TEST(ReplayFidelity, SplitsFramesAtSpacesTheCaptureTakesForGaps) {
    const std::vector<std::int64_t> signal{560, 10921, 560, 10922, 560};
    const std::vector<SignalFrame> frames = SplitSignalFrames(signal);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].durationsUs, (std::vector<std::int64_t>{560, 10921, 560}));
    EXPECT_EQ(frames[0].gapAfterUs, 10922);
    EXPECT_EQ(frames[1].gapAfterUs, 0);
}

// A record of random frames: durations and symbol groups of a few steps, steps so short in some
// records that levels round to nothing and their neighbours join, element times that are gaps
// or periods, repeats and a tail.
KeyRecordModel RandomRecord(std::mt19937& random) {
    const auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    KeyRecordModel model;
    const bool tiny = pick(0, 3) == 0;
    model.unitTicks = tiny ? 1 : pick(20, 60);
    model.markMultiplier = tiny ? pick(1, 4) : pick(10, 70);
    model.spaceMultiplier = tiny ? pick(1, 4) : pick(10, 70);
    model.layoutCount = pick(1, 3);
    model.sequenceLength = pick(1, 5);
    model.repeatCount = pick(0, model.sequenceLength - 1);
    model.tailCount = pick(0, 2);
    const auto element = [&] {
        return KeyRecordElement{pick(0, 4000), pick(0, 1) == 1, pick(0, model.layoutCount - 1)};
    };
    for (int i = 1; i < model.sequenceLength; ++i) {
        model.sequence.push_back(element());
    }
    for (int i = 0; i < model.tailCount; ++i) {
        model.tail.push_back(element());
    }
    for (int s = 0; s < 2; ++s) {
        model.symbols.push_back({pick(1, 3), -pick(1, 6)});
    }
    const int lists = model.layoutCount + (model.tailCount > 0 ? 1 : 0);
    for (int l = 0; l < lists; ++l) {
        std::vector<KeyRecordItem>& items = model.lists.emplace_back();
        for (int i = pick(0, 8); i > 0; --i) {
            KeyRecordItem& item = items.emplace_back();
            switch (pick(0, 4)) {
                case 0:
                    item.kind = KeyRecordItem::Kind::Placeholder;
                    break;
                case 1:
                case 2:
                    item.kind = KeyRecordItem::Kind::Symbols;
                    for (int n = pick(1, 16); n > 0; --n) {
                        item.symbols.push_back(pick(0, 1));
                    }
                    break;
                default:
                    // Now and then a space long enough to cut a frame inside a frame list.
                    item.steps = pick(0, 1) == 1 ? pick(1, 64) : -pick(1, pick(0, 5) ? 64 : 4000);
            }
        }
        if (l < model.layoutCount) {
            model.listOfLayout.push_back(l);
        }
    }
    model.fixedList = model.tailCount > 0 ? model.layoutCount : -1;
    return model;
}

// The start of a replay holds at least its first frames as the whole replay holds them, and the
// gaps between them, whatever joins or rounds away around them.
TEST(KeyRecordReplay, TheFirstFramesAreThoseOfTheWholeReplay) {
    std::mt19937 random(14);
    int shortened = 0;
    for (int n = 0; n < 3000; ++n) {
        const KeyRecordModel record = RandomRecord(random);
        const std::vector<std::int64_t> whole = ReplayKeyRecord(record);
        EXPECT_EQ(ReplayFirstFrames(record, 0, kFrameGapUs), whole);
        for (const std::int64_t gapUs : {kFrameGapUs, std::int64_t{2000}}) {
            const std::vector<SignalFrame> all = SplitSignalFrames(whole, gapUs);
            for (std::size_t frames = 1; frames <= 4; ++frames) {
                const std::vector<std::int64_t> start = ReplayFirstFrames(record, frames, gapUs);
                const std::vector<SignalFrame> first = SplitSignalFrames(start, gapUs);
                shortened += start.size() < whole.size() ? 1 : 0;
                const std::string trace =
                    "record " + std::to_string(n) + ", " + std::to_string(frames) + " frames at " +
                    std::to_string(gapUs) + " µs: " + FormatSignedDurations(whole) + " | " +
                    FormatSignedDurations(start);
                ASSERT_GE(first.size(), std::min(frames, all.size())) << trace;
                ASSERT_LE(first.size(), all.size()) << trace;
                for (std::size_t f = 0; f < first.size(); ++f) {
                    ASSERT_EQ(first[f].durationsUs, all[f].durationsUs) << trace;
                    if (f + 1 < first.size()) {
                        ASSERT_EQ(first[f].gapAfterUs, all[f].gapAfterUs) << trace;
                    }
                }
            }
        }
    }
    // Most records send more frames than the first few.
    EXPECT_GT(shortened, 3000);
}

// Frames read in place are the frames SplitSignalFrames copies out, durations with their signs,
// as many as asked for: the comparisons read a replay's first frames so.
struct FramesInPlaceCase {
    const char* what;
    std::vector<std::int64_t> signal;
    std::vector<std::size_t> sizes;  // of every frame the signal has
    std::vector<std::int64_t> gaps;
};

class FramesInPlace : public testing::TestWithParam<FramesInPlaceCase> {};

TEST_P(FramesInPlace, AreTheSplitFramesUpToTheRoomGiven) {
    const FramesInPlaceCase& c = GetParam();
    const std::vector<SignalFrame> split = SplitSignalFrames(c.signal);
    ASSERT_EQ(split.size(), c.sizes.size());
    for (std::size_t room = 0; room <= c.sizes.size() + 1; ++room) {
        SCOPED_TRACE(room);
        std::vector<SignalFrameView> frames(room);
        const std::size_t count = CutSignalFrames(c.signal, kFrameGapUs, frames);
        ASSERT_EQ(count, std::min(room, c.sizes.size()));
        for (std::size_t f = 0; f < count; ++f) {
            EXPECT_EQ(frames[f].durationsUs.size(), c.sizes[f]);
            EXPECT_EQ(frames[f].gapAfterUs, c.gaps[f]);
            EXPECT_EQ(split[f].gapAfterUs, c.gaps[f]);
            std::vector<std::int64_t> magnitudes;
            for (const std::int64_t d : frames[f].durationsUs) {
                magnitudes.push_back(std::llabs(d));
            }
            EXPECT_EQ(magnitudes, split[f].durationsUs);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FramesInPlace,
    testing::Values(
        FramesInPlaceCase{"empty", {}, {0}, {0}},
        FramesInPlaceCase{"one_frame", {560, -1690, 560}, {3}, {0}},
        FramesInPlaceCase{"signed_frames",
                          {560, -20000, 900, -560, 900, -30000, 560},
                          {1, 3, 1},
                          {20000, 30000, 0}},
        FramesInPlaceCase{"magnitudes", {560, 10921, 560, 10922, 560}, {3, 1}, {10922, 0}},
        FramesInPlaceCase{"gap_ends_the_signal", {560, -20000, 900, -20000}, {1, 1}, {20000, 0}},
        FramesInPlaceCase{"long_mark_is_no_gap", {20000, -560, 560}, {3}, {0}},
        FramesInPlaceCase{"gap_alone_after_a_mark", {560, -20000}, {1}, {0}}),
    [](const testing::TestParamInfo<FramesInPlaceCase>& param) { return param.param.what; });

}  // namespace
}  // namespace kv::codestyle
