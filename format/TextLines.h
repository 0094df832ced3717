#pragma once

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

namespace kv::format {

// The line-by-line reading that the text formats share.

// A whole, non-negative number of decimal digits (a carrier in Hz); none for anything else.
inline std::optional<int> ParseWholeNumber(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0) {
        return std::nullopt;
    }
    return value;
}

inline std::string_view TrimBlanks(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n";
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Calls `take(line, number)` with each line as `clean` leaves it (the format's comments
// removed, trimmed), unless that is empty; numbers count from 1. The first error `take` gives
// ends the walk and comes back prefixed with its line; the empty text when there is none.
template <typename Clean, typename Take>
std::string ForEachTextLine(std::string_view text, Clean clean, Take take) {
    int number = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = clean(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++number;
        if (line.empty()) {
            continue;
        }
        if (std::string error = take(line, number); !error.empty()) {
            return "line " + std::to_string(number) + ": " + error;
        }
    }
    return {};
}

}  // namespace kv::format
