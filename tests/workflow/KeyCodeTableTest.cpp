/*
 * Tests MergeKeyRecord, which rebuilds a hex key-code table with one key's record added, replaced
 * or removed, or refuses with a MergeRefusal. Every accepted result must also pass
 * CheckKeyCodeTable. The tests also cover the size and entry-count limits, the refusal reasons
 * with their descriptions, and LayoutFirstParts, which stores equal first blocks once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format/HexText.h"
#include "format/KeyCodeTable.h"
#include "format/KeyRecord.h"
#include "tests/support/KeyCodeTableTexts.h"
#include "workflow/KeyCodeTable.h"

namespace kv::workflow {
namespace {

using format::FormatHex;

using testsupport::kFirst4;
using testsupport::kSecond10;
using testsupport::kSecond3;
using testsupport::kTwoKeys;
using testsupport::kWithPair;
// Short names for the shared builders, so expected tables read as entry plus block texts.
constexpr auto KeyRecord = testsupport::LearnedKeyRecord;
constexpr auto Entry = testsupport::TableEntry;

// One merge: the table, the record merged into it, and the expected table, which is empty when the
// merge must be refused.
struct MergeCase {
    const char* name;
    std::string table;
    std::string record;
    std::string expected;
};

class MergeKeyRecordCases : public ::testing::TestWithParam<MergeCase> {};

// An empty expected table: the merge is refused.
TEST_P(MergeKeyRecordCases, RebuildsTheTable) {
    const auto merged = MergeKeyRecord(GetParam().table, GetParam().record);
    if (GetParam().expected.empty()) {
        // On an unexpected success the merged table is printed.
        EXPECT_FALSE(merged.has_value()) << *merged;
        return;
    }
    // On an unexpected refusal the reason's description is printed.
    ASSERT_TRUE(merged.has_value()) << DescribeMergeRefusal(merged.error());
    EXPECT_EQ(*merged, GetParam().expected);
    EXPECT_EQ(format::CheckKeyCodeTable(*merged), format::TableFault::None);
}

// The two-byte header and one 8-byte entry end at byte 10, so the 4-byte kFirst4 is placed at
// offset 10 and kSecond10 at 10 + 4 = 14.
const std::string kOneKey =
    "00"
    "01" +
    Entry("00", "CF", 10, 4, 14, 10) + kFirst4 + kSecond10;

// Cases show that removal re-sorts entries and repacks blocks. A first block shorter than three
// bytes gets offset 0 and stores nothing. Bytes past the image are ignored, and a block running
// past the end is cut to the bytes present. A part of 256 hex digits, or 128 bytes, is refused as
// longer than 127.
INSTANTIATE_TEST_SUITE_P(
    Tables, MergeKeyRecordCases,
    ::testing::Values(
        MergeCase{"FirstKeyIntoAnEmptyTable", "0000", KeyRecord("00", kFirst4, kSecond10), kOneKey},
        MergeCase{"EqualFirstPartsAreStoredOnce", kOneKey, KeyRecord("02", kFirst4, kSecond3),
                  kTwoKeys},
        MergeCase{"EmptyRecordRemovesTheKey", kTwoKeys, format::EmptyKeyRecord("00"),
                  "00"
                  "01" +
                      Entry("02", "CF", 10, 4, 14, 3) + kFirst4 + kSecond3},
        MergeCase{"RecordWithoutSecondPartRemovesTheKey", kTwoKeys,
                  "0001"
                  "02"
                  "C70A00"
                  "04"
                  "0E"
                  "00"
                  "00" +
                      kFirst4,
                  "00"
                  "01" +
                      Entry("00", "CF", 10, 4, 14, 10) + kFirst4 + kSecond10},
        MergeCase{"EmptyRecordOfAnAbsentKeySortsAndRepacks", kWithPair,
                  format::EmptyKeyRecord("20"),
                  "01"
                  "0507"
                  "03" +
                      Entry("01", "CF", 28, 3, 31, 1) + Entry("05", "4F", 0, 0, 32, 1) +
                      Entry("07", "01", 0, 0, 33, 2) +
                      "ABCDEF"
                      "77"
                      "56"
                      "1234"},
        MergeCase{"FirstCodeOfAPairDropsThePartner", kWithPair, format::EmptyKeyRecord("05"),
                  "00"
                  "01" +
                      Entry("01", "CF", 10, 3, 13, 1) +
                      "ABCDEF"
                      "77"},
        MergeCase{"SecondCodeOfAPairDropsThePartner", kWithPair, KeyRecord("07", kFirst4, kSecond3),
                  "00"
                  "02" +
                      Entry("01", "CF", 18, 3, 25, 1) + Entry("07", "CF", 21, 4, 26, 3) + "ABCDEF" +
                      kFirst4 + "77" + kSecond3},
        // Codes are values: the case of their hex digits does not matter.
        MergeCase{"LowerCasePairOfAnUpperCaseKeyGoes",
                  "01"
                  "0a0b"
                  "00",
                  "00010A000000000000000000", "0000"},
        MergeCase{"UpperCasePairOfALowerCaseKeyGoes",
                  "01"
                  "0A0B"
                  "00",
                  "00010b000000000000000000", "0000"},
        // A damaged pair of the key with itself goes, the key's new entry stays.
        MergeCase{"PairOfTheKeyWithItselfKeepsTheKey",
                  "01"
                  "0505"
                  "00",
                  KeyRecord("05", "A1B2C3", "D4E5"),
                  "00"
                  "01" +
                      Entry("05", "CF", 10, 3, 13, 2) +
                      "A1B2C3"
                      "D4E5"},
        // A 3-byte first block is stored, and the blocks after it keep their
        // offsets.
        MergeCase{"ThreeByteFirstBlockIsStored", "0000", KeyRecord("05", "A1B2C3", "D4E5"),
                  "00"
                  "01" +
                      Entry("05", "CF", 10, 3, 13, 2) +
                      "A1B2C3"
                      "D4E5"},
        MergeCase{"TwoByteFirstBlockIsNotStored", "0000", KeyRecord("05", "A1B2", "D4E5"),
                  "00"
                  "01" +
                      Entry("05", "CF", 0, 2, 10, 2) + "D4E5"},
        MergeCase{"FillerAfterTheImageIsNotRead", kOneKey + std::string(200, '\0'),
                  KeyRecord("02", kFirst4, kSecond3), kTwoKeys},
        MergeCase{"BlockPastTheEndKeepsWhatWasFound",
                  "00"
                  "01" +
                      Entry("03", "CF", 0, 0, 10, 4) + "1122",
                  format::EmptyKeyRecord("09"),
                  "00"
                  "01" +
                      Entry("03", "CF", 0, 0, 10, 2) + "1122"},
        MergeCase{"RefusesAPartLongerThan127Bytes", "0000",
                  KeyRecord("05", kFirst4, std::string(256, 'A')), ""},
        MergeCase{"RefusesARecordShorterThanItsLengths", "0000",
                  KeyRecord("05", kFirst4, kSecond3).substr(0, 30), ""},
        MergeCase{"RefusesANonHexRecord", "0000", KeyRecord("05", kFirst4, "AABBCG"), ""},
        MergeCase{"RefusesARecordWithoutHeader", "0000", "0001", ""},
        MergeCase{"RefusesANonHexTable", "0X00", KeyRecord("05", kFirst4, kSecond3), ""},
        MergeCase{"RefusesATableCutInItsPairs", "0201020304", KeyRecord("05", kFirst4, kSecond3),
                  ""},
        MergeCase{"RefusesAKeptBlockThatIsNotHex",
                  "00"
                  "01" +
                      Entry("03", "CF", 0, 0, 10, 2) + "11ZZ",
                  KeyRecord("05", kFirst4, kSecond3), ""}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// Each key adds an 8-byte entry and its own 127-byte second part (two key digits plus 252 'A's, so
// no two are equal), while the shared kFirst4 is stored once. On the first refusal, the current
// size plus one more key must exceed kMaxTableBytes.
TEST(MergeKeyRecord, RefusesATableTooLargeForTheRemote) {
    // Keys with 127-byte second parts (135 bytes each) fill the remote after 45.
    std::string table = "0000";
    std::string block;
    for (int key = 0; key < 60; ++key) {
        block = FormatHex(key, 2) + std::string(252, 'A');
        const auto merged = MergeKeyRecord(table, KeyRecord(FormatHex(key, 2), kFirst4, block));
        if (!merged) {
            EXPECT_EQ(merged.error(), MergeRefusal::TooLarge);
            EXPECT_GT(table.size() / 2 + 8 + 127, format::kMaxTableBytes);
            return;
        }
        table = *merged;
    }
    // Reaching this line means the size limit was never enforced.
    FAIL() << "sixty keys of 127-byte parts fitted the remote";
}

// The table holds 255 entries with no blocks and codes 00 to FE. A new code FF would make a 256th
// entry and is refused, while replacing FE keeps the count and is accepted.
TEST(MergeKeyRecord, RefusesTheTwoHundredAndFiftySixthEntry) {
    std::string table = "00FF";
    for (int key = 0; key < 255; ++key) {
        table += Entry(FormatHex(key, 2), "01", 0, 0, 0, 0);
    }
    ASSERT_EQ(format::CheckKeyCodeTable(table), format::TableFault::None);
    const auto refused = MergeKeyRecord(table, KeyRecord("FF", kFirst4, kSecond3));
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(), MergeRefusal::TooManyEntries);
    EXPECT_TRUE(MergeKeyRecord(table, KeyRecord("FE", kFirst4, kSecond3)).has_value());
}

// Keys 3, 9 and 200 share kFirst4, so one copy is stored at offset 40 under the lowest key, 3.
// Keys 9 and 200 point to 40 with their blocks emptied. The 2-byte block of key 5 and the unused
// key 7 get offset 0, and the result is 40 + 4 = 44.
TEST(LayoutFirstParts, SharesEqualBlocksAtTheLowestKey) {
    KeyCodeInfoTable records;
    for (int key : {3, 9, 200}) {
        records[key].used = true;
        records[key].firstBlock = kFirst4;
    }
    records[5].used = true;
    records[5].firstBlock = "0102";    // too short to store
    records[7].firstBlock = "FFFFFF";  // not used
    EXPECT_EQ(LayoutFirstParts(records, 40), 44);
    EXPECT_EQ(records[3].firstOffset, 40);
    EXPECT_EQ(records[3].firstBlock, kFirst4);
    for (int key : {9, 200}) {
        EXPECT_EQ(records[key].firstOffset, 40);
        EXPECT_EQ(records[key].firstBlock, "");
    }
    EXPECT_EQ(records[5].firstOffset, 0);
    EXPECT_EQ(records[7].firstOffset, 0);
}

}  // namespace
}  // namespace kv::workflow

namespace kv::workflow {
namespace {

// Each refusal reason comes from its own input: a table whose pair count promises bytes that are
// missing, a record cut to an odd 25 digits, a record whose lengths are too long, and a kept block
// that is not hex. The last one must also have a non-empty description.
TEST(MergeKeyRecord, NamesTheReasonOfARefusal) {
    const std::string record =
        "0001"
        "05"
        "C70A00"
        "02"
        "0C"
        "00"
        "01"
        "A1B2"
        "C3";
    EXPECT_TRUE(MergeKeyRecord("0000", record).has_value());
    EXPECT_EQ(MergeKeyRecord("0100", record).error(), MergeRefusal::DamagedTable);
    EXPECT_EQ(MergeKeyRecord("0000", record.substr(0, 25)).error(), MergeRefusal::UnreadableRecord);
    EXPECT_EQ(MergeKeyRecord("0000",
                             "0001"
                             "05"
                             "C70A00"
                             "80"
                             "8A"
                             "00"
                             "01")
                  .error(),
              MergeRefusal::PartTooLong);
    const std::string damagedBlock =
        "0001"
        "03CF"
        "0000"
        "00"
        "0A00"
        "02"
        "11ZZ";
    const auto outcome = MergeKeyRecord(damagedBlock, record);
    ASSERT_FALSE(outcome.has_value());
    EXPECT_EQ(outcome.error(), MergeRefusal::NotWritable);
    EXPECT_STRNE(DescribeMergeRefusal(outcome.error()), "");
}

}  // namespace
}  // namespace kv::workflow
