#include <gtest/gtest.h>

#include <random>
#include <string>

#include "codestyle/TimingValue.h"
#include "encoder/HexGroup.h"
#include "encoder/LearnedCodeEncoder.h"
#include "format/KeyRecord.h"
#include "tests/encoder/NecStyle.h"
#include "tests/encoder/RandomInputs.h"

namespace kv::encoder {
namespace {

// The header and the lengths it gives agree with the text, and every byte is two upper-case
// hexadecimal digits.
// A record in upper-case digits that reads back field by field and writes again to the same
// text: every length, offset and count in it agrees with what it holds.
void ExpectConsistentRecord(const std::string& record, int keyCode) {
    for (char c : record) {
        ASSERT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << record;
    }
    const auto read = format::ReadKeyRecord(record);
    ASSERT_TRUE(read.has_value()) << read.error() << '\n' << record;
    EXPECT_EQ(read->keyCode, keyCode);
    EXPECT_EQ(format::WriteKeyRecord(*read), record);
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
        const auto encoded = EncodeWithLibrary(random.Body(), keyCode, library, state);
        if (encoded) {
            ++records;
            ExpectConsistentRecord(encoded->record, keyCode);
            ASSERT_GE(encoded->styleIndex, 0);
            ASSERT_LT(static_cast<std::size_t>(encoded->styleIndex), library.size());
            EXPECT_EQ(encoded->styleName,
                      library[static_cast<std::size_t>(encoded->styleIndex)].name);
        }
    }
    EXPECT_GT(records, 0);
}

}  // namespace
}  // namespace kv::encoder
