#include "device/FlipperProtocols.h"

#include <array>
#include <string>
#include <string_view>

#include "device/IrProtocolEncoders.h"
#include "format/HexText.h"

namespace kv::device {
namespace {

// The protocols as a Flipper file names them, and the widest address and command each takes.
struct FlipperProtocol {
    std::string_view name;
    std::uint32_t maxAddress;
    std::uint32_t maxCommand;
};

constexpr std::array<FlipperProtocol, 10> kFlipperProtocols{{
    {"NEC", 0xFF, 0xFF},
    {"NECext", 0xFFFF, 0xFFFF},
    {"Samsung32", 0xFF, 0xFF},
    {"RC5", 0x1F, 0x3F},
    {"RC5X", 0x1F, 0x3F},
    {"RC6", 0xFF, 0xFF},
    {"SIRC", 0x1F, 0x7F},
    {"SIRC15", 0xFF, 0x7F},
    {"SIRC20", 0x1FFF, 0x7F},
    {"Kaseikyo", 0x03FFFFFF, 0x3FF},
}};

std::string ProtocolNames() {
    std::string names;
    for (const FlipperProtocol& protocol : kFlipperProtocols) {
        names += names.empty() ? "" : ", ";
        names += protocol.name;
    }
    return names;
}

format::MeasuredSignal Measured(const IrSignal& signal) {
    return format::MeasuredSignal{signal.durationsUs, signal.carrierKHz * 1000};
}

// A short press of one of the synthesiser's own protocols; the fields have been checked.
format::MeasuredSignal Pressed(IrProtocol protocol, std::uint32_t address, std::uint32_t command) {
    return Measured(*SynthesiseSignal(SignalRequest{protocol, address, command, 0, false}));
}

// Kaseikyo's six bytes, the lowest sent first: the maker's code, its parity nibble and the
// first genre, the second genre and the command's low nibble, the id and the command's high
// six bits, and the exclusive-or of the three bytes before it.
std::uint64_t KaseikyoBits(std::uint32_t address, std::uint32_t command) {
    const std::uint64_t maker = (address >> 8) & 0xFFFF;
    const std::uint64_t genre1 = (address >> 4) & 0xF;
    const std::uint64_t genre2 = address & 0xF;
    const std::uint64_t id = (address >> 24) & 0x3;
    const std::uint64_t makerBytes = (maker & 0xFF) ^ (maker >> 8);
    const std::uint64_t makerParity = (makerBytes & 0xF) ^ (makerBytes >> 4);
    const std::uint64_t byte2 = makerParity | (genre1 << 4);
    const std::uint64_t byte3 = genre2 | ((command & 0xF) << 4);
    const std::uint64_t byte4 = ((command >> 4) & 0x3F) | (id << 6);
    const std::uint64_t check = byte2 ^ byte3 ^ byte4;
    return maker | (byte2 << 16) | (byte3 << 24) | (byte4 << 32) | (check << 40);
}

}  // namespace

Result<format::MeasuredSignal> FlipperProtocols::Encode(const format::FlipperSignal& signal) const {
    const FlipperProtocol* known = nullptr;
    for (const FlipperProtocol& protocol : kFlipperProtocols) {
        known = protocol.name == signal.protocol ? &protocol : known;
    }
    if (known == nullptr) {
        return Fail("the protocol '" + signal.protocol + "' cannot be turned into timings (" +
                    ProtocolNames() + " can)");
    }
    if (!signal.address || !signal.command) {
        return Fail("a parsed signal needs an address and a command");
    }
    const std::uint32_t address = *signal.address;
    const std::uint32_t command = *signal.command;
    if (address > known->maxAddress || command > known->maxCommand) {
        const bool wideAddress = address > known->maxAddress;
        return Fail(std::string(wideAddress ? "the address " : "the command ") +
                    format::FormatHexLiteral(wideAddress ? address : command) + " is wider than " +
                    std::string(known->name) + " carries (at most " +
                    format::FormatHexLiteral(wideAddress ? known->maxAddress : known->maxCommand) +
                    ")");
    }
    const std::string_view name = known->name;
    if (name == "NEC") {
        return Pressed(IrProtocol::Nec, address, command);
    }
    if (name == "NECext") {
        // Both fields are sent as they are, the low byte first: no inverse anywhere.
        return Measured(SynthesiseNecBits(address | (command << 16), 1));
    }
    if (name == "Samsung32") {
        return Pressed(IrProtocol::Samsung32, address, command);
    }
    if (name == "RC5" || name == "RC5X") {
        // RC5X is the second start bit cleared, which the synthesiser sends for commands 64-127.
        return Pressed(IrProtocol::Rc5, address, command | (name == "RC5X" ? 0x40 : 0));
    }
    if (name == "RC6") {
        return Pressed(IrProtocol::Rc6Mode0, address, command);
    }
    if (name == "SIRC") {
        return Pressed(IrProtocol::Sony12, address, command);
    }
    if (name == "SIRC15") {
        return Pressed(IrProtocol::Sony15, address, command);
    }
    if (name == "SIRC20") {
        // The 13 bits as sent: 5 device bits, then 8 extension bits; the synthesiser keeps the
        // device in the high byte.
        return Pressed(IrProtocol::Sony20, ((address & 0x1F) << 8) | (address >> 5), command);
    }
    return Measured(SynthesiseKaseikyoBits(KaseikyoBits(address, command), 1));
}

}  // namespace kv::device
