/*
 * Reads the text of a Flipper infrared file into one FlipperSignal for each "name:" line. Each
 * line that is not blank and not a comment is split at its first colon into a key and a value. A
 * "name" key opens a signal, and every later key fills in the newest signal, so the order of the
 * lines decides which signal a value belongs to. LooksLikeFlipperFile looks only at the first such
 * line, and ListOfNames joins the names that were read for use in messages.
 */
#include "format/FlipperFile.h"

#include "format/HexText.h"
#include "format/TextLines.h"

namespace kv::format {
namespace {

// The separators between the byte tokens of an address or command value.
constexpr std::string_view kBlanks = " \t\r";

// Only a whole line is a comment: a signal's name may hold '#'.
std::string_view WithoutCommentLine(std::string_view line) {
    line = TrimBlanks(line);
    // A comment line comes back empty, just as a blank line does.
    return line.starts_with('#') ? std::string_view{} : line;
}

// Calls `take` with each line that is neither blank nor a comment, trimmed, and its number.
template <typename Take>
std::string ForEachEntry(std::string_view text, Take take) {
    return ForEachTextLine(text, WithoutCommentLine, take);
}

// "07 00 00 00": up to four bytes, the lowest first. Files of older firmware wrote fewer.
std::optional<std::uint32_t> LittleEndianBytes(std::string_view value) {
    std::uint32_t number = 0;
    int bytes = 0;
    std::size_t at = 0;
    // Each pass takes one token between blanks. A token that is not exactly two hex digits, or a
    // fifth token, refuses the whole value, so "7" and "07 00 00 00 00" both read as none.
    // Example: "34 12" gives 0x34 | 0x12 << 8 = 0x1234.
    while ((at = value.find_first_not_of(kBlanks, at)) != std::string_view::npos) {
        const auto end = value.find_first_of(kBlanks, at);
        const std::string_view token =
            value.substr(at, end == std::string_view::npos ? end : end - at);
        const auto byte = token.size() == 2 ? ParseHex(token) : std::nullopt;
        if (!byte || bytes == 4) {
            return std::nullopt;
        }
        number |= *byte << (8 * bytes++);
        // When the token ran to the end of the value, end is npos; the next search from npos finds
        // nothing, and the loop ends.
        at = end;
    }
    // A value with no tokens reads as none, not as zero.
    return bytes == 0 ? std::nullopt : std::optional<std::uint32_t>(number);
}

}  // namespace

bool LooksLikeFlipperFile(std::string_view text) {
    bool flipper = false;
    ForEachEntry(text, [&](std::string_view line, int) -> std::string {
        // If the text holds no entry, the lambda never runs and the answer stays false.
        flipper = line.starts_with("Filetype:") || line.starts_with("name:");
        return "first entry read";  // one entry decides
    });
    return flipper;
}

Result<std::vector<FlipperSignal>> ReadFlipperFile(std::string_view text) {
    std::vector<FlipperSignal> signals;
    const std::string error =
        ForEachEntry(text, [&](std::string_view line, int number) -> std::string {
            const auto colon = line.find(':');
            if (colon == std::string_view::npos) {
                return "expected 'key: value'";
            }
            const std::string_view key = TrimBlanks(line.substr(0, colon));
            const std::string_view value = TrimBlanks(line.substr(colon + 1));
            if (key == "name") {
                // Each "name:" starts a new signal that keeps its line number and has every other
                // field empty; a name that is repeated makes a second signal.
                signals.push_back(
                    FlipperSignal{std::string(value), number, {}, {}, {}, {}, {}, {}});
                return {};
            }
            // These header keys are accepted anywhere, even between signals, and nothing of them
            // is kept.
            if (key == "Filetype" || key == "Version") {
                return {};
            }
            if (signals.empty()) {
                return "'" + std::string(key) + "' before the first 'name:'";
            }
            // Every later key fills in the signal opened most recently; a repeated type,
            // frequency, protocol, address or command replaces the earlier value.
            FlipperSignal& signal = signals.back();
            if (key == "type") {
                signal.type = value;
            } else if (key == "frequency") {
                signal.frequencyHz = ParseWholeNumber(value);
                if (!signal.frequencyHz) {
                    return "the frequency is not a number of Hz";
                }
            } else if (key == "data") {
                // Long raw signals are written over several data lines.
                signal.data += ' ';
                // Each piece is prefixed with a space, so the joined data always begins with a
                // space and the pieces never run together.
                signal.data += value;
            } else if (key == "protocol") {
                signal.protocol = value;
            } else if (key == "address" || key == "command") {
                const auto field = LittleEndianBytes(value);
                if (!field) {
                    return "the " + std::string(key) + " is not a list of at most four hex bytes";
                }
                (key == "address" ? signal.address : signal.command) = field;
            }
            return {};  // duty_cycle and keys of later versions carry nothing a capture keeps
        });
    // The lambda's first non-empty answer is the error; an empty result means every line was
    // taken.
    if (!error.empty()) {
        return Fail(error);
    }
    return signals;
}

std::string ListOfNames(const std::vector<FlipperSignal>& signals) {
    std::string list;
    for (const FlipperSignal& signal : signals) {
        // A separator goes before every name except the first.
        list += list.empty() ? "" : ", ";
        list += signal.name;
    }
    return list;
}

}  // namespace kv::format
