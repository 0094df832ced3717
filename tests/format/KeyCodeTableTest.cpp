/*
 * Checks the key-code table codec. ParseKeyCodeTable reads a hex image into pairs, entries and
 * data blocks, CheckKeyCodeTable reports a TableFault for an image, and WriteKeyCodeTable lays
 * pairs, entries and block bytes out again or names the fault that stops it. The cases show the
 * layout: a pair-count byte and an entry-count byte, two bytes per pair, eight per entry, then the
 * blocks the entries point into. NUL filler after the hex is ignored.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format/HexText.h"
#include "format/KeyCodeTable.h"
#include "format/Limits.h"
#include "tests/support/KeyCodeTableTexts.h"

namespace kv::format {
namespace {

using testsupport::kTwoKeys;
using testsupport::kWithPair;
// Entry points to the support helper that builds one 16-digit entry from code, flags, and two
// block offsets and lengths.
constexpr auto Entry = testsupport::TableEntry;

TEST(ParseKeyCodeTable, ReadsPairsAndEntries) {
    // The ten NUL characters are filler and must not count toward the image.
    const auto table = ParseKeyCodeTable(kWithPair + std::string(10, '\0'));
    ASSERT_TRUE(table.has_value());
    EXPECT_EQ(table->pairs, (std::vector<KeyCodePair>{{"05", "07"}}));
    ASSERT_EQ(table->entries.size(), 3u);
    EXPECT_EQ(table->entries[2].code, "01");
    EXPECT_EQ(table->entries[2].firstOffset, 31);
    EXPECT_EQ(table->entries[2].firstLength, 3);
    EXPECT_EQ(table->entries[2].secondOffset, 34);
    EXPECT_EQ(table->bytes, 35u);
    // entriesEnd is a byte offset, where the data blocks begin.
    EXPECT_EQ(table->entriesEnd, 28u);
}

struct FaultCase {
    const char* name;
    std::string table;
    TableFault fault;
};

class CheckKeyCodeTableCases : public ::testing::TestWithParam<FaultCase> {};

TEST_P(CheckKeyCodeTableCases, FindsTheFault) {
    EXPECT_EQ(CheckKeyCodeTable(GetParam().table), GetParam().fault)
        << DescribeTableFault(CheckKeyCodeTable(GetParam().table));
}

// The size limit includes the two header bytes: 2 + kMaxTableBytes bytes is too large, while
// kMaxTableBytes bytes in all fits. Offsets are two bytes, low first: in the lower-case case 0a00
// is 10, and both two-byte blocks end exactly at byte 14. In BlockPastTheEnd the image is 15
// bytes, so a block at 14 of length 3 overruns it. Offset 2 lies inside the entries, but offset 0
// with length 2 is accepted.
INSTANTIATE_TEST_SUITE_P(
    Tables, CheckKeyCodeTableCases,
    ::testing::Values(
        FaultCase{"Sound", kTwoKeys, TableFault::None},
        FaultCase{"SoundWithFiller", kTwoKeys + std::string(100, '\0'), TableFault::None},
        FaultCase{"EmptyTableWithoutKeys", "0000", TableFault::None},
        FaultCase{"LowerCaseDigits", "00010acf0a00020c000200000000", TableFault::None},
        FaultCase{"Nothing", "", TableFault::Empty},
        FaultCase{"OnlyFiller", std::string(10, '\0'), TableFault::Empty},
        FaultCase{"NotHex", "00 0", TableFault::NotHex},
        FaultCase{"HalfAByte", "00000", TableFault::OddLength},
        FaultCase{"LargerThanTheRemote", "0000" + std::string(2 * kMaxTableBytes, '0'),
                  TableFault::TooLarge},
        FaultCase{"LargestThatFits", "0000" + std::string(2 * kMaxTableBytes - 4, '0'),
                  TableFault::None},
        FaultCase{"PairsCutShort", "03000102", TableFault::SectionsCutShort},
        FaultCase{"EntriesCutShort", "0002" + Entry("01", "CF", 0, 0, 0, 0),
                  TableFault::SectionsCutShort},
        FaultCase{"BlockTooLong", "0001" + Entry("01", "CF", 0, 0, 10, 128) + std::string(256, '0'),
                  TableFault::BlockTooLong},
        FaultCase{"BlockPastTheEnd", "0001" + Entry("01", "CF", 10, 4, 14, 3) + "0102030405",
                  TableFault::BlockOutsideImage},
        FaultCase{"BlockOverTheEntries", "0001" + Entry("01", "CF", 2, 4, 10, 1) + "05",
                  TableFault::BlockOverlapsEntries},
        FaultCase{"ShortFirstBlockAtOffsetZero", "0001" + Entry("01", "CF", 0, 2, 10, 1) + "05",
                  TableFault::None}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(ParseKeyCodeTable, ReadsEntriesCutShortOnlyWhenAskedTo) {
    // The count says two entries, but only one full entry and two bytes of the next follow.
    const std::string cut = "0002" + Entry("01", "CF", 0, 0, 0, 0) + "0203";
    EXPECT_FALSE(ParseKeyCodeTable(cut).has_value());
    const auto table = ParseKeyCodeTable(cut, CutShortEntries::Ignore);
    ASSERT_TRUE(table.has_value()) << table.error();
    ASSERT_EQ(table->entries.size(), 1u);
    EXPECT_EQ(table->entries[0].KeyCode(), 1);
    EXPECT_TRUE(table->entries[0].HoldsLearnedCode());
    // The entry is cut to 15 digits and Z is added, giving a non-hex digit that Ignore does not
    // excuse.
    EXPECT_FALSE(ParseKeyCodeTable("0002" + Entry("01", "CF", 0, 0, 0, 0).substr(0, 15) + "Z",
                                   CutShortEntries::Ignore)
                     .has_value());
}

TEST(ParseKeyCodeTable, ReadsOnlyCodesAndFlagsWhenTheBlocksAreDamaged) {
    // The first block's offset is not hexadecimal: the table is damaged, but the key it holds
    // and its flags can still be read.
    const std::string damaged = "0001" + std::string("07CF") + "ZZ00" + "00" + "0A00" + "02";
    // Reading all fields fails on the ZZ offset even when cut-short entries are ignored.
    EXPECT_FALSE(ParseKeyCodeTable(damaged, CutShortEntries::Ignore).has_value());
    const auto table =
        ParseKeyCodeTable(damaged, CutShortEntries::Ignore, EntryFields::CodeAndFlags);
    ASSERT_TRUE(table.has_value()) << table.error();
    ASSERT_EQ(table->entries.size(), 1u);
    EXPECT_EQ(table->entries[0].KeyCode(), 7);
    EXPECT_TRUE(table->entries[0].HoldsLearnedCode());
    // A bad digit in the code itself is refused even when only code and flags are read.
    EXPECT_FALSE(ParseKeyCodeTable("0001" + std::string("Z7CF") + "000000000000",
                                   CutShortEntries::Ignore, EntryFields::CodeAndFlags)
                     .has_value());
}

TEST(KeyCodeTableImage, DataBlockIsWhatLiesInsideTheImage) {
    const auto table = ParseKeyCodeTable(kWithPair);
    ASSERT_TRUE(table.has_value());
    // Each byte comes back as two hex digits, clipped at the image end. A length of 5 from byte 34
    // passes byte 35, so one byte is left, and at byte 35 nothing is.
    EXPECT_EQ(table->DataBlock(31, 3), "ABCDEF");
    EXPECT_EQ(table->DataBlock(34, 5), "77");
    EXPECT_EQ(table->DataBlock(35, 1), "");
}

TEST(WriteKeyCodeTable, LaysOutCountsPairsEntriesAndBlocks) {
    const auto table = ParseKeyCodeTable(kWithPair);
    ASSERT_TRUE(table.has_value());
    // The blocks are the hex after the entries, starting 2 × entriesEnd digits in.
    const std::string blocks(table->image.substr(2 * table->entriesEnd));
    EXPECT_EQ(WriteKeyCodeTable(table->pairs, table->entries, blocks), kWithPair);
    // 2 header bytes + 1 pair × 2 + 3 entries × 8 = 28.
    EXPECT_EQ(DataBlocksOffset(1, 3), table->entriesEnd);
}

struct WriteCase {
    const char* name;
    std::vector<KeyCodePair> pairs;
    std::vector<KeyCodeTableEntry> entries;
    std::string blocks;
    TableFault fault;
};

class WriteKeyCodeTableRefusal : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WriteKeyCodeTableRefusal, NamesTheFault) {
    const auto table = WriteKeyCodeTable(GetParam().pairs, GetParam().entries, GetParam().blocks);
    // On an unexpected success, the written table is printed.
    ASSERT_FALSE(table.has_value()) << *table;
    EXPECT_EQ(table.error(), GetParam().fault) << DescribeTableFault(table.error());
}

// 256 entries cannot fit the two-digit count, and kMaxTableBytes of blocks plus the header pass
// the limit. In the last case the entries end at byte 10, so a block at 10 of length 2 needs 12
// bytes, but the image has only 11.
INSTANTIATE_TEST_SUITE_P(
    Tables, WriteKeyCodeTableRefusal,
    ::testing::Values(
        WriteCase{"TooManyEntries",
                  {},
                  std::vector<KeyCodeTableEntry>(256, {"01", "CF"}),
                  "",
                  TableFault::TooManyItems},
        WriteCase{"LargerThanTheRemote",
                  {},
                  {},
                  std::string(2 * kMaxTableBytes, '0'),
                  TableFault::TooLarge},
        WriteCase{"CodeNotTwoDigits", {{"5", "07"}}, {}, "", TableFault::FieldDoesNotFit},
        WriteCase{
            "LengthAboveByte", {}, {{"01", "CF", 0, 0, 10, 256}}, "", TableFault::FieldDoesNotFit},
        WriteCase{"BlockOutsideTheImage",
                  {},
                  {{"01", "CF", 0, 0, 10, 2}},
                  "11",
                  TableFault::BlockOutsideImage}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace
}  // namespace kv::format
