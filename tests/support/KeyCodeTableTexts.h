#pragma once

#include <string>

#include "format/HexText.h"

// Key records and key-code tables written out by hand, for the tests of the table's reader and
// of the merge.
namespace kv::testsupport {

// A key record of `code` with the given first and second parts (hex text).
inline std::string LearnedKeyRecord(const std::string& code, const std::string& first,
                                    const std::string& second) {
    const int d = static_cast<int>(first.size() / 2);
    const int e = static_cast<int>(second.size() / 2);
    return "0001" + code + "C70A00" + format::FormatHex(d, 2) + format::FormatHex(d + 10, 2) +
           "00" + format::FormatHex(e, 2) + first + second;
}

// A table entry of 8 bytes, its offsets written low byte first.
inline std::string TableEntry(const std::string& code, const std::string& flags, int firstOffset,
                              int firstLength, int secondOffset, int secondLength) {
    const auto lowFirst = [](int v) {
        return format::FormatHex(v & 0xFF, 2) + format::FormatHex(v >> 8, 2);
    };
    return code + flags + lowFirst(firstOffset) + format::FormatHex(firstLength, 2) +
           lowFirst(secondOffset) + format::FormatHex(secondLength, 2);
}

inline const std::string kFirst4 = "0E160A34";  // a first part of 4 bytes
inline const std::string kSecond10 = "00112233445566778899";
inline const std::string kSecond3 = "AABBCC";

// Keys 00 and 02 sharing their first part.
inline const std::string kTwoKeys =
    "00"
    "02" +
    TableEntry("00", "CF", 18, 4, 22, 10) + TableEntry("02", "CF", 18, 4, 32, 3) + kFirst4 +
    kSecond10 + kSecond3;
// Entries out of order, a preset entry with its own blocks, a pair 05/07.
inline const std::string kWithPair =
    "01"
    "0507"
    "03" +
    TableEntry("07", "01", 0, 0, 28, 2) + TableEntry("05", "4F", 0, 0, 30, 1) +
    TableEntry("01", "CF", 31, 3, 34, 1) +
    "1234"
    "56"
    "ABCDEF"
    "77";

}  // namespace kv::testsupport
