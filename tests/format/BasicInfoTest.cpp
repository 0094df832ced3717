#include <gtest/gtest.h>

#include <string>

#include "format/BasicInfo.h"

namespace kv::format {
namespace {

TEST(BasicInfo, FieldsSitWhereTheRemoteSendsThem) {
    const std::string info = WriteBasicInfo({"REMOTE-A", "01", "02", "7315"});
    ASSERT_EQ(info.size(), kBasicInfoChars);
    EXPECT_EQ(info.substr(0, 30), "REMOTE-A" + std::string(22, ' '));
    EXPECT_EQ(info.substr(64, 2), "01");
    EXPECT_EQ(info.substr(66, 2), "02");
    EXPECT_EQ(info.substr(70, 4), "7315");
    EXPECT_EQ(info.substr(30, 34), std::string(34, '\0'));
    EXPECT_EQ(info.substr(74), std::string(kBasicInfoChars - 74, '\0'));
}

TEST(BasicInfo, FieldsAreWrittenAsGivenCutToTheirWidth) {
    // Digits that are not hexadecimal must reach the reader, to try its refusal.
    const std::string info = WriteBasicInfo({std::string(40, 'I'), "0G", "2", "88889"});
    EXPECT_EQ(info.substr(0, 31), std::string(30, 'I') + '\0');
    EXPECT_EQ(info.substr(64, 4), "0G2 ");
    EXPECT_EQ(info.substr(70, 5), std::string("8888") + '\0');
}

TEST(BasicInfo, ReadsBackWhatWasWrittenPaddingIncluded) {
    const BasicInfo read = ParseBasicInfo(WriteBasicInfo({"KV R207A", "01", "2", "7315"}));
    EXPECT_EQ(read, (BasicInfo{"KV R207A" + std::string(22, ' '), "01", "2 ", "7315"}));
}

// A remote that answers with less than the whole buffer: the fields it did not reach are cut
// short or empty, never read beyond the text.
TEST(BasicInfo, ShortTextsGiveShortOrEmptyFields) {
    struct Case {
        std::string text;
        BasicInfo fields;
    };
    const std::string head(64, 'x');
    const Case cases[] = {
        {"", {}},
        {"REMOTE", {"REMOTE", "", "", ""}},
        {head + "0", {std::string(30, 'x'), "0", "", ""}},
        {head + "0102  73", {std::string(30, 'x'), "01", "02", "73"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseBasicInfo(c.text), c.fields) << c.text.size();
    }
}

}  // namespace
}  // namespace kv::format
