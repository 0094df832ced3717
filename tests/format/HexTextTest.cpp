#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "format/HexText.h"
#include "tests/support/CaseName.h"

namespace kv::format {
namespace {

struct FieldCase {
    const char* name;
    std::string_view text;
    std::size_t pos;
    std::size_t width;
    std::optional<std::uint32_t> value;
};

class HexField : public testing::TestWithParam<FieldCase> {};

// Groups of 4 digits are read apart from other widths: each digit counts in its place, and any
// one that is no digit, wherever it stands, leaves the field without a value.
TEST_P(HexField, ReadsItsDigitsOrHasNoValue) {
    const FieldCase& param = GetParam();
    EXPECT_EQ(ReadHexField(param.text, param.pos, param.width), param.value);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HexField,
    testing::Values(FieldCase{"FourDigits", "12AB", 0, 4, 0x12AB},
                    FieldCase{"FourLowerCaseDigits", "ffe0", 0, 4, 0xFFE0},
                    FieldCase{"FourDigitsInsideAText", "FEFE0014EDED", 4, 4, 0x0014},
                    FieldCase{"FourDigitsRunningOut", "FEFE001", 4, 4, std::nullopt},
                    FieldCase{"NoDigitFirst", "G234", 0, 4, std::nullopt},
                    FieldCase{"NoDigitSecond", "1 34", 0, 4, std::nullopt},
                    FieldCase{"NoDigitThird", "12u4", 0, 4, std::nullopt},
                    FieldCase{"NoDigitLast", "123h", 0, 4, std::nullopt},
                    FieldCase{"TwoDigits", "C7", 0, 2, 0xC7},
                    FieldCase{"EightDigits", "FFFFFFFF", 0, 8, 0xFFFFFFFFU},
                    FieldCase{"FiveDigitsOneNone", "1234x", 0, 5, std::nullopt},
                    FieldCase{"NoWidth", "12", 0, 0, std::nullopt}),
    test::CaseName());

}  // namespace
}  // namespace kv::format
