#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/CaseName.h"
#include "tests/support/TemporaryFolder.h"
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
    // A corpus is read into one capture: nothing of the line before may stay.
    CorpusCapture fresh;
    CorpusCapture used;
    ASSERT_TRUE(ParseCorpusLine(
        R"({"id":"before","style":"X","tv":true,"freq":40000,"us":[1,2,3,4,5,6,7]})", used));
    for (CorpusCapture* capture : {&fresh, &used}) {
        ASSERT_EQ(ParseCorpusLine(c.line, *capture), c.readable);
        if (!c.readable) {
            continue;
        }
        EXPECT_EQ(capture->id, c.id);
        EXPECT_EQ(capture->label, c.label);
        EXPECT_EQ(capture->tv, c.tv);
        EXPECT_EQ(capture->carrierHz, c.carrierHz);
        EXPECT_EQ(capture->carrierStated, c.carrierStated);
        EXPECT_EQ(capture->durationsUs, c.durations);
    }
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
        LineCase{"number_with_leading_zero", R"({"us":[0560]})", false},
        LineCase{"signs_zeros_and_fifteen_digits",
                 R"({"us":[0,-0,-560,999999999999999,1000000000000000,1e3,2.5]})",
                 true,
                 "?",
                 "UNLABELLED",
                 false,
                 0,
                 false,
                 {0, -0.0, -560, 999999999999999.0, 1000000000000000.0, 1000, 2.5}},
        LineCase{"minus_alone", R"({"us":[-,560]})", false},
        LineCase{"number_cut_at_a_point", R"({"us":[560.]})", false}),
    kv::test::CaseName());

// A corpus file read line by line: lines longer than what is read at once, a last line without
// a newline, and the unreadable lines counted. A plain file reads as a gzip'd one.
TEST(CorpusFile, ReadsEveryLineWhateverItsLengthAndCountsTheUnreadable) {
    const kv::test::TemporaryFolder folder;
    const std::filesystem::path path = folder.Path() / "corpus.jsonl";
    std::vector<std::vector<double>> written;
    std::string text;
    for (int line = 0; line < 40; ++line) {
        std::vector<double>& durations = written.emplace_back();
        std::string numbers;
        // Lines of growing length, the longest well over the 64 KiB read at once.
        for (int i = 0; i < 30 + line * line * 12; ++i) {
            durations.push_back(100 + (line * 7 + i) % 900);
            numbers += (i ? "," : "") + std::to_string(static_cast<int>(durations.back()));
        }
        text += R"({"id":"c)" + std::to_string(line) + R"(","us":[)" + numbers + "]}\n";
        if (line % 10 == 3) {
            text += "not json\n\n";
        }
    }
    text += R"({"id":"last","us":[560]})";
    written.push_back({560});
    {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    CorpusFile file(path.string());
    ASSERT_TRUE(file.Open());
    std::size_t read = 0;
    for (CorpusCapture capture; file.Next(capture); ++read) {
        ASSERT_LT(read, written.size());
        EXPECT_EQ(capture.id, read + 1 == written.size() ? "last" : "c" + std::to_string(read));
        EXPECT_EQ(capture.durationsUs, written[read]) << capture.id;
    }
    EXPECT_EQ(read, written.size());
    // Each "not json" line and the empty line after it.
    EXPECT_EQ(file.UnreadableLines(), 8);
}

}  // namespace
}  // namespace kv::corpus
