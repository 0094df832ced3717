#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "format/Result.h"

namespace kv::format {

// A Flipper ".ir" file: "key: value" lines, a "name:" line opening each signal, '#' lines
// between them. A raw signal gives its carrier ("frequency:") and its durations ("data:", mark
// first, over one line or several); a parsed signal names its protocol and gives its address
// and command as little-endian hex byte lists ("address: 07 00 00 00" is 7).
struct FlipperSignal {
    std::string name;
    int line = 0;      // of its "name:"
    std::string type;  // "raw" or "parsed" as the file says; anything else is kept to refuse
    // A raw signal's.
    std::optional<int> frequencyHz;
    std::string data;
    // A parsed signal's; none when the file leaves them out.
    std::string protocol;
    std::optional<std::uint32_t> address;
    std::optional<std::uint32_t> command;
};

// Whether the text is a Flipper file: its first line that is neither blank nor a '#' comment
// is "Filetype: ..." or "name: ...".
bool LooksLikeFlipperFile(std::string_view text);

// Every signal of the file, in the file's order. Refused, naming the line, when a line is not
// "key: value", a key of a signal comes before the first "name:", a frequency is not a number
// of Hz, or an address or command is not a list of at most four hex bytes.
Result<std::vector<FlipperSignal>> ReadFlipperFile(std::string_view text);

// The names, in the file's order, as a list for a message: "Power, Vol_up, Mute".
std::string ListOfNames(const std::vector<FlipperSignal>& signals);

}  // namespace kv::format
