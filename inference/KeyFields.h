#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kv::inference {

// The address and command of a learned key, as the room remote's protocol numbers them (the
// numbers Linux's IR tools and the virtual remote use: "nec:0x0408" is address 0x04, command
// 0x08).
struct KeyFields {
    std::uint32_t address = 0;
    std::uint32_t command = 0;
};

// Reads the address and command from a key record, for the library styles whose data symbols
// are known fields: the NEC, Samsung32, Sony, RC5, RC6 mode 0 and JVC styles. Only the record's
// first frame is read: the frame every press sends. Nothing for any other style (their groups
// are data of unknown meaning), for an inferred style, and for a record that cannot be read or
// whose first frame has another number of symbols than the style sends.
std::optional<KeyFields> ReadKeyFields(std::string_view styleName, std::string_view record);

// An address or command as the log and the tooltip write it: "0x04", "0x1A2B".
std::string FormatFieldValue(std::uint32_t value);

// What took a key and what it sends, in one line: the style's name ("inferred" for the
// program's own inference), then ", address 0x.., command 0x.." when the key's fields are
// known ("NEC, address 0x04, command 0x08"). Empty when nothing took it.
std::string DescribeLearnedKey(std::string_view takenBy, const std::optional<KeyFields>& fields);

}  // namespace kv::inference
