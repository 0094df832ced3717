/*
 * Tests the key-record text format. ReadKeyRecord parses hex text into a KeyRecord, and
 * WriteKeyRecord renders it back; a record must round-trip to its own text with the spaces
 * removed. The writer must refuse, with a message, any field pushed past its slot.
 * ReadKeyRecordParts must keep the code as written and report whether both parts are present and
 * hexadecimal. SplitKeyRecords must cut a multi-line text into records tagged with their starting
 * line, or refuse and name the line at fault.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "format/KeyRecord.h"

namespace kv::format {
namespace {

// An NEC key record: unit 53 ticks, multipliers 63, carrier byte 0A, two layouts, a 108 ms
// period before layout 1, repeat 1, symbols (+1, -1) and (+1, -3) steps, and a second part of
// 14 bytes.
constexpr const char* kNecRecord =
    "0001 1C C7 0A00 16 20 00 0E"
    " 0E 16 34 0A 3E 3E 00 00 22 10 C2 2F 80 01 02 05 02 C0 80 02 C0 82"
    " 02 0A 05 CF 87 47 55 47 AA C0 03 CF 83 C0";
// The second part of kNecRecord, without spaces, so expected texts can end with it.
constexpr const char* kNecSecondPart = "020A05CF87475547AAC003CF83C0";

// The fields kNecRecord must read into. The writer tests start from this record and change or
// spoil one field at a time.
KeyRecord NecFields() {
    KeyRecord record;
    record.keyCode = 0x1C;
    record.unitTicks = 53;
    record.carrierByte = 0x0A;
    record.markMultiplier = 63;
    record.spaceMultiplier = 63;
    record.layoutCount = 2;
    record.sequenceLength = 2;
    record.repeatCount = 1;
    record.sequenceTable = {{0x2FC2, true, 1}};
    record.symbols = {{0xC0, 0x80}, {0xC0, 0x82}};
    record.secondPart = {0x02, 0x0A, 0x05, 0xCF, 0x87, 0x47, 0x55,
                         0x47, 0xAA, 0xC0, 0x03, 0xCF, 0x83, 0xC0};
    return record;
}

// The writer's output has no spaces, so spaced constants are stripped before comparing; std::erase
// on a string needs C++20.
std::string WithoutSpaces(std::string text) {
    std::erase(text, ' ');
    return text;
}

// Reading and writing are checked in both directions on the same text, so any field the reader
// drops or the writer places elsewhere shows up as a mismatch.
TEST(KeyRecord, ReadsEveryFieldAndWritesTheSameText) {
    const auto read = ReadKeyRecord(kNecRecord);
    ASSERT_TRUE(read.has_value()) << read.error();
    EXPECT_EQ(*read, NecFields());
    // Header: 0001, key code, C7, 0A00, LL = 22, LL + 10, 00, NN = 14.
    EXPECT_EQ(WriteKeyRecord(*read), WithoutSpaces(kNecRecord));
}

// Shortening the sequence to one element with no table moves the symbol table and everything after
// it. The expected text is spelled out piece by piece, and reading it back must give the changed
// record unchanged.
TEST(KeyRecord, ASequenceLengthOfOneGivesTheSymbolTableAtTen) {
    KeyRecord record = NecFields();
    record.sequenceLength = 1;
    record.repeatCount = 0;
    record.sequenceTable.clear();
    // LL = 10 + 8, the symbol table at 10 and the second part at LL + 10 = 1C.
    const std::string expected = std::string("00011CC70A0012") + "1C000E" + "0A12340A3E3E00002100" +
                                 "0205" + "02C080" + "02C082" + kNecSecondPart;
    EXPECT_EQ(WriteKeyRecord(record), expected);
    EXPECT_EQ(ReadKeyRecord(expected), record);
}

// One refusal case: a name for the generated test and a change that pushes one field of NecFields
// past what the writer accepts.
struct UnfitCase {
    const char* name;
    std::function<void(KeyRecord&)> spoil;
};

class KeyRecordWriterRefusal : public ::testing::TestWithParam<UnfitCase> {};

// The message after ASSERT_FALSE is only built when the assertion fails, that is when text holds a
// value, so dereferencing it there is sound.
TEST_P(KeyRecordWriterRefusal, SaysWhichFieldDoesNotFit) {
    KeyRecord record = NecFields();
    GetParam().spoil(record);
    const auto text = WriteKeyRecord(record);
    ASSERT_FALSE(text.has_value()) << *text;
    EXPECT_FALSE(text.error().empty());
}

// Each case steps just past one bound, such as 256 for the byte-sized key code and 16 for the
// nibble-sized layout count. The name generator reuses the case name, so a failure names the
// field.
INSTANTIATE_TEST_SUITE_P(
    Fields, KeyRecordWriterRefusal,
    ::testing::Values(
        UnfitCase{"KeyCodeAboveByte", [](KeyRecord& r) { r.keyCode = 256; }},
        UnfitCase{"UnitTicksZero", [](KeyRecord& r) { r.unitTicks = 0; }},
        UnfitCase{"UnitTicksAbove256", [](KeyRecord& r) { r.unitTicks = 257; }},
        UnfitCase{"MultiplierAbove256", [](KeyRecord& r) { r.spaceMultiplier = 257; }},
        UnfitCase{"CarrierByteAbove255", [](KeyRecord& r) { r.carrierByte = 256; }},
        UnfitCase{"LayoutCountAboveNibble", [](KeyRecord& r) { r.layoutCount = 16; }},
        UnfitCase{"TailWithoutEntry", [](KeyRecord& r) { r.tailCount = 1; }},
        UnfitCase{"ElementTimeAbove16Bits", [](KeyRecord& r) { r.sequenceTable[0].time = 65536; }},
        UnfitCase{"NegativeElementTime", [](KeyRecord& r) { r.sequenceTable[0].time = -1; }},
        UnfitCase{"FiveSymbols", [](KeyRecord& r) { r.symbols.resize(5, {0xC0}); }},
        UnfitCase{"FirstPartAbove245Bytes",
                  [](KeyRecord& r) { r.symbols = {std::vector<std::uint8_t>(240, 0xC0)}; }},
        UnfitCase{"EmptySecondPart", [](KeyRecord& r) { r.secondPart.clear(); }},
        UnfitCase{"SecondPartAbove255Bytes", [](KeyRecord& r) { r.secondPart.assign(256, 0xC0); }}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// The code keeps its lowercase digits "0a" as written, while keyCode gives its value, 10. The
// parts are cut by the header's byte counts: 2 first-part bytes give the 4 digits "03A1", 1
// second-part byte gives "B2", and the trailing "C3" belongs to neither part.
TEST(KeyRecordParts, TakesTheCodeAsWrittenAndThePartsItHolds) {
    const auto parts = ReadKeyRecordParts("00010aC70A000204000103A1B2C3");
    ASSERT_TRUE(parts.has_value()) << parts.error();
    EXPECT_EQ(parts->code, "0a");
    EXPECT_EQ(parts->keyCode, 10);
    EXPECT_EQ(parts->firstPartBytes, 2);
    EXPECT_EQ(parts->secondPartBytes, 1);
    EXPECT_EQ(parts->firstPart, "03A1");
    EXPECT_EQ(parts->secondPart, "B2");
    EXPECT_TRUE(parts->PartsPresent());
}

// A header that is cut short, or whose code is not hex, gives no value at all. A readable header
// with short or non-hex parts still gives a value, but PartsPresent is false. EmptyKeyRecord's
// text reads back with its code and zero bytes in both parts.
TEST(KeyRecordParts, KnowsPartsCutShortOrNotHexadecimal) {
    EXPECT_FALSE(ReadKeyRecordParts("00010AC70A00020400").has_value());
    EXPECT_FALSE(ReadKeyRecordParts("0001XXC70A0002040001").has_value());
    EXPECT_FALSE(ReadKeyRecordParts("00010AC70A000204000103A1")->PartsPresent());
    EXPECT_FALSE(ReadKeyRecordParts("00010AC70A000204000103A1ZZ")->PartsPresent());
    const std::string emptyRecord = EmptyKeyRecord("1C");
    const auto empty = ReadKeyRecordParts(emptyRecord);
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(empty->code, "1C");
    EXPECT_EQ(empty->firstPartBytes + empty->secondPartBytes, 0);
}

// Two small records: one byte in each part.
constexpr const char* kRecord05 = "000105C70A00010B0001AABB";
// These two differ only in their code and part bytes, so a split that swaps or merges them is
// caught.
constexpr const char* kRecord06 = "000106C70A00010B0001CCDD";

struct SplitCase {
    const char* name;
    std::string text;
    // An empty list marks a case the split must refuse; errorPart must then appear in its message.
    std::vector<KeyRecordLine> records;  // none: refused
    std::string errorPart;
};

class KeyRecordSplit : public ::testing::TestWithParam<SplitCase> {};

// Records must come back in order, each with the line it starts on, counted from 1.
TEST_P(KeyRecordSplit, TakesEveryRecordOrRefusesWithTheLine) {
    const SplitCase& c = GetParam();
    const auto records = SplitKeyRecords(c.text);
    if (c.records.empty()) {
        ASSERT_FALSE(records.has_value());
        EXPECT_NE(records.error().find(c.errorPart), std::string::npos) << records.error();
        return;
    }
    ASSERT_TRUE(records.has_value()) << records.error();
    ASSERT_EQ(records->size(), c.records.size());
    for (std::size_t i = 0; i < c.records.size(); ++i) {
        EXPECT_EQ((*records)[i].record, c.records[i].record) << i;
        EXPECT_EQ((*records)[i].line, c.records[i].line) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, KeyRecordSplit,
    ::testing::Values(SplitCase{"OneALine",
                                std::string(kRecord05) + "\n" + kRecord06 + "\n",
                                {{kRecord05, 1}, {kRecord06, 2}},
                                ""},
                      SplitCase{"SpacedAndBlankLines",
                                "\r\n0001 05C7 0A00 010B 0001 AA BB\r\n\n" + std::string(kRecord06),
                                {{kRecord05, 2}, {kRecord06, 4}},
                                ""},
                      SplitCase{"OneOverSeveralLines",
                                std::string(kNecRecord).substr(0, 30) + "\n" +
                                    std::string(kNecRecord).substr(30, 40) + "\n\n" +
                                    std::string(kNecRecord).substr(70) + "\n",
                                {{WithoutSpaces(kNecRecord), 1}},
                                ""},
                      // The removal record is written with more zeros than its header counts.
                      SplitCase{"RemovalRecordWithFiller",
                                EmptyKeyRecord("1C") + "\n" + kRecord05,
                                {{"00011C" + std::string(14, '0'), 1}, {kRecord05, 2}},
                                ""},
                      SplitCase{"TwoOnOneLine", std::string(kRecord05) + kRecord06, {}, "line 1"},
                      SplitCase{"ShorterThanItsHeaderSays",
                                "000105C70A00010B0001AA\n" + std::string(kRecord06),
                                {},
                                "line 2: the key record that starts on line 1 ends"},
                      SplitCase{"LastCutShort",
                                std::string(kRecord05) + "\n000106C70A00010B0001CC",
                                {},
                                "line 2: the key record is cut short"},
                      SplitCase{"HeaderCutShort",
                                std::string(kRecord05) + "\n000106C7",
                                {},
                                "line 2: the key record is cut short inside its header"},
                      SplitCase{"NotHexadecimal",
                                std::string(kRecord05) + "\n# key 06\n",
                                {},
                                "line 2 is not hexadecimal"},
                      SplitCase{"Nothing", " \n\n", {}, "no key record"}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace
}  // namespace kv::format
