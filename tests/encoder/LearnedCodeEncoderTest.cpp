#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "codestyle/CodeStyleLibraryWriter.h"
#include "codestyle/KeyRecordReplay.h"
#include "codestyle/ReplayFidelity.h"
#include "codestyle/TimingValue.h"
#include "encoder/CaptureScan.h"
#include "encoder/FramePattern.h"
#include "encoder/LearnedCodeEncoder.h"
#include "encoder/LibraryCache.h"
#include "format/KeyRecord.h"
#include "tests/encoder/NecStyle.h"
#include "tests/support/CaseName.h"
#include "tests/support/ExampleStyles.h"
#include "tests/support/TemporaryFolder.h"

namespace kv::encoder {
namespace {

using codestyle::CodeStyleList;
using codestyle::CodeStyleNode;
using codestyle::ElementValue;
using codestyle::TimingKind;
using testing::NecCaptureBody;
using testing::NecStyle;

constexpr int kKey = 0x1C;

// A program folder of its own for each test, holding the library the test writes.
// The record of an encoding, or the empty text when it was refused: the expectations below
// compare records.
std::string RecordOf(const Result<EncodedKey>& encoded) {
    return encoded ? encoded->record : std::string();
}

class LearnedCodeEncoderTest : public ::testing::Test {
  protected:
    void WriteLibrary(const CodeStyleList& library) {
        ASSERT_TRUE(codestyle::WriteCodeStyleLibrary(LibraryFile().string(), library));
    }
    std::filesystem::path LibraryFile() const { return folder_.Path() / kCodeStyleLibraryFileName; }

    std::string Encode(const std::string& body) {
        return RecordOf(EncodeLearnedCode(body, kKey, folder_.Path(), state_));
    }

