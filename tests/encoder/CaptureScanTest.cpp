#include <gtest/gtest.h>

#include <string>

#include "codestyle/TimingValue.h"
#include "encoder/CaptureScan.h"
#include "encoder/FramePattern.h"
#include "encoder/LearnedCodeEncoder.h"
#include "encoder/PatternFrames.h"
#include "tests/encoder/NecStyle.h"
#include "tests/encoder/RandomInputs.h"
#include "tests/encoder/TextReferenceEncoder.h"

namespace kv::encoder {
namespace {

// A reader of the first `length` characters of a merged text.
class PrefixReader final : public MergedTextReader {
  public:
    explicit PrefixReader(std::size_t length) : length_(length) {}
    bool ReadsOnlyWithin(std::string_view merged) const override {
        return merged.size() >= length_;
    }

  private:
    std::size_t length_;
};

// A NEC-like frame whose symbols differ in their marks, and little: 590 µs for the first, 400 µs
// for the second. A mark of 370 µs lies only in the second symbol's window at the plain
// decoders' tolerance and already in the first's at the splitting decoders' wider one, which
// try the first symbol first: two decoders fit the frame, each with a merge of its own. The last
// mark, of 1 ms, is no symbol's to either.
class TwoMergesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        style_.symbolShapes[0] = {2, {codestyle::MarkValue(59000), codestyle::SpaceValue(56000)}};
        style_.symbolShapes[1] = {2, {codestyle::MarkValue(40000), codestyle::SpaceValue(56000)}};
        codestyle::FrameLayout& layout = style_.layouts[0];
        layout.values[layout.count - 1] = codestyle::MarkValue(100000);
        FillSymbolTimingTable(style_, table_);
        FieldTables fields;
        pattern_ = CutPatternFrames(BuildFramePattern(style_, fields));
        body_ = "23461176";
        for (int bit = 0; bit < 32; ++bit) {
            body_ += bit == 0 ? "0172021C" : bit % 3 == 0 ? "024E021C" : "012C021C";
        }
        body_ += "03E8FEFE0014EDED";
    }

    std::string Scan(const MergedTextReader* reader) {
        buffers_.capture.Reset(body_);
        std::string merged;
        EXPECT_TRUE(ScanCapture(pattern_, table_, buffers_, merged, reader));
        return merged;
    }

    codestyle::CodeStyleNode style_ = testing::NecStyle();
    SymbolTimingTable table_;
    std::vector<PatternFrame> pattern_;
    std::string body_;
    ScanBuffers buffers_;
};

// Once the reader reads only within the first merge, the second is left out; while it reads
// past it, the second is merged as without a reader.
TEST_F(TwoMergesTest, TheSecondMergeIsLeftOutOnlyBehindWhatIsRead) {
    const std::string both = Scan(nullptr);
    const PrefixReader nothing(0);
    const std::string first = Scan(&nothing);
    ASSERT_LT(first.size(), both.size());
    EXPECT_EQ(both.substr(0, first.size()), first);
    EXPECT_NE(both.substr(first.size()), first);
    const PrefixReader pastTheFirst(first.size() + 1);
    EXPECT_EQ(Scan(&pastTheFirst), both);
}

// The record reads the second merge as the second frame's text when the repeat layout carries
// the first's fields, and the merge must be there; when the repeat carries no data it reads only
// the first, and the second may be left out. Either way the record is the one the text walks,
// which merge every fitting decoder, give.
TEST_F(TwoMergesTest, TheRecordIsTheSameAsWithEveryMerge) {
    for (const bool repeatCarriesData : {true, false}) {
        codestyle::CodeStyleNode style = style_;
        if (repeatCarriesData) {
            style.layouts[1] = style.layouts[0];
        }
        EncoderState state;
        const auto encoded = EncodeWithLibrary(body_, 0x1C, codestyle::CodeStyleList{style}, state);
        ASSERT_TRUE(encoded) << encoded.error();
        EncoderState walked;
        EXPECT_EQ(encoded->record, reference::EncodeWithLibrary(body_, 0x1C, {style}, walked))
            << repeatCarriesData;
    }
}

// A scan with a reader fits exactly where one without does, and the two merged texts agree on
// every character the reader reads: the merges it leaves out lie behind them. Random patterns,
// captures and tables, as the scans meet them, with readers of every length up to the whole
// text and beyond.
TEST(ScanWithReader, LeavesOutOnlyMergesBehindWhatIsRead) {
    testing::RandomText texts(41);
    testing::RandomStyles styles(42);
    ScanBuffers full;
    ScanBuffers read;
    for (int round = 0; round < 6000; ++round) {
        FieldTables fields;
        const std::string patternText =
            round % 2 == 0 ? BuildFramePattern(styles.Style(), fields) : texts.Next() + "t0028";
        const std::vector<PatternFrame> pattern = CutPatternFrames(patternText);
        const std::string body = round % 3 == 0 ? texts.Next() : styles.Body();
        const SymbolTimingTable table = texts.NextTable();
        full.capture.Reset(body);
        std::string whole;
        const bool fits = ScanCapture(pattern, table, full, whole);
        for (std::size_t length = 0; length <= whole.size() + 1; ++length) {
            const PrefixReader reader(length);
            read.capture.Reset(body);
            std::string merged;
            ASSERT_EQ(ScanCapture(pattern, table, read, merged, &reader), fits) << body;
            ASSERT_EQ(merged.substr(0, length), whole.substr(0, length)) << body << " " << length;
        }
    }
}

}  // namespace
}  // namespace kv::encoder
