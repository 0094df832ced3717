#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kv::format {

// The remote describes itself in 1024 characters of basic information: four text fields of fixed
// width at fixed places, zero bytes everywhere else.
inline constexpr std::size_t kBasicInfoChars = 1024;
// The identity field, first in the text, tells one remote from another.
inline constexpr std::size_t kRemoteIdentityChars = 30;

// The fields as characters. A remote may send anything in them, even version digits that are not
// hexadecimal, so they are kept as they come and judged by their readers.
struct BasicInfo {
    std::string identity;      // tells one remote from another
    std::string majorVersion;  // two hexadecimal digits of the firmware's version
    std::string minorVersion;  // two more
    std::string typeCode;      // four characters naming the kind of remote

    friend bool operator==(const BasicInfo&, const BasicInfo&) = default;
};

// The fields of a basic-information text, padding included; a field beyond the end of a short
// text is cut short or empty.
BasicInfo ParseBasicInfo(std::string_view text);

// The kBasicInfoChars characters of basic information: each field cut, or padded with spaces, to
// its width.
std::string WriteBasicInfo(const BasicInfo& info);

}  // namespace kv::format
