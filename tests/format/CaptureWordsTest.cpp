/*
 * Checks EncodeCaptureWords, which turns microsecond durations starting with a mark, plus a
 * carrier in kHz, into raw capture words. It does so by running the output through CaptureToHex
 * and SplitCaptureText, and by checking the words and CarrierTrailerSum directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format/CaptureText.h"
#include "format/CaptureWords.h"
#include "format/HexText.h"

namespace kv::format {
namespace {

// The capture's carrier field is 1000 / (trailer sum / 9) truncated.
TEST(CaptureWords, TrailerReadsBackAsTheCarrier) {
    // Each whole kHz from 30 to 60 must come back unchanged after passing through the trailer.
    for (int kHz = 30; kHz <= 60; ++kHz) {
        const std::string captureText =
            CaptureToHex(*EncodeCaptureWords(std::vector<double>{560.0}, kHz)).value();
        const auto parts = SplitCaptureText(captureText);
        ASSERT_TRUE(parts.has_value()) << kHz;
        EXPECT_EQ(static_cast<int>(*ParseHex(parts->carrier)), kHz);
        EXPECT_EQ(parts->carrierMarker, "12");
    }
    // 249 / 9 ≈ 27.67 and 1000 / 27.67 ≈ 36.1, truncated to 36; 236 / 9 ≈ 26.22 gives ≈ 38.1, so
    // 38.
    EXPECT_EQ(CarrierTrailerSum(36), 249);
    EXPECT_EQ(CarrierTrailerSum(38), 236);
}

TEST(CaptureWords, ShortAndNoneCarriersAreReportedAsNone) {
    const std::string captureText =
        CaptureToHex(*EncodeCaptureWords(std::vector<double>{560.0}, 0)).value();
    const auto parts = SplitCaptureText(captureText);
    ASSERT_TRUE(parts.has_value());
    EXPECT_EQ(parts->carrier, "00");
    EXPECT_EQ(parts->carrierMarker, "00");
}

TEST(CaptureWords, MarkAndSpaceAreStoredWithTheReceiversOffset) {
    // 560 µs mark: (560 + 58) × 3 = 1854 = 0x73E with the mark bit.
    // 1690 µs space: (1690 - 58) × 3 = 4896 = 0x1320.
    const std::string words =
        EncodeCaptureWords(std::vector<double>{560.0, 1690.0, 560.0}, 38).value();
    EXPECT_EQ(words.substr(0, 12), "873E1320873E");
    EXPECT_EQ(words.substr(12, std::size_t{4} * kCaptureEndGapChunks), [] {
        std::string chunks;
        for (int i = 0; i < kCaptureEndGapChunks; ++i) chunks += "7FFF";
        return chunks;
    }());
}

TEST(CaptureWords, RefusesWhatIsNotAMarkFirstSignalOrDoesNotFit) {
    // Refused: no durations, an even count that ends on a space, and 2601 durations.
    EXPECT_FALSE(EncodeCaptureWords(std::vector<double>{}, 38));
    EXPECT_FALSE(EncodeCaptureWords(std::vector<double>{560.0, 560.0}, 38));
    EXPECT_FALSE(EncodeCaptureWords(std::vector<double>(2601, 560.0), 38));
}

}  // namespace
}  // namespace kv::format
