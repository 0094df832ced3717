#include <gtest/gtest.h>

#include <random>
#include <string>

#include "codestyle/TimingValue.h"
#include "encoder/HexGroup.h"
#include "encoder/LearnedCodeEncoder.h"
#include "tests/encoder/NecStyle.h"
#include "tests/encoder/RandomInputs.h"

namespace kv::encoder {
namespace {

using codestyle::CodeStyleNode;

// The header and the lengths it gives agree with the text, and every byte is two upper-case
// hexadecimal digits.
void ExpectConsistentRecord(const std::string& record, int keyCode) {
    ASSERT_EQ(record.size() % 2, 0U);
    for (char c : record) {
        ASSERT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << record;
    }
    const auto byte = [&](std::size_t offset) {
        return std::stoi(record.substr(2 * offset, 2), nullptr, 16);
    };
    ASSERT_GE(record.size(), 20U);
    EXPECT_EQ(record.substr(0, 4), "0001");
    EXPECT_EQ(byte(2), keyCode);
    EXPECT_EQ(record.substr(6, 6), "C70A00");
    const int firstPart = byte(6);
    const int secondPart = byte(9);
    EXPECT_LE(firstPart, 245);
    EXPECT_EQ(byte(7), firstPart + 10);
    EXPECT_EQ(record.size(), static_cast<std::size_t>(2 * (10 + firstPart + secondPart)));
    EXPECT_GT(secondPart, 0);
    EXPECT_EQ(byte(11), firstPart);
}

TEST(EncoderRandomInput, RecordsAlwaysFitTheirFields) {
    testing::RandomStyles random(7);
    int records = 0;
    EncoderState state;
    for (int round = 0; round < 1500; ++round) {
        codestyle::CodeStyleList library;
        for (int i = random.Uniform(0, 4); i > 0; --i) {
            library.push_back(random.Style());
        }
        if (random.Uniform(0, 3) == 0) {
            library.push_back(testing::NecStyle());
        }
        const int keyCode = random.Uniform(0, 255);
        const std::string record = EncodeWithLibrary(random.Body(), keyCode, library, state);
        if (!record.empty()) {
            ++records;
            ExpectConsistentRecord(record, keyCode);
        }
    }
    EXPECT_GT(records, 0);
}

}  // namespace
}  // namespace kv::encoder
