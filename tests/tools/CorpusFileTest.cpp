#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/CaseName.h"
#include "tools/corpus/CorpusFile.h"

namespace kv::corpus {
namespace {

// Each line as the corpus reader takes it, whether its direct scan or the JSON parser reads it.
struct LineCase {
    const char* name;
    const char* line;
    bool readable;
    std::string id = "?";
    std::string label = "UNLABELLED";
    bool tv = false;
    int carrierHz = 0;
    bool carrierStated = false;
    std::vector<double> durations = {};
};

class CorpusLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(CorpusLineTest, ReadsTheFieldsTheEvaluationUses) {
    const LineCase& c = GetParam();
    CorpusCapture capture;
    ASSERT_EQ(ParseCorpusLine(c.line, capture), c.readable);
    if (!c.readable) {
        return;
    }
    EXPECT_EQ(capture.id, c.id);
    EXPECT_EQ(capture.label, c.label);
    EXPECT_EQ(capture.tv, c.tv);
    EXPECT_EQ(capture.carrierHz, c.carrierHz);
    EXPECT_EQ(capture.carrierStated, c.carrierStated);
    EXPECT_EQ(capture.durationsUs, c.durations);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CorpusLineTest,
    ::testing::Values(
        LineCase{"plain",
                 R"({"id":"a#1","freq":38000,"style":"NEC","tv":true,"us":[9000,4500,560]})",
                 true,
                 "a#1",
                 "NEC",
                 true,
                 38000,
                 true,
                 {9000, 4500, 560}},
        LineCase{"spaced_with_other_fields",
                 R"( { "source" : "x", "bits" : [1, {"a": null}], "us" : [ 1.5e2 , -3, 0.25 ] } )",
                 true,
                 "?",
                 "UNLABELLED",
                 false,
                 0,
                 false,
                 {150, -3, 0.25}},
        // Escapes go to the JSON parser, which decodes them.
        LineCase{"escaped_id",
                 R"({"id":"caf\u00e9 \"1\"","us":[560]})",
                 true,
                 "caf\xC3\xA9 \"1\"",
                 "UNLABELLED",
                 false,
                 0,
                 false,
                 {560}},
        LineCase{"fractional_carrier",
                 R"({"freq":38000.7,"us":[560]})",
                 true,
                 "?",
                 "UNLABELLED",
                 false,
                 38000,
                 true,
                 {560}},
        LineCase{"values_that_are_no_numbers_left_out",
                 R"({"us":[560,"x",null,[1],420]})",
                 true,
                 "?",
                 "UNLABELLED",
                 false,
                 0,
                 false,
                 {560, 420}},
        // Whole numbers take a quicker path than fractions; both must give the same doubles.
        LineCase{"whole_numbers_at_and_beyond_exact_digits",
                 R"({"us":[-0,123456789012345,9007199254740993,-42,7.0]})",
                 true,
                 "?",
                 "UNLABELLED",
                 false,
                 0,
                 false,
                 {0, 123456789012345.0, 9007199254740992.0, -42, 7}},
        LineCase{"empty_durations", R"({"us":[]})", true},
        LineCase{"no_durations", R"({"id":"a","freq":38000})", false},
        LineCase{"durations_not_an_array", R"({"us":"560 560"})", false},
        LineCase{"tv_not_a_boolean", R"({"tv":"yes","us":[560]})", false},
        LineCase{"text_after_the_object", R"({"us":[560]} x)", false},
        LineCase{"cut_short", R"({"us":[560,)", false},
        LineCase{"not_an_object", R"([560])", false},
        LineCase{"number_with_leading_zero", R"({"us":[0560]})", false}),
    kv::test::CaseName());

}  // namespace
}  // namespace kv::corpus
