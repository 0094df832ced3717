#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace kv::format {

// The remote's tables, key records and captures, and the texts between the analysis stages,
// travel as hexadecimal text. Numbers are written in upper case with a minimum of digits and
// read back in either case, since hand-edited files and older tools write lower case.

// Each character's digit value, -1 for a character that is no hexadecimal digit: one look-up
// per character, as the capture texts are read digit by digit many times over. 16 bits wide so
// that reading an entry is a plain widening of a signed value, never of a character.
inline constexpr std::array<std::int16_t, 256> kHexDigitValues = [] {
    std::array<std::int16_t, 256> values{};
    for (int c = 0; c < 256; ++c) {
        int value = -1;
        if (c >= '0' && c <= '9') {
            value = c - '0';
        } else if (c >= 'A' && c <= 'F') {
            value = c - 'A' + 10;
        } else if (c >= 'a' && c <= 'f') {
            value = c - 'a' + 10;
        }
        values[static_cast<std::size_t>(c)] = static_cast<std::int16_t>(value);
    }
    return values;
}();

// The value of one hexadecimal digit, -1 for any other character.
constexpr int HexDigitValue(char c) {
    return kHexDigitValues[static_cast<unsigned char>(c)];
}

// Whether every character of `text` is a hexadecimal digit (an empty text is).
constexpr bool IsHexText(std::string_view text) {
    for (const char c : text) {
        if (HexDigitValue(c) < 0) {
            return false;
        }
    }
    return true;
}

// The unsigned value of the `width` digits (1 to 8) at `pos` of `text`; none when the text runs
// out before them or one of them is no hexadecimal digit.
constexpr std::optional<std::uint32_t> ReadHexField(std::string_view text, std::size_t pos,
                                                    std::size_t width) {
    if (width == 0 || width > 8 || pos > text.size() || text.size() - pos < width) {
        return std::nullopt;
    }
    // The common case, a group of 4 digits, read without a loop: the capture texts, frame
    // patterns and frame texts are made of them and read over and over.
    if (width == 4) {
        const int d0 = HexDigitValue(text[pos]);
        const int d1 = HexDigitValue(text[pos + 1]);
        const int d2 = HexDigitValue(text[pos + 2]);
        const int d3 = HexDigitValue(text[pos + 3]);
        if ((d0 | d1 | d2 | d3) < 0) {
            return std::nullopt;
        }
        return static_cast<std::uint32_t>((d0 << 12) | (d1 << 8) | (d2 << 4) | d3);
    }
    std::uint32_t value = 0;
    for (const char c : text.substr(pos, width)) {
        const int digit = HexDigitValue(c);
        if (digit < 0) {
            return std::nullopt;
        }
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return value;
}

// The value of a whole text of 1 to 8 digits; none for an empty, longer or non-hex text.
constexpr std::optional<std::uint32_t> ParseHex(std::string_view text) {
    return ReadHexField(text, 0, text.size());
}

// Appends `value` as upper-case hexadecimal with at least `minDigits` digits (more when it
// needs them).
inline void AppendHex(std::string& out, std::uint64_t value, int minDigits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // The common case, a capture's or a record's group of 4 digits, written directly.
    if (minDigits == 4 && value <= 0xFFFF) {
        const char digits[4] = {kDigits[value >> 12], kDigits[(value >> 8) & 0xF],
                                kDigits[(value >> 4) & 0xF], kDigits[value & 0xF]};
        out.append(digits, 4);
        return;
    }
    // Written from the back of a buffer long enough for 16 digits and the zeros in front of
    // them, then appended at once: the key records and frame texts are made of these.
    constexpr int kMaxDigits = 16;
    const int width = minDigits > kMaxDigits ? kMaxDigits : minDigits;
    if (minDigits > kMaxDigits) {
        out.append(static_cast<std::size_t>(minDigits - kMaxDigits), '0');
    }
    char buffer[kMaxDigits];
    int start = kMaxDigits;
    do {
        buffer[--start] = kDigits[value % 16];
        value /= 16;
    } while (value != 0);
    while (kMaxDigits - start < width) {
        buffer[--start] = '0';
    }
    out.append(buffer + start, static_cast<std::size_t>(kMaxDigits - start));
}

inline std::string FormatHex(std::uint64_t value, int minDigits) {
    std::string out;
    AppendHex(out, value, minDigits);
    return out;
}

// `value` as a C literal, "0x1F", for messages that name a field's value; at least
// `minDigits` digits ("0x04" for an address byte with 2).
inline std::string FormatHexLiteral(std::uint64_t value, int minDigits = 1) {
    return "0x" + FormatHex(value, minDigits);
}

// Each byte's two upper-case digits, so that a byte is written with one look-up: a key record's
// groups are written into its text for every capture encoded.
inline constexpr std::array<std::array<char, 2>, 256> kHexBytePairs = [] {
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    std::array<std::array<char, 2>, 256> pairs{};
    for (std::size_t byte = 0; byte < pairs.size(); ++byte) {
        pairs[byte] = {kDigits[byte >> 4], kDigits[byte & 0xF]};
    }
    return pairs;
}();

// Writes `byte` over the two characters at `at`.
inline void WriteHexByte(char* at, std::uint8_t byte) {
    std::memcpy(at, kHexBytePairs[byte].data(), 2);
}

// Appends the low byte of `value` as two digits: the byte fields of a key record.
inline void AppendHexByte(std::string& out, std::int64_t value) {
    const auto byte = static_cast<std::size_t>(static_cast<std::uint64_t>(value) & 0xFFU);
    out.append(kHexBytePairs[byte].data(), 2);
}

}  // namespace kv::format
