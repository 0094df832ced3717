#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// A broken promise is a finding: say which and stop, so that libFuzzer keeps the input.
#define KV_FUZZ_CHECK(condition, detail)                                                      \
    do {                                                                                      \
        if (!(condition)) {                                                                   \
            std::fprintf(stderr, "%s:%d: broken: %s\n  %s\n", __FILE__, __LINE__, #condition, \
                         std::string(detail).c_str());                                        \
            std::abort();                                                                     \
        }                                                                                     \
    } while (false)

namespace kv::fuzz {

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Splits the input at its first line break: two inputs from one (table and record, ...).
// The second part is empty when there is no line break.
inline std::pair<std::string_view, std::string_view> SplitAtLineBreak(std::string_view text) {
    const std::size_t at = text.find('\n');
    if (at == std::string_view::npos) {
        return {text, {}};
    }
    return {text.substr(0, at), text.substr(at + 1)};
}

}  // namespace kv::fuzz
