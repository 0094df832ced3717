#include "device/FactoryTable.h"

#include <array>
#include <cstdint>
#include <vector>

#include "device/RemoteDevice.h"
#include "format/HexText.h"
#include "format/KeyCodeTable.h"

namespace kv::device {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The style block all preset keys share: a 38 kHz pulse-distance code with a
// 9 ms / 4.5 ms head, 560 µs marks and 560 / 1690 µs spaces, a 108 ms frame.
const Bytes kPresetStyleBlock{0x0E, 0x16, 0x34, 0x0A, 0x3E, 0x3E, 0x00, 0x00, 0x22, 0x10, 0xC2,
                              0x2F, 0x80, 0x01, 0x02, 0x05, 0x02, 0xC0, 0x80, 0x02, 0xC0, 0x82};

// Flags of a preset entry: a code of the maker's, not a learned one (bit 0x40 clear).
constexpr std::uint8_t kPresetFlags = 0x80;

struct Preset {
    std::uint8_t keyCode;
    std::uint8_t command;  // sent with the maker's TV address 0x04
};
constexpr std::uint8_t kPresetAddress = 0x04;
constexpr std::array<Preset, 6> kPresets{{
    {0x00, 0x08},  // TV/POWER
    {0x02, 0x0B},  // TV/ AV/TV
    {0x04, 0x02},  // TV/ VOL+
    {0x0A, 0x11},  // TV/1
    {0x0B, 0x12},  // TV/2
    {0x17, 0x02},  // IPTV/VOL+, the partner of TV/ VOL+
}};
constexpr std::array<std::uint8_t, 2> kPresetPair{0x04, 0x17};

Bytes KeyBlock(const Preset& preset) {
    return {kPresetAddress, static_cast<std::uint8_t>(~kPresetAddress), preset.command,
            static_cast<std::uint8_t>(~preset.command)};
}

std::string ToHex(const Bytes& bytes) {
    std::string text;
    text.reserve(bytes.size() * 2);
    for (std::uint8_t byte : bytes) {
        format::AppendHexByte(text, byte);
    }
    return text;
}

// Where a part of a record ends in the table, counted in size_t so that the
// sum cannot overflow; a negative offset or length would come out huge and so
// be refused.
std::size_t EndOf(int offset, int length) {
    return static_cast<std::size_t>(offset) + static_cast<std::size_t>(length);
}

}  // namespace

std::string FactoryKeyCodeTable() {
    const std::vector<format::KeyCodePair> pairs{
        {format::FormatHex(kPresetPair[0], 2), format::FormatHex(kPresetPair[1], 2)}};
    const int styleOffset =
        static_cast<int>(format::DataBlocksOffset(pairs.size(), kPresets.size()));
    const int styleLength = static_cast<int>(kPresetStyleBlock.size());
    std::vector<format::KeyCodeTableEntry> entries;
    std::string blocks = ToHex(kPresetStyleBlock);
    int keyBlockOffset = styleOffset + styleLength;
    for (const Preset& preset : kPresets) {
        const Bytes block = KeyBlock(preset);
        const int keyBlockLength = static_cast<int>(block.size());
        entries.push_back({format::FormatHex(preset.keyCode, 2), format::FormatHex(kPresetFlags, 2),
                           styleOffset, styleLength, keyBlockOffset, keyBlockLength});
        blocks += ToHex(block);
        keyBlockOffset += keyBlockLength;
    }
    // The presets are laid out within the table's limits, so the writer takes them.
    return format::WriteKeyCodeTable(pairs, entries, blocks).value_or(std::string());
}

bool IsStorableKeyCodeTable(std::string_view text) {
    if (text.empty() || text.size() > kKeyCodeTableSize || text.size() % 2 != 0 ||
        !format::IsHexText(text)) {
        return false;
    }
    const auto table = format::ParseKeyCodeTable(text);
    if (!table) {
        return false;
    }
    for (const format::KeyCodeTableEntry& entry : table->entries) {
        if (EndOf(entry.firstOffset, entry.firstLength) > table->bytes ||
            EndOf(entry.secondOffset, entry.secondLength) > table->bytes) {
            return false;
        }
    }
    return true;
}

}  // namespace kv::device