    kv::test::TemporaryFolder folder_{"kv-encoder"};
    EncoderState state_;
};

TEST_F(LearnedCodeEncoderTest, NecCaptureEncodesToTheHandCheckedRecord) {
    WriteLibrary({NecStyle()});
    EXPECT_EQ(Encode(NecCaptureBody()), testing::kNecRecordKey1C);
    EXPECT_EQ(state_.unitTicks, 53);
    EXPECT_EQ(state_.markMultiplier, 63);
}

TEST_F(LearnedCodeEncoderTest, LibraryGivenAsFileOrFolder) {
    WriteLibrary({NecStyle()});
    EXPECT_EQ(RecordOf(EncodeLearnedCode(NecCaptureBody(), kKey, LibraryFile(), state_)),
              testing::kNecRecordKey1C);
}

// A quick tap leaves one frame, ended by the gap group the conversion makes up. Its 20 ms say
// nothing about the 108 ms period, so the frame is not refused for them.
TEST_F(LearnedCodeEncoderTest, SingleFrameCaptureIsNotRefusedForItsMadeUpGap) {
    WriteLibrary({NecStyle()});
    EXPECT_EQ(Encode(testing::NecSingleFrameBody()), testing::kNecRecordKey1C);
}

TEST_F(LearnedCodeEncoderTest, RealGapThatMissesThePeriodRefusesTheStyle) {
    WriteLibrary({NecStyle()});
    // 96 ms after the data frame make its period 164 ms.
    EXPECT_EQ(Encode(testing::NecDataFrame() + "FEFE0060EDED" + testing::kNecRepeatFrame + "EDED"),
              "");
    // The made-up gap counts only at the end of the capture.
    EXPECT_EQ(Encode(testing::NecDataFrame() + "FEFE0014EDED" + testing::kNecRepeatFrame + "EDED"),
              "");
}

TEST_F(LearnedCodeEncoderTest, MissingOrForeignLibraryGivesNothing) {
    EXPECT_EQ(Encode(NecCaptureBody()), "");
    std::filesystem::create_directories(LibraryFile());  // a folder where the file belongs
    EXPECT_EQ(Encode(NecCaptureBody()), "");
}

TEST_F(LearnedCodeEncoderTest, LibraryWithoutStylesGivesNothing) {
    WriteLibrary({});
    EXPECT_EQ(Encode(NecCaptureBody()), "");
}

TEST_F(LearnedCodeEncoderTest, KeyCodeOutsideAByteGivesNothing) {
    WriteLibrary({NecStyle()});
    EXPECT_EQ(RecordOf(EncodeLearnedCode(NecCaptureBody(), 256, folder_.Path(), state_)), "");
    EXPECT_EQ(RecordOf(EncodeLearnedCode(NecCaptureBody(), -1, folder_.Path(), state_)), "");
}

TEST_F(LearnedCodeEncoderTest, FirstFittingStyleInFileOrderWins) {
    CodeStyleNode first = NecStyle();
    first.optionByte = 0x55;
    WriteLibrary({first, NecStyle()});
    EXPECT_EQ(format::ReadKeyRecord(Encode(NecCaptureBody()))->optionByte2, 0x55);
}

TEST_F(LearnedCodeEncoderTest, StyleThatDoesNotFitIsPassedOver) {
    CodeStyleNode other = NecStyle();
    other.symbolShapes[1].values[1] = codestyle::SpaceValue(300000);  // ones of 3 ms
    WriteLibrary({other, NecStyle()});
    EXPECT_EQ(Encode(NecCaptureBody()), testing::kNecRecordKey1C);
}

TEST_F(LearnedCodeEncoderTest, StyleNamingALayoutItLacksIsPassedOver) {
    // A damaged library: the sequence's second element names layout 1 of a style that has one
    // layout. Its record would name frames the record does not hold.
    CodeStyleNode damaged = NecStyle();
    damaged.layoutCount = 1;
    WriteLibrary({damaged});
    EXPECT_EQ(Encode(NecCaptureBody()), "");
    WriteLibrary({damaged, NecStyle()});
    EXPECT_EQ(Encode(NecCaptureBody()), testing::kNecRecordKey1C);
}

// A lone flash before the message (as some remotes send to wake the receiver): a frame of
// durations only, which every decoder reads alike. The message's layout must be written from
// the message's frame, not from further copies of the flash's.
TEST_F(LearnedCodeEncoderTest, FlashBeforeTheMessageLeavesTheMessageItsOwnSymbols) {
    using codestyle::MarkValue;
    using codestyle::SpaceValue;
    CodeStyleNode style = testsupport::NecLikeStyle();
    testsupport::SetLayout(style, 0, {MarkValue(275000)});
    testsupport::SetLayout(style, 1,
                           {MarkValue(900000), SpaceValue(450000),
                            codestyle::SymbolGroupValue(8, 0), MarkValue(56000)});
    testsupport::SetSequence(style, {ElementValue(TimingKind::kGapElement, 0, 0),
                                     ElementValue(TimingKind::kGapElement, 1, 1800)});
    const std::string message = "23461176" + std::string("02440681024406810244068102440681") +
                                "0244021C0244021C0244021C0244021C" + "0244";
    const std::string body = "0AC9FEFE0011EDED" + message + "FEFE0014EDED";
    const std::string record =
        RecordOf(EncodeWithLibrary(body, kKey, CodeStyleList{style}, state_));
    ASSERT_NE(record, "");
    const auto model = codestyle::ParseKeyRecord(record);
    ASSERT_TRUE(model);
    std::vector<std::int64_t> captured = {2761, 17500, 9030, 4470};
    for (const int bit : {1, 1, 1, 1, 0, 0, 0, 0}) {
        captured.push_back(580);
        captured.push_back(bit ? 1665 : 540);
    }
    captured.push_back(580);
    EXPECT_EQ(codestyle::CompareFirstFrameAndRepeat(captured, codestyle::ReplayKeyRecord(*model)),
              "");
}

TEST_F(LearnedCodeEncoderTest, PatternWithoutTimingMarkerNeverFits) {
    CodeStyleNode style = NecStyle();
    style.sequenceLength = 1;
    style.repeatCount = 0;
    WriteLibrary({style});
    EXPECT_EQ(Encode(NecCaptureBody()), "");
}

// A style whose symbol 0 has only its mark: its decoders read the space e(0, 1) that the table
// holds from an earlier style, of this run or of an earlier one.
CodeStyleNode StyleReadingAnEarlierSpace() {
    CodeStyleNode style = NecStyle();
    style.symbolShapes[0].count = 1;
    return style;
}

TEST_F(LearnedCodeEncoderTest, EntryWrittenByAnEarlierStyleOfTheRunIsRead) {
    const CodeStyleNode reader = StyleReadingAnEarlierSpace();
    EXPECT_EQ(RecordOf(EncodeWithLibrary(NecCaptureBody(), kKey, CodeStyleList{reader}, state_)),
              "");
    CodeStyleNode writer = NecStyle();
    writer.layouts[0].values[0] = codestyle::MarkValue(300000);  // a head no capture here has
    EncoderState fresh;
    const auto encoded =
        EncodeWithLibrary(NecCaptureBody(), kKey, CodeStyleList{writer, reader}, fresh);
    ASSERT_TRUE(encoded.has_value()) << encoded.error();
    EXPECT_EQ(encoded->styleIndex, 1);
    EXPECT_EQ(encoded->styleName, reader.name);
}

TEST_F(LearnedCodeEncoderTest, EntryWrittenInAnEarlierRunIsRead) {
    const CompiledLibrary reader = CompileLibrary({StyleReadingAnEarlierSpace()});
    EXPECT_EQ(RecordOf(EncodeWithLibrary(NecCaptureBody(), kKey, reader, state_)), "");
    EXPECT_EQ(
        RecordOf(EncodeWithLibrary(NecCaptureBody(), kKey, CompileLibrary({NecStyle()}), state_)),
        testing::kNecRecordKey1C);
    EXPECT_NE(RecordOf(EncodeWithLibrary(NecCaptureBody(), kKey, reader, state_)), "");
    // A run refused for its key code writes nothing to the table.
    EncoderState fresh;
    EXPECT_EQ(
        RecordOf(EncodeWithLibrary(NecCaptureBody(), 256, CompileLibrary({NecStyle()}), fresh)),
        "");
    EXPECT_EQ(RecordOf(EncodeWithLibrary(NecCaptureBody(), kKey, reader, fresh)), "");
}

// The library held in memory is read again when its file changes, and only then.
TEST_F(LearnedCodeEncoderTest, CachedLibraryIsReadAgainOnlyWhenTheFileChanges) {
    LibraryCache cache;
    EXPECT_EQ(cache.Library(folder_.Path()), nullptr);
    CodeStyleNode first = NecStyle();
    first.name = "first";
    WriteLibrary({first});
    const CompiledLibrary* library = cache.Library(folder_.Path());
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library->styles.at(0).node.name, "first");

