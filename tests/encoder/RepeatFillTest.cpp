#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>

#include "codestyle/CodeStyleSource.h"
#include "codestyle/KeyRecordReplay.h"
#include "encoder/HexGroup.h"
#include "encoder/LearnedCodeEncoder.h"
#include "encoder/RepeatFill.h"

namespace kv::encoder {
namespace {

// JVC: a leader frame, then repeats of the same 16 bits without leader, the first repeat an
// element of its own (timed from the leader frame, as the library has it) or not; and NEC,
// whose repeat frame carries no data.
constexpr const char* kStyles = R"({ "styles": [
  { "name": "JVC", "carrier": { "frequency": 38000, "divisor": 3, "byteA": 1 },
    "symbols": [ [547, -510], [547, -1563] ],
    "layouts": [ [8450, -4220, {"group": 8}, {"group": 8}, 547], [{"group": 8}, {"group": 8}, 547] ],
    "sequence": [ {"layout": 0}, {"layout": 1, "gap": 21} ], "repeat": 1 },
  { "name": "JVC periods", "carrier": { "frequency": 38000, "divisor": 3, "byteA": 1 },
    "symbols": [ [547, -510], [547, -1563] ],
    "layouts": [ [8450, -4220, {"group": 8}, {"group": 8}, 547], [{"group": 8}, {"group": 8}, 547] ],
    "sequence": [ {"layout": 0}, {"layout": 1, "period": 59}, {"layout": 1, "period": 46.4} ],
    "repeat": 1 },
  { "name": "NEC", "carrier": { "frequency": 38000, "divisor": 3, "byteA": 1 },
    "symbols": [ [615, -515], [615, -1635] ],
    "layouts": [ [9100, -4440, {"group": 8}, {"group": 8}, {"group": 8}, {"group": 8}, 615],
                 [9100, -2220, 615] ],
    "sequence": [ {"layout": 0}, {"layout": 1, "period": 108} ], "repeat": 1 },
  { "name": "JVC behind bare frame", "carrier": { "frequency": 38000, "divisor": 3, "byteA": 1 },
    "symbols": [ [547, -510], [547, -1563] ],
    "layouts": [ [8450, -4220, {"group": 8}, {"group": 8}, 547], [8450, -2110, 547],
                 [{"group": 8}, {"group": 8}, 547] ],
    "sequence": [ {"layout": 0}, {"layout": 1, "gap": 21}, {"layout": 2, "gap": 21} ],
    "repeat": 1 } ] })";

// One frame of `bits` (least significant first) after a leader, then the made-up end of a
// single-frame capture.
std::string SingleFrame(int leaderMark, int leaderSpace, std::uint32_t bits, int count, int mark,
                        int zero, int one) {
    std::string body = FormatHex4(leaderMark) + FormatHex4(leaderSpace);
    for (int i = 0; i < count; ++i) {
        body += FormatHex4(mark) + FormatHex4((bits >> i) & 1U ? one : zero);
    }
    return body + FormatHex4(mark) + "FEFE0014EDED";
}

// The symbol groups of a frame list of the record, in order.
std::vector<std::vector<int>> Groups(const std::vector<codestyle::KeyRecordItem>& list) {
    std::vector<std::vector<int>> groups;
    for (const codestyle::KeyRecordItem& item : list) {
        if (item.kind == codestyle::KeyRecordItem::Kind::Symbols) {
            groups.push_back(item.symbols.ToVector());
        }
    }
    return groups;
}

codestyle::KeyRecordModel Encoded(const std::string& body, const codestyle::CodeStyleNode& style) {
    EncoderState state;
    const auto encoded = EncodeWithLibrary(body, 0x1C, codestyle::CodeStyleList{style}, state);
    EXPECT_TRUE(encoded) << encoded.error();
    const auto model = codestyle::ParseKeyRecord(encoded ? encoded->record : std::string());
    EXPECT_TRUE(model) << model.error();
    return model.value_or(codestyle::KeyRecordModel{});
}

