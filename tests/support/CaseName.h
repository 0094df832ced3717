#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace kv::test {

// A text as a test name: GoogleTest takes only letters, digits and underscores, so every other
// character becomes an underscore.
inline std::string AsTestName(std::string text) {
    for (char& c : text) {
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return text;
}

// Names each case of a parameterised table after the case's `name` field:
// INSTANTIATE_TEST_SUITE_P(Cases, SomeTest, ::testing::ValuesIn(kCases), CaseName()).
struct CaseName {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return std::string(info.param.name);
    }
};

}  // namespace kv::test