    // Same size and modification time: the held library stays.
    const auto modified = std::filesystem::last_write_time(LibraryFile());
    CodeStyleNode second = NecStyle();
    second.name = "other";
    WriteLibrary({second});
    std::filesystem::last_write_time(LibraryFile(), modified);
    EXPECT_EQ(cache.Library(LibraryFile())->styles.at(0).node.name, "first");

    std::filesystem::last_write_time(LibraryFile(), modified + std::chrono::seconds(1));
    EXPECT_EQ(cache.Library(folder_.Path())->styles.at(0).node.name, "other");
    WriteLibrary({second, first});
    EXPECT_EQ(cache.Library(folder_.Path())->styles.size(), 2U);

    // A file that is no library, or none at all, gives none, as a fresh load would.
    std::filesystem::resize_file(LibraryFile(), 10);
    EXPECT_EQ(cache.Library(folder_.Path()), nullptr);
    std::filesystem::remove(LibraryFile());
    EXPECT_EQ(cache.Library(folder_.Path()), nullptr);
    WriteLibrary({first});
    EXPECT_EQ(cache.Library(folder_.Path())->styles.size(), 1U);
}

// A style the capture fits but whose record would not fit its fields is treated as a style that
// does not fit: the next one is encoded, and alone it gives nothing.
struct UnfitStyleCase {
    const char* name;
    std::function<void(CodeStyleNode&)> spoil;
};

class UnfitStyleTest : public LearnedCodeEncoderTest,
                       public ::testing::WithParamInterface<UnfitStyleCase> {};

TEST_P(UnfitStyleTest, NextStyleIsTried) {
    CodeStyleNode spoilt = NecStyle();
    GetParam().spoil(spoilt);
    WriteLibrary({spoilt});
    EXPECT_EQ(Encode(NecCaptureBody()), "");
    WriteLibrary({spoilt, NecStyle()});
    EXPECT_EQ(Encode(NecCaptureBody()), testing::kNecRecordKey1C);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnfitStyleTest,
    ::testing::Values(
        UnfitStyleCase{"CarrierByteAbove255", [](CodeStyleNode& s) { s.carrierByteA = 40; }},
        // 1 kHz with one sub-period: a unit of 6000 ticks.
        UnfitStyleCase{"UnitTicksAbove256",
                       [](CodeStyleNode& s) {
                           s.carrierFrequency = 1000;
                           s.carrierDivisor = 1;
                       }},
        UnfitStyleCase{"CarrierFrequencyZero", [](CodeStyleNode& s) { s.carrierFrequency = 0; }},
        UnfitStyleCase{"CarrierDivisorZero", [](CodeStyleNode& s) { s.carrierDivisor = 0; }},
        // 108 ms in the sequence table but a tail of 600 ms: more than 65535 units.
        UnfitStyleCase{"ElementTimeTooLong",
                       [](CodeStyleNode& s) {
                           s.tailCount = 1;
                           s.tail[0] = ElementValue(TimingKind::kGapElement, 1, 60000);
                       }},
        UnfitStyleCase{"OptionNibbleAbove15", [](CodeStyleNode& s) { s.optionHigh = 0x10; }}),
    kv::test::CaseName());

TEST(FillSymbolTimingTable, WritesWholeMicrosecondsAndKeepsWhatItDoesNotReach) {
    SymbolTimingTable table;
    CodeStyleNode wide = NecStyle();
    wide.symbolShapes[0] = {
        3, {codestyle::MarkValue(88950), codestyle::SpaceValue(88950), codestyle::MarkValue(1)}};
    wide.symbolShapes[1].count = 3;
    FillSymbolTimingTable(wide, table);
    EXPECT_EQ(table.EntryText(0, 0), "889");  // 889.50 µs, truncated
    EXPECT_EQ(table.EntryText(0, 1), "-889");
    EXPECT_EQ(table.EntryText(0, 2), "0");
    EXPECT_EQ(table.durationsPerSymbol, 3);

    FillSymbolTimingTable(NecStyle(), table);
    EXPECT_EQ(table.symbolCount, 2);
    EXPECT_EQ(table.durationsPerSymbol, 2);
    EXPECT_EQ(table.EntryText(0, 0), "560");
    EXPECT_EQ(table.EntryText(1, 1), "-1690");
    EXPECT_EQ(table.EntryText(0, 2), "0");  // left by the earlier style

    CodeStyleNode none;
    FillSymbolTimingTable(none, table);
    EXPECT_EQ(table.symbolCount, 0);
    EXPECT_EQ(table.durationsPerSymbol, 2);
}

// The scan on its own, with the pattern of the NEC style.
class CaptureScanTest : public ::testing::Test {
  protected:
    void SetUp() override {
        FillSymbolTimingTable(style_, table_);
        pattern_ = BuildFramePattern(style_, fieldTables_);
    }
    CodeStyleNode style_ = NecStyle();
    SymbolTimingTable table_;
    FieldTables fieldTables_;
    std::string pattern_;
};

TEST_F(CaptureScanTest, AFrameTheFittingDecodersReadAlikeIsMergedOnce) {
    const std::string data = "23281194uuvuuuuuvvuvvvvvuuuvuuuuvvvuvvvv0230h006C";
    // Every decoder turns the bare repeat frame's gap group into the same "h" group. The
    // pattern's last repeat frame has no marker after it and takes no capture frame.
    const std::string repeat = "232808CA0230h006C";
    EXPECT_EQ(ScanCaptureAgainstPattern(pattern_, NecCaptureBody(), table_), data + repeat);
}

TEST_F(CaptureScanTest, ExtraFramesAreIgnoredAndMissingOnesEndTheScan) {
    const std::string body = NecCaptureBody();
    EXPECT_EQ(ScanCaptureAgainstPattern(pattern_, body + body, table_),
              ScanCaptureAgainstPattern(pattern_, body, table_));
    EXPECT_EQ(ScanCaptureAgainstPattern(pattern_, testing::NecSingleFrameBody(), table_),
              "23281194uuvuuuuuvvuvvvvvuuuvuuuuvvvuvvvv0230h006C");
}

// Only a frame that ends in a gap group is held to its timing marker: this one, ended by its
// terminator, adds up to 128829 µs against the 108 ms period and still fits. With no gap group
// the decoders write no "h" group, so the merge ends before the marker.
TEST_F(CaptureScanTest, FrameWithoutGapGroupIsNotCheckedForTiming) {
    EXPECT_EQ(ScanCaptureAgainstPattern(pattern_, testing::NecDataFrame() + "EDED", table_),
              "23281194uuvuuuuuvvuvvvvvuuuvuuuuvvvuvvvv0230");
}

// A frame that holds nothing but its head is not decoded: the head goes in as the pattern has it,
// without a marker.
TEST_F(CaptureScanTest, FrameOfOnlyItsHeadAddsTheHead) {
    const std::string body =
        testing::NecDataFrame() + "FEFE0028EDED" + "234608B00244EDED" + "234608B00244EDED";
    EXPECT_EQ(ScanCaptureAgainstPattern(pattern_, body, table_),
              "23281194uuvuuuuuvvuvvvvvuuuvuuuuvvvuvvvv0230h006C232808CA0230");
}

TEST_F(CaptureScanTest, FrameWithoutItsHeadRefusesTheStyle) {
    EXPECT_EQ(ScanCaptureAgainstPattern(pattern_, "0244021CEDED", table_), "");
    EXPECT_EQ(ScanCaptureAgainstPattern(pattern_, "", table_), "");
    EXPECT_EQ(ScanCaptureAgainstPattern("", NecCaptureBody(), table_), "");
}

}  // namespace
}  // namespace kv::encoder