TEST(RepeatFill, ARepeatWithTheFirstFramesFieldsTakesItsData) {
    const auto styles = codestyle::CompileCodeStyleSource(kStyles);
    ASSERT_EQ(styles.error, "");
    for (const std::size_t jvc : {0, 1}) {
        SCOPED_TRACE(styles.entries[jvc].style.name);
        const auto model =
            Encoded(SingleFrame(8400, 4200, 0xA55A, 16, 526, 526, 1574), styles.entries[jvc].style);
        ASSERT_EQ(model.lists.size(), 2u);
        // The repeat's two groups carry the first frame's 16 bits.
        const std::vector<int> low = {0, 1, 0, 1, 1, 0, 1, 0};  // 0x5A, least significant first
        const std::vector<int> high = {1, 0, 1, 0, 0, 1, 0, 1};
        EXPECT_EQ(Groups(model.lists[0]), (std::vector<std::vector<int>>{low, high}));
        EXPECT_EQ(Groups(model.lists[1]), (std::vector<std::vector<int>>{low, high}));
    }
}

TEST(RepeatFill, ARepeatWithoutDataIsLeftAlone) {
    const auto styles = codestyle::CompileCodeStyleSource(kStyles);
    ASSERT_EQ(styles.error, "");
    const std::string body = SingleFrame(9000, 4500, 0xF708FB04, 32, 560, 560, 1690);
    const codestyle::CodeStyleNode& nec = styles.entries[2].style;
    FieldTables fields;
    const std::string merged =
        "2328"
        "1194" +
        std::string(32, 'u') + "0267t0015";
    EXPECT_EQ(FillRepeatFromFirstFrame(nec, merged, fields), merged);
    EXPECT_TRUE(Groups(Encoded(body, nec).lists[1]).empty());
}

// A repeat is filled only once the frames before it are all in the text: behind a frame without
// data that the capture did not reach, the text stays as it is.
TEST(RepeatFill, ARepeatBehindAFrameWithoutDataIsFilledOnlyWhenThatFrameWasCaptured) {
    const auto styles = codestyle::CompileCodeStyleSource(kStyles);
    ASSERT_EQ(styles.error, "");
    const codestyle::CodeStyleNode& style = styles.entries[3].style;
    const std::string letters = "uvuvvuvuvvuuvuvv";
    const std::string first = "21021084" + letters + "0223t0015";
    const std::string bare = "210208420223t0015";
    struct Case {
        const char* name;
        std::string merged;
        std::string filled;
    };
    const Case cases[] = {
        {"first_frame_only", first, first},
        {"bare_frame_captured", first + bare, first + bare + letters + "0223t0000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FillRepeatFromFirstFrame(style, c.merged, FieldTables{}), c.filled);
    }
}

// A fill only ever appends to the merged text, so the record reads the merges as the scan left
// them, and a scan may leave out merges behind all that the record reads. Texts of every number
// of frames, whole or cut anywhere, of the styles here, several of which fill.
TEST(RepeatFill, OnlyAppendsToTheMergedText) {
    const auto styles = codestyle::CompileCodeStyleSource(kStyles);
    ASSERT_EQ(styles.error, "");
    static constexpr std::array<std::string_view, 7> kPieces = {
        "u", "v", "uvvuvuuvvuvuuvvu", "21021084", "0223", "t0015", "h0015"};
    std::mt19937 random(13);
    int filled = 0;
    for (int round = 0; round < 4000; ++round) {
        const auto& entry = styles.entries[random() % styles.entries.size()];
        std::string merged;
        for (auto pieces = random() % 10; pieces > 0; --pieces) {
            merged += kPieces[random() % kPieces.size()];
        }
        const std::string after = FillRepeatFromFirstFrame(entry.style, merged, FieldTables{});
        ASSERT_EQ(after.substr(0, merged.size()), merged) << entry.style.name;
        filled += after.size() > merged.size() ? 1 : 0;
    }
    EXPECT_GT(filled, 100);
}

}  // namespace
}  // namespace kv::encoder
