/*
 * Checks CaptureToHex, which turns a capture given as concatenated four-digit hex words plus a
 * three-byte carrier trailer into capture text, and SplitCaptureText and CaptureTextBody, which
 * read that text back. The expected strings show the layout: a decimal frame count, a two-digit
 * carrier, a two-digit marker, then the frames' four-digit durations. FEFE, a four-digit value and
 * EDED follow the first frame, and EDED closes each later one. Raw inputs are built with Words,
 * Repeat and Frames, and an empty expected text marks a capture that must be refused.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format/CaptureText.h"
#include "format/HexText.h"

namespace kv::format {
namespace {

using format::FormatHex;

// Joins the words with no separator, so a raw capture can be listed word by word.
std::string Words(std::initializer_list<std::string> words) {
    std::string raw;
    for (const auto& w : words) {
        raw += w;
    }
    return raw;
}

// A count of zero or less returns an empty string.
std::string Repeat(const std::string& word, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += word;
    }
    return out;
}

// Twenty 7FFF chunks end a frame after a mark. The cases with only 19 chunks, or with a space just
// before the run, are refused.
const std::string kEndGap = Repeat("7FFF", 20);
// The carrier field comes out as 1000 / (237 / 9) ≈ 37.97, truncated to 37, which is the 25 in the
// expected texts.
const std::string kTrailer37k = "4F4F4F00";  // a + b + c = 237

// One table row: raw is the concatenated word text, and expected is the capture text, or empty
// when CaptureToHex must fail.
struct CaptureCase {
    const char* name;
    std::string raw;
    std::string expected;
};

class CaptureToHexCases : public ::testing::TestWithParam<CaptureCase> {};

// An empty expected text: the capture is refused.
TEST_P(CaptureToHexCases, GivesTheCaptureText) {
    const Result<std::string> text = CaptureToHex(GetParam().raw);
    if (GetParam().expected.empty()) {
        // Streaming the value on failure shows what was produced for a capture that should have
        // been refused.
        ASSERT_FALSE(text.has_value()) << text.value();
        EXPECT_FALSE(text.error().empty());
    } else {
        ASSERT_TRUE(text.has_value()) << text.error();
        EXPECT_EQ(*text, GetParam().expected);
    }
}

// The expected words fit each raw word read back with its high bit dropped. Mark 0x8100 gives
// 0x100 / 3 − 58 ≈ 27 = 0x1B, space 0x300 gives 0x300 / 3 + 58 = 314 = 0x13A, and mark 0x8200
// gives ≈ 112 = 0x70. A 7FFF before a mark adds to it (0x7FFF + 0x100 gives 0x2AC5), a lone 7FFF
// in mark position gives 0x2A70, and mark 0x8000 gives −58, written as FFFFFFC6.
INSTANTIATE_TEST_SUITE_P(
    Documented, CaptureToHexCases,
    ::testing::Values(
        CaptureCase{"SingleFrame", Words({"8100", "0300", "8200", kEndGap, kTrailer37k}),
                    "1"
                    "25"
                    "12"
                    "001B"
                    "013A"
                    "0070"
                    "FEFE"
                    "0014"
                    "EDED"},
        CaptureCase{"FillerAfterTrailerIsNotRead",
                    Words({"8100", "0300", "8200", kEndGap, kTrailer37k}) + std::string(40, '\0'),
                    "12512001B013A0070FEFE0014EDED"},
        CaptureCase{"EndGapOf19ChunksThenNothing",
                    Words({"8100", "0300", "8200"}) + Repeat("7FFF", 19) + "0000", ""},
        CaptureCase{"MissingTrailer", Words({"8100", "0300", "8200", kEndGap}), ""},
        CaptureCase{"ChunkInMarkPositionLengthensTheMark",
                    Words({"7FFF", "8100", "0300", "8200", kEndGap, kTrailer37k}),
                    "12512"
                    "2AC5"
                    "013A"
                    "0070"
                    "FEFE0014EDED"},
        CaptureCase{"ChunkInMarkPositionBeforeASpaceIsAMarkOfItsOwn",
                    Words({"8100", "0300", "7FFF", "0300", "8200", kEndGap, kTrailer37k}),
                    "12512"
                    "001B"
                    "013A"
                    "2A70"
                    "013A"
                    "0070"
                    "FEFE0014EDED"},
        // After a trailing space the first chunk of the gap is a mark, so the
        // run holds one chunk less.
        CaptureCase{"SpaceBeforeEndGapNeeds21Chunks",
                    Words({"8100", "0300", Repeat("7FFF", 21), kTrailer37k}),
                    "12512"
                    "001B"
                    "013A"
                    "2A70"
                    "FEFE0014EDED"},
        CaptureCase{"SpaceBeforeEndGapWith20ChunksNeverEnds",
                    Words({"8100", "0300", kEndGap, kTrailer37k, "0000"}), ""},
        CaptureCase{"TwoFramesOneGapGroup",
                    Words({"8100", "0300", "8200", "7FFF", "7FFF", "7FFF", "0100", "8100", "0300",
                           "8200", kEndGap, kTrailer37k}),
                    "2"
                    "2512"
                    "001B013A0070"
                    "FEFE"
                    "0020"
                    "EDED"
                    "001B013A0070"
                    "EDED"},
        CaptureCase{"ChunksEndingInAMarkCountTowardTheNextGap",
                    Words({"8100", "7FFF", "8100", "0300", "8200", "7FFF", "7FFF", "0100", "8100",
                           kEndGap, kTrailer37k}),
                    "2"
                    "2512"
                    "001B"
                    "001B"
                    "013A"
                    "0070"
                    "FEFE"
                    "0020"
                    "EDED"
                    "001B"
                    "EDED"},
        CaptureCase{"ShortMarkIsNegative", Words({"8000", "0300", "8200", kEndGap, kTrailer37k}),
                    "12512"
                    "FFFFFFC6"
                    "013A"
                    "0070"
                    "FEFE0014EDED"},
        CaptureCase{"NoCarrier", Words({"8100", "0300", "8200", kEndGap, "0000", "0000"}),
                    "10000001B013A0070FEFE0014EDED"},
        CaptureCase{"TrailerMayEndTheText", Words({"8100", kEndGap, "4F4F", "4F"}),
                    "12512001BFEFE0014EDED"},
        CaptureCase{"TrailerCutInsideItsLastByte", Words({"8100", kEndGap, "4F4F", "4"}), ""},
        CaptureCase{"NonHexWordInTheSignal", Words({"8100", "03G0", "8200", kEndGap, kTrailer37k}),
                    ""},
        CaptureCase{"ZeroFillerInsteadOfAnEndGap",
                    Words({"8100", "0300", "8200"}) + std::string(64, '\0'), ""},
        CaptureCase{"NonHexTrailer", Words({"8100", kEndGap, "4F4X", "4F00"}), ""},
        CaptureCase{"EmptyCapture", "", ""}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// Holds the trailer bytes a, b and c, and the four characters expected after the one-digit frame
// count: carrier and marker.
struct CarrierCase {
    int a, b, c;
    const char* head;
};

class CarrierTrailer : public ::testing::TestWithParam<CarrierCase> {};

TEST_P(CarrierTrailer, GivesTheCarrierField) {
    const auto& param = GetParam();
    // Each byte becomes two hex digits, closed by 00 as in kTrailer37k.
    const std::string trailer =
        FormatHex(param.a, 2) + FormatHex(param.b, 2) + FormatHex(param.c, 2) + "00";
    const std::string text = CaptureToHex(Words({"8100", kEndGap, trailer})).value();
    // Guards the substr below; position 1 skips the single-digit frame count of this one-frame
    // capture.
    ASSERT_GE(text.size(), 5u);
    EXPECT_EQ(text.substr(1, 4), param.head);
}

// 250 gives 35 kHz, not 36: 1000 / (250 / 9) lands just below 36.
INSTANTIATE_TEST_SUITE_P(
    Documented, CarrierTrailer,
    ::testing::Values(CarrierCase{79, 79, 79, "2512"}, CarrierCase{75, 75, 75, "2812"},
                      CarrierCase{250, 0, 0, "2312"}, CarrierCase{40, 40, 40, "4A12"},
                      CarrierCase{50, 50, 50, "3B12"}, CarrierCase{100, 100, 100, "1D12"},
                      CarrierCase{0, 0, 0, "0000"}));

// Builds count copies of a mark, space, mark frame. All but the last end in two chunks and a 0100
// word; the last ends in the end gap and the 37 kHz trailer. A count of zero gives an empty
// string.
std::string Frames(int count) {
    std::string raw;
    for (int i = 0; i < count; ++i) {
        raw += "8100";
        raw += "0300";
        raw += "8200";
        raw += i + 1 < count ? "7FFF7FFF0100" : kEndGap + kTrailer37k;
    }
    return raw;
}

TEST(CaptureToHex, CountsTenFramesWithTwoDigits) {
    const std::string text = CaptureToHex(Frames(10)).value();
    ASSERT_FALSE(text.empty());
    // Ten frames make the count two digits, so carrier 25 and marker 12 start at position 2.
    EXPECT_EQ(text.substr(0, 6), "102512");
}

struct SplitCase {
    int frames;
    const char* count;
};

class SplitCaptureTextCases : public ::testing::TestWithParam<SplitCase> {};

// Counts of one to five digits check that the carrier, marker and body are found whatever the
// count length.
TEST_P(SplitCaptureTextCases, FindsTheBodyWhateverTheCountLength) {
    const std::string text = CaptureToHex(Frames(GetParam().frames)).value();
    const auto parts = SplitCaptureText(text);
    ASSERT_TRUE(parts.has_value()) << text;
    EXPECT_EQ(parts->frameCount, GetParam().count);
    EXPECT_EQ(parts->frames, GetParam().frames);
    EXPECT_EQ(parts->carrier, "25");
    EXPECT_EQ(parts->carrierMarker, "12");
    // Every frame from Frames starts with 001B013A0070, so the body begins with the first frame.
    EXPECT_TRUE(parts->body.starts_with("001B013A0070")) << parts->body;
    // CaptureTextBody must return the same body that SplitCaptureText found.
    EXPECT_EQ(CaptureTextBody(text), std::string(parts->body));
}

INSTANTIATE_TEST_SUITE_P(CountLengths, SplitCaptureTextCases,
                         ::testing::Values(SplitCase{1, "1"}, SplitCase{2, "2"}, SplitCase{9, "9"},
                                           SplitCase{10, "10"}, SplitCase{12, "12"},
                                           SplitCase{120, "120"}, SplitCase{10000, "10000"},
                                           SplitCase{12345, "12345"}));

TEST(SplitCaptureText, ReadsACaptureWithoutCarrier) {
    // This is the text CaptureToHex gives for an all-zero trailer; carrier and marker both read
    // 00.
    const auto parts = SplitCaptureText("10000001B013A0070FEFE0014EDED");
    ASSERT_TRUE(parts.has_value());
    EXPECT_EQ(parts->carrier, "00");
    EXPECT_EQ(parts->carrierMarker, "00");
    EXPECT_EQ(parts->body, "001B013A0070FEFE0014EDED");
}

TEST(SplitCaptureText, RefusesTextsThatAreNotCaptureTexts) {
    // Among these are an empty text, a bare count, a header with no body, a non-digit count and a
    // marker of 99; both functions must refuse every one.
    for (const char* text : {"", "1", "12512", "x2512001BEDED", "22512001BEDED", "12512001BEDE",
                             "0251200 1BEDED", "12599001BEDED"}) {
        EXPECT_FALSE(SplitCaptureText(text).has_value()) << text;
        EXPECT_FALSE(CaptureTextBody(text).has_value()) << text;
    }
}

}  // namespace
}  // namespace kv::format
