#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "device/FlipperProtocols.h"
#include "tests/support/CaseName.h"

namespace kv::device {
namespace {

format::FlipperSignal Parsed(const char* protocol, std::uint32_t address, std::uint32_t command) {
    format::FlipperSignal signal;
    signal.name = "Key";
    signal.type = "parsed";
    signal.protocol = protocol;
    signal.address = address;
    signal.command = command;
    return signal;
}

std::vector<double> Durations(const std::string& timings) {
    std::vector<double> durations;
    std::istringstream in(timings);
    int value = 0;
    while (in >> value) {
        durations.push_back(std::abs(value));
    }
    return durations;
}

// The frames' bytes of a pulse-distance signal, each byte's lowest bit first: a space longer
// than twice the mark before it is a one. The head (mark and space) is skipped.
std::vector<int> PulseDistanceBytes(const std::vector<double>& durations, std::size_t bits) {
    std::vector<int> bytes(bits / 8, 0);
    for (std::size_t bit = 0; bit < bits && 3 + 2 * bit < durations.size(); ++bit) {
        if (durations[3 + 2 * bit] > 2 * durations[2 + 2 * bit]) {
            bytes[bit / 8] |= 1 << (bit % 8);
        }
    }
    return bytes;
}

struct ReferenceCase {
    const char* name;
    format::FlipperSignal signal;
    int carrierHz;
    // The first frame as Linux's own encoders send the same frame (irctl-encode), or empty
    // where they know no such protocol.
    std::string reference;
    // Else the pulse-distance frame's bytes as sent.
    std::vector<int> bytes;
};

class FlipperProtocolsReference : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(FlipperProtocolsReference, SendsTheFrameTheFileMeans) {
    const ReferenceCase& c = GetParam();
    const auto sent = FlipperProtocols().Encode(c.signal);
    ASSERT_TRUE(sent.has_value()) << sent.error();
    EXPECT_EQ(sent->carrierHz, c.carrierHz);
    const std::vector<double>& durations = sent->durationsUs;
    if (c.reference.empty()) {
        EXPECT_EQ(PulseDistanceBytes(durations, 8 * c.bytes.size()), c.bytes);
        return;
    }
    const std::vector<double> reference = Durations(c.reference);
    ASSERT_GE(durations.size(), reference.size());
    for (std::size_t i = 0; i < reference.size(); ++i) {
        EXPECT_NEAR(durations[i], reference[i], 1.5) << "duration " << i;
    }
    // A press of more frames (Sony sends three) goes on after a frame gap.
    if (durations.size() > reference.size()) {
        EXPECT_GE(durations[reference.size()], 10000.0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Protocols, FlipperProtocolsReference,
    ::testing::Values(
        // address: 07 00 00 00, command: 12 00 00 00
        ReferenceCase{"Nec",
                      Parsed("NEC", 0x07, 0x12),
                      38000,
                      "+9000 -4500 +563 -1688 +563 -1688 +563 -1688 +563 -563 +563 -563 +563 -563 "
                      "+563 -563 +563 -563 +563 -563 +563 -563 +563 -563 +563 -1688 +563 -1688 "
                      "+563 -1688 +563 -1688 +563 -1688 +563 -563 +563 -1688 +563 -563 +563 -563 "
                      "+563 -1688 +563 -563 +563 -563 +563 -563 +563 -1688 +563 -563 +563 -1688 "
                      "+563 -1688 +563 -563 +563 -1688 +563 -1688 +563 -1688 +563",
                      {}},
        // address: EE 87 00 00, command: 5D 00 00 00: the command's high byte is not its
        // low byte's inverse, as the kernel's nec32:0x87EE005D sends it.
        ReferenceCase{"NecExtendedSixteenBitCommand",
                      Parsed("NECext", 0x87EE, 0x005D),
                      38000,
                      "+9000 -4500 +563 -563 +563 -1688 +563 -1688 +563 -1688 +563 -563 +563 -1688 "
                      "+563 -1688 +563 -1688 +563 -1688 +563 -1688 +563 -1688 +563 -563 +563 -563 "
                      "+563 -563 +563 -563 +563 -1688 +563 -1688 +563 -563 +563 -1688 +563 -1688 "
                      "+563 -1688 +563 -563 +563 -1688 +563 -563 +563 -563 +563 -563 +563 -563 "
                      "+563 -563 +563 -563 +563 -563 +563 -563 +563 -563 +563",
                      {}},
        // rc5:0x1c3f
        ReferenceCase{"Rc5",
                      Parsed("RC5", 0x1C, 0x3F),
                      36000,
                      "+889 -889 +1778 -1778 +889 -889 +889 -889 +1778 -889 +889 -1778 +889 -889 "
                      "+889 -889 +889 -889 +889 -889 +889 -889 +889",
                      {}},
        // RC5X's command 0C is the kernel's rc5 command 4C: rc5:0x054c
        ReferenceCase{"Rc5x",
                      Parsed("RC5X", 0x05, 0x0C),
                      36000,
                      "+1778 -889 +889 -889 +889 -889 +889 -1778 +1778 -1778 +1778 -889 +889 -1778 "
                      "+889 -889 +1778 -889 +889",
                      {}},
        // rc6_0:0x1234
        ReferenceCase{"Rc6",
                      Parsed("RC6", 0x12, 0x34),
                      36000,
                      "+2667 -889 +444 -888 +444 -444 +444 -444 +444 -889 +889 -444 +444 -444 "
                      "+444 -444 +888 -888 +444 -444 +888 -888 +444 -444 +444 -444 +888 -444 "
                      "+444 -888 +888 -888 +444 -444 +444",
                      {}},
        // sony12:0x01000c
        ReferenceCase{"Sirc",
                      Parsed("SIRC", 0x01, 0x0C),
                      40000,
                      "+2400 -600 +600 -600 +600 -600 +1200 -600 +1200 -600 +600 -600 +600 -600 "
                      "+600 -600 +1200 -600 +600 -600 +600 -600 +600 -600 +600",
                      {}},
        // sony15:0x4a0012
        ReferenceCase{"Sirc15",
                      Parsed("SIRC15", 0x4A, 0x12),
                      40000,
                      "+2400 -600 +600 -600 +1200 -600 +600 -600 +600 -600 +1200 -600 +600 -600 "
                      "+600 -600 +600 -600 +1200 -600 +600 -600 +1200 -600 +600 -600 +600 -600 "
                      "+1200 -600 +600",
                      {}},
        // The 13 bits as sent, device 1A then extension 0B: the kernel's sony20:0x1a0b15.
        ReferenceCase{"Sirc20",
                      Parsed("SIRC20", 0x1A | (0x0B << 5), 0x15),
                      40000,
                      "+2400 -600 +1200 -600 +600 -600 +1200 -600 +600 -600 +1200 -600 +600 -600 "
                      "+600 -600 +600 -600 +1200 -600 +600 -600 +1200 -600 +1200 -600 +1200 -600 "
                      "+1200 -600 +600 -600 +1200 -600 +600 -600 +600 -600 +600 -600 +600",
                      {}},
        // The address twice, the command and its inverse.
        ReferenceCase{
            "Samsung32", Parsed("Samsung32", 0x07, 0x0B), 38000, "", {0x07, 0x07, 0x0B, 0xF4}},
        // A Panasonic TV's power key (address: 80 02 20 00, command: D0 03 00 00): the maker
        // 2002, parity 0 and genre 8, genre 0 and the command's low nibble 0, its high bits
        // 3D, and the check byte BD.
        ReferenceCase{"Kaseikyo",
                      Parsed("Kaseikyo", 0x00200280, 0x3D0),
                      37000,
                      "",
                      {0x02, 0x20, 0x80, 0x00, 0x3D, 0xBD}},
        // Another maker's code, id 1: maker 3254, its parity (0x32 ^ 0x54 = 66: 0), genres 1
        // and 2, command 0x123.
        ReferenceCase{"KaseikyoOtherMaker",
                      Parsed("Kaseikyo", 0x01325412, 0x123),
                      37000,
                      "",
                      {0x54, 0x32, 0x10, 0x32, 0x52, 0x10 ^ 0x32 ^ 0x52}}),
    test::CaseName());

struct RefusalCase {
    const char* name;
    format::FlipperSignal signal;
    std::string errorPart;
};

class FlipperProtocolsRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(FlipperProtocolsRefusal, SaysWhy) {
    const auto sent = FlipperProtocols().Encode(GetParam().signal);
    ASSERT_FALSE(sent.has_value());
    EXPECT_NE(sent.error().find(GetParam().errorPart), std::string::npos) << sent.error();
}

format::FlipperSignal WithoutCommand() {
    format::FlipperSignal signal = Parsed("NEC", 1, 2);
    signal.command.reset();
    return signal;
}

INSTANTIATE_TEST_SUITE_P(
    Fields, FlipperProtocolsRefusal,
    ::testing::Values(
        RefusalCase{"UnknownProtocol", Parsed("RCA", 1, 2), "'RCA' cannot be turned into timings"},
        RefusalCase{"ProtocolNamesAreExact", Parsed("nec", 1, 2), "'nec'"},
        RefusalCase{"NecAddressTooWide", Parsed("NEC", 0x100, 2), "the address 0x100 is wider"},
        RefusalCase{"Rc5CommandTooWide", Parsed("RC5", 1, 0x40), "the command 0x40 is wider"},
        RefusalCase{"SircCommandTooWide", Parsed("SIRC20", 1, 0x80), "at most 0x7F"},
        RefusalCase{"KaseikyoAddressTooWide", Parsed("Kaseikyo", 0x04000000, 1), "address"},
        RefusalCase{"NoCommand", WithoutCommand(), "address and a command"}),
    test::CaseName());

}  // namespace
}  // namespace kv::device
