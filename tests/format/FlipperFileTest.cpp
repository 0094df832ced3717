/*
 * Checks ReadFlipperFile, which reads 'key: value' lines into one FlipperSignal per 'name:' line,
 * along with ListOfNames and LooksLikeFlipperFile. The Filetype and Version header lines are
 * accepted before the first name, but a key such as 'type' there is an error, and each error
 * message names its line. Address and command are hex bytes, low byte first, the frequency is a
 * plain integer, and raw 'data:' lines are joined into one field.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format/FlipperFile.h"
#include "tests/support/CaseName.h"

namespace kv::format {
namespace {

// Two signals: a parsed one preceded by header and comment lines, and a raw one whose data spans
// two lines.
const std::string kFile =
    "Filetype: IR signals file\n"
    "Version: 1\n"
    "# \n"
    "name: Power\n"
    "type: parsed\n"
    "protocol: NECext\n"
    "address: EE 87 00 00\n"
    "command: 5D A2 00 00\n"
    "# \n"
    "name: Vol #2\n"
    "type: raw\n"
    "frequency: 36000\n"
    "duty_cycle: 0.330000\n"
    "data: 900 450 560\n"
    "data: 1690 560\n";

TEST(FlipperFile, ReadsParsedAndRawSignals) {
    const auto signals = ReadFlipperFile(kFile);
    ASSERT_TRUE(signals.has_value()) << signals.error();
    ASSERT_EQ(signals->size(), 2U);
    const FlipperSignal& power = (*signals)[0];
    EXPECT_EQ(power.name, "Power");
    EXPECT_EQ(power.line, 4);
    EXPECT_EQ(power.type, "parsed");
    EXPECT_EQ(power.protocol, "NECext");
    EXPECT_EQ(power.address, 0x87EEU);  // little-endian bytes
    EXPECT_EQ(power.command, 0xA25DU);
    const FlipperSignal& volume = (*signals)[1];
    EXPECT_EQ(volume.name, "Vol #2");  // a '#' inside a line is no comment
    EXPECT_EQ(volume.type, "raw");
    EXPECT_EQ(volume.frequencyHz, 36000);
    // Every number on both data lines is appended after a space, hence the leading blank.
    EXPECT_EQ(volume.data, " 900 450 560 1690 560");
    // Names are joined with a comma and a space, in file order.
    EXPECT_EQ(ListOfNames(*signals), "Power, Vol #2");
}

struct FieldCase {
    const char* name;
    std::string value;
    std::optional<std::uint32_t> address;  // none: the file is refused
};

class FlipperAddress : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FlipperAddress, IsLittleEndianHexBytes) {
    const auto signals =
        ReadFlipperFile("name: A\ntype: parsed\nprotocol: NEC\naddress: " + GetParam().value +
                        "\ncommand: 01 00 00 00\n");
    if (!GetParam().address) {
        ASSERT_FALSE(signals.has_value());
        EXPECT_NE(signals.error().find("line 4: the address"), std::string::npos)
            << signals.error();
        return;
    }
    ASSERT_TRUE(signals.has_value()) << signals.error();
    EXPECT_EQ(signals->front().address, GetParam().address);
}

// Bytes are read low first, so 80 02 20 01 gives 0x01200280. Two to four bytes are accepted; five
// bytes, a one-digit byte, a non-hex digit or nothing at all are refused.
INSTANTIATE_TEST_SUITE_P(Values, FlipperAddress,
                         ::testing::Values(FieldCase{"FourBytes", "07 00 00 00", 0x07},
                                           FieldCase{"HighBytes", "80 02 20 01", 0x01200280},
                                           FieldCase{"LowerCase", "ea c7 00 00", 0xC7EA},
                                           // Files of older firmware wrote fewer bytes.
                                           FieldCase{"TwoBytes", "EE 87", 0x87EE},
                                           FieldCase{"FiveBytes", "01 00 00 00 00", std::nullopt},
                                           FieldCase{"NotTwoDigits", "7 00 00 00", std::nullopt},
                                           FieldCase{"NotHex", "0G 00 00 00", std::nullopt},
                                           FieldCase{"Empty", "", std::nullopt}),
                         test::CaseName());

// errorPart is text that the error message must contain.
struct RefusedFileCase {
    const char* name;
    std::string text;
    std::string errorPart;
};

class FlipperRefusedFile : public ::testing::TestWithParam<RefusedFileCase> {};

TEST_P(FlipperRefusedFile, NamesTheLine) {
    const auto signals = ReadFlipperFile(GetParam().text);
    ASSERT_FALSE(signals.has_value());
    EXPECT_NE(signals.error().find(GetParam().errorPart), std::string::npos) << signals.error();
}

// Each file fails on its last line: a key before any name, a line with no colon, a frequency with
// a suffix, and a command written with 0x.
INSTANTIATE_TEST_SUITE_P(
    Files, FlipperRefusedFile,
    ::testing::Values(RefusedFileCase{"KeyBeforeName", "Filetype: IR signals file\ntype: raw\n",
                                      "line 2: 'type' before the first 'name:'"},
                      RefusedFileCase{"NoKey", "name: A\n9000 4500\n",
                                      "line 2: expected 'key: value'"},
                      RefusedFileCase{"BadFrequency", "name: A\ntype: raw\nfrequency: 38k\n",
                                      "line 3: the frequency"},
                      RefusedFileCase{"BadCommand", "name: A\ntype: parsed\ncommand: 0x12\n",
                                      "line 3: the command"}),
    test::CaseName());

struct LooksCase {
    const char* name;
    std::string text;
    bool flipper;
};

class FlipperLooks : public ::testing::TestWithParam<LooksCase> {};

TEST_P(FlipperLooks, ByItsFirstEntry) {
    EXPECT_EQ(LooksLikeFlipperFile(GetParam().text), GetParam().flipper);
}

// Only the first line that is neither blank nor a comment decides, and spaces before 'name:' are
// allowed. A 'name:' after timing lines does not count.
INSTANTIATE_TEST_SUITE_P(
    Texts, FlipperLooks,
    ::testing::Values(LooksCase{"Filetype", "Filetype: IR signals file\nVersion: 1\n", true},
                      LooksCase{"NameAfterComments", "# my remote\n\n  name: Power\n", true},
                      LooksCase{"Timings", "9000 4500 560\n", false},
                      LooksCase{"Mode2", "pulse 9000\nspace 4500\n", false},
                      LooksCase{"NameLater", "9000\nname: Power\n", false},
                      LooksCase{"Empty", "", false}),
    test::CaseName());

}  // namespace
}  // namespace kv::format
