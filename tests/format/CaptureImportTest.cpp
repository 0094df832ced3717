/*
 * Tests for importing IR captures and turning them into capture words. ParseMeasuredSignal is
 * tested on plain timings, mode2 logs, Pronto hex and Flipper files, and DetectTimingFormat on
 * guessing which of these a text is. CaptureWordsFromSignal and CaptureToHex are then checked by
 * reading their output back through SplitCaptureText and the local Tokens helper: durations merged
 * as a receiver would see them, long spaces turned into gap groups, the carrier in the trailer,
 * and long signals cut to whole frames that fit. FieldsAsMarks stands in for the encoder that
 * turns parsed Flipper signals into durations.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "format/CaptureImport.h"
#include "format/CaptureText.h"

namespace kv::format {
namespace {

using Durations = std::vector<double>;

// One import case: the format and optional button are passed to the parser, and the other fields
// are what it must return. The name also becomes the test's suffix, so each name must be unique
// and valid as an identifier.
struct ParseCase {
    const char* name;
    TimingFormat format;
    std::string text;
    Durations durations;  // empty: the text is refused
    // Compared exactly, so a case expecting std::nullopt and one expecting 0, as in the
    // carrierless Pronto case, are different outcomes.
    std::optional<int> carrierHz;
    // Empty unless the text is a Flipper file: it picks the signal by its name line.
    std::string button;
};

class ParseMeasuredSignalCases : public ::testing::TestWithParam<ParseCase> {};

// A refused text must come with a non-empty message. An accepted one is compared duration by
// duration within 0.01 µs, because Pronto durations are whole units of a fractional period.
TEST_P(ParseMeasuredSignalCases, ReadsTheSignal) {
    const ParseCase& c = GetParam();
    const Result<MeasuredSignal> imported = ParseMeasuredSignal(c.text, c.format, c.button);
    if (c.durations.empty()) {
        ASSERT_FALSE(imported.has_value());
        EXPECT_FALSE(imported.error().empty());
        return;
    }
    // The error is streamed so that an unexpected refusal shows its reason.
    ASSERT_TRUE(imported.has_value()) << imported.error();
    // The sizes are asserted first so that the loop below never indexes past either vector.
    ASSERT_EQ(imported->durationsUs.size(), c.durations.size());
    for (std::size_t i = 0; i < c.durations.size(); ++i) {
        EXPECT_NEAR(imported->durationsUs[i], c.durations[i], 0.01) << i;
    }
    EXPECT_EQ(imported->carrierHz, c.carrierHz);
}

// Three signals: Power is parsed (protocol, address, command) and has no data line, Vol_up is raw,
// and Mute is raw with its durations split over two data lines. Several cases choose among them by
// button, and with no button the file is refused.
const std::string kFlipperFile =
    "Filetype: IR signals file\n"
    "Version: 1\n"
    "# \n"
    "name: Power\n"
    "type: parsed\n"
    "protocol: NEC\n"
    "address: 04 00 00 00\n"
    "command: 08 00 00 00\n"
    "# \n"
    "name: Vol_up\n"
    "type: raw\n"
    "frequency: 36000\n"
    "duty_cycle: 0.330000\n"
    "data: 900 450 560\n"
    "# \n"
    "name: Mute\n"
    "type: raw\n"
    "frequency: 40000\n"
    "duty_cycle: 0.330000\n"
    "data: 100 200 300 400\n"
    "data: 500\n";

// Traced for SameLevelsJoinAndEndSpacesGo: the leading -3000 space is dropped, +500 and +400 join
// to 900, -100 and -200 join to 300, +300 stays, and the trailing -40000 is dropped, giving {900,
// 300, 300}. In JoinedUpToTheLimitIsKept, 50000000 plus 50000000 is exactly 100 s, so it is kept,
// while four marks of 99999999 exceed it.
INSTANTIATE_TEST_SUITE_P(
    Formats, ParseMeasuredSignalCases,
    ::testing::Values(
        ParseCase{"PlainNumbers",
                  TimingFormat::Timings,
                  "9000 4500 560 560 560",
                  {9000, 4500, 560, 560, 560},
                  std::nullopt,
                  ""},
        ParseCase{"SignedNumbersOverLines",
                  TimingFormat::Timings,
                  "+9000 -4500\n+560, -1690 +560",
                  {9000, 4500, 560, 1690, 560},
                  std::nullopt,
                  ""},
        ParseCase{"SameLevelsJoinAndEndSpacesGo",
                  TimingFormat::Timings,
                  "-3000 +500 +400 -100 -200 +300 -40000",
                  {900, 300, 300},
                  std::nullopt,
                  ""},
        ParseCase{"TrailingSpaceOfPlainNumbersGoes",
                  TimingFormat::Timings,
                  "500 600 700 800",
                  {500, 600, 700},
                  std::nullopt,
                  ""},
        ParseCase{"CommentsAreSkipped",
                  TimingFormat::Timings,
                  "# a capture\n500 # mark\n",
                  {500},
                  std::nullopt,
                  ""},
        ParseCase{"ZeroIsRefused", TimingFormat::Timings, "500 0 500", {}, std::nullopt, ""},
        ParseCase{"WordsAreRefused", TimingFormat::Timings, "500 abc", {}, std::nullopt, ""},
        ParseCase{"NoMarkIsRefused", TimingFormat::Timings, "-500 -600", {}, std::nullopt, ""},
        ParseCase{"HugeIsRefused", TimingFormat::Timings, "1e300", {}, std::nullopt, ""},
        // Each number is within 100 s, the mark they join to is not.
        ParseCase{"JoinedBeyondTheLimitIsRefused",
                  TimingFormat::Timings,
                  "+99999999 +99999999 +99999999 +99999999",
                  {},
                  std::nullopt,
                  ""},
        ParseCase{"JoinedUpToTheLimitIsKept",
                  TimingFormat::Timings,
                  "+50000000 +50000000",
                  {100000000},
                  std::nullopt,
                  ""},
        ParseCase{"ProntoBeyondTheLimitIsRefused",
                  TimingFormat::Pronto,
                  "0000 FFFF 0001 0000 FFFF 0001",
                  {},
                  std::nullopt,
                  ""},
        ParseCase{
            "Mode2",
            TimingFormat::Mode2,
            "space 16777215\ncarrier 36000\npulse 900\nspace 450\npulse 560\ntimeout 120000\n",
            {900, 450, 560},
            36000,
            ""},
        ParseCase{"Mode2UnknownLine",
                  TimingFormat::Mode2,
                  "pulse 900\ncode: 0x10\n",
                  {},
                  std::nullopt,
                  ""},
        ParseCase{"Mode2BadNumber", TimingFormat::Mode2, "pulse x", {}, std::nullopt, ""},
        // What mode2 writes before the first pulse is passed over; after it, nothing is.
        ParseCase{"Mode2WithItsFirstLines",
                  TimingFormat::Mode2,
                  "Using driver default on device /dev/lirc0\nTrying device: /dev/lirc0\n"
                  "Using device: /dev/lirc0\nspace 16777215\npulse 9000\nspace 4500\n"
                  "pulse 560\n",
                  {9000, 4500, 560},
                  std::nullopt,
                  ""},
        ParseCase{"Mode2DriverLineAmongPulses",
                  TimingFormat::Mode2,
                  "pulse 9000\nUsing driver default on device /dev/lirc0\npulse 560\n",
                  {},
                  std::nullopt,
                  ""},
        // 0x6D * 0.241246 = 26.2958 us per unit, 38029 Hz.
        ParseCase{"ProntoOnceThenRepeat",
                  TimingFormat::Pronto,
                  "0000 006D 0001 0001 0156 00AB 0015 0E4C",
                  {342 * 26.29581, 171 * 26.29581, 21 * 26.29581},
                  38029,
                  ""},
        ParseCase{"ProntoWithoutCarrier",
                  TimingFormat::Pronto,
                  "0100 006D 0000 0001 0020 0040",
                  {32 * 26.29581},
                  0,
                  ""},
        ParseCase{"ProntoCountsDisagree",
                  TimingFormat::Pronto,
                  "0000 006D 0002 0000 0010 0010",
                  {},
                  std::nullopt,
                  ""},
        ParseCase{"ProntoZeroFrequency",
                  TimingFormat::Pronto,
                  "0000 0000 0001 0000 0010 0010",
                  {},
                  std::nullopt,
                  ""},
        ParseCase{"ProntoOtherKind",
                  TimingFormat::Pronto,
                  "900A 006D 0001 0000 0010 0010",
                  {},
                  std::nullopt,
                  ""},
        ParseCase{"ProntoNotHex",
                  TimingFormat::Pronto,
                  "0000 006D 0001 0000 0010 00G0",
                  {},
                  std::nullopt,
                  ""},
        // A file of several signals names none by itself.
        ParseCase{"FlipperSeveralSignalsNoName",
                  TimingFormat::Flipper,
                  kFlipperFile,
                  {},
                  std::nullopt,
                  ""},
        ParseCase{"FlipperOnlySignal",
                  TimingFormat::Flipper,
                  "name: Vol_up\ntype: raw\nfrequency: 36000\ndata: 900 450 560\n",
                  {900, 450, 560},
                  36000,
                  ""},
        ParseCase{"FlipperNamedRawSignal",
                  TimingFormat::Flipper,
                  kFlipperFile,
                  {900, 450, 560},
                  36000,
                  "Vol_up"},
        ParseCase{"FlipperNamedSignalOverTwoDataLines",
                  TimingFormat::Flipper,
                  kFlipperFile,
                  {100, 200, 300, 400, 500},
                  40000,
                  "Mute"},
        ParseCase{
            "FlipperParsedSignal", TimingFormat::Flipper, kFlipperFile, {}, std::nullopt, "Power"},
        ParseCase{
            "FlipperMissingSignal", TimingFormat::Flipper, kFlipperFile, {}, std::nullopt, "Play"},
        ParseCase{
            "FlipperNotAFlipperFile", TimingFormat::Flipper, "9000 4500", {}, std::nullopt, ""}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// Stands in for the synthesiser: a parsed NEC signal's address and command become its marks.
class FieldsAsMarks : public ParsedSignalEncoder {
  public:
    // Returns the address times 100 as a mark, a fixed 500 space and the command times 100 as a
    // mark, at 38000 Hz. For Power, address 04 and command 08 give {400, 500, 800}. Any protocol
    // other than NEC fails with a message naming the protocol.
    Result<MeasuredSignal> Encode(const FlipperSignal& signal) const override {
        if (signal.protocol != "NEC") {
            return Fail("no " + signal.protocol + " here");
        }
        return MeasuredSignal{{static_cast<double>(*signal.address) * 100, 500,
                               static_cast<double>(*signal.command) * 100},
                              38000};
    }
};

// The parsed Power signal has no data line, so it can only be read through the encoder that is
// passed in. The refused case shows the importer prefixing the encoder's message with the signal's
// name and the line of its name line.
TEST(ParseMeasuredSignal, HandsAParsedSignalToItsEncoder) {
    const FieldsAsMarks encoder;
    const auto power = ParseMeasuredSignal(kFlipperFile, TimingFormat::Flipper, "Power", &encoder);
    ASSERT_TRUE(power.has_value()) << power.error();
    EXPECT_EQ(power->durationsUs, (Durations{400, 500, 800}));
    EXPECT_EQ(power->carrierHz, 38000);
    const auto refused = ParseMeasuredSignal(
        "name: Power\ntype: parsed\nprotocol: RCA\naddress: 01 00\ncommand: 02 00\n",
        TimingFormat::Flipper, "", &encoder);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(), "the signal 'Power' (line 1): no RCA here");
}

struct DetectCase {
    const char* name;
    std::string text;
    TimingFormat format;
};

class DetectTimingFormatCases : public ::testing::TestWithParam<DetectCase> {};

// The formats are compared by name so that a failure prints readable names rather than enum
// values.
TEST_P(DetectTimingFormatCases, TellsTheFormatByTheContent) {
    EXPECT_EQ(TimingFormatName(DetectTimingFormat(GetParam().text)),
              TimingFormatName(GetParam().format));
}

// Empty text falls back to Timings. ProntoWordBroken ends in a three-digit word and so is read as
// timings, and FourDigitTimings shows that four-digit words alone do not make a text Pronto.
// Lowercase hex and line breaks still count as Pronto.
INSTANTIATE_TEST_SUITE_P(
    Texts, DetectTimingFormatCases,
    ::testing::Values(
        DetectCase{"PlainTimings", "9000 4500 560 560 560", TimingFormat::Timings},
        DetectCase{"SignedTimings", "+9000 -4500 +560", TimingFormat::Timings},
        DetectCase{"CommentedTimings", "# ir-ctl -r\n+9000 -4500 +560\n", TimingFormat::Timings},
        DetectCase{"FourDigitTimings", "0560 0560 0560", TimingFormat::Timings},
        DetectCase{"Mode2", "space 16777215\npulse 9000\nspace 4500\n", TimingFormat::Mode2},
        DetectCase{"Mode2CarrierFirst", "carrier 38000\npulse 9000\n", TimingFormat::Mode2},
        DetectCase{"Mode2WithItsFirstLines",
                   "Using driver default on device /dev/lirc0\nTrying device: /dev/lirc0\n"
                   "pulse 9000\n",
                   TimingFormat::Mode2},
        DetectCase{"Pronto", "0000 006D 0001 0000 0156 00AB", TimingFormat::Pronto},
        DetectCase{"ProntoOverLines", "0000 006d 0001 0000\n0156 00ab\n", TimingFormat::Pronto},
        DetectCase{"ProntoWithoutCarrier", "0100 006D 0001 0000 0156 00AB", TimingFormat::Pronto},
        DetectCase{"ProntoWordBroken", "0000 006D 0001 0000 0156 00A", TimingFormat::Timings},
        DetectCase{"Flipper", kFlipperFile, TimingFormat::Flipper},
        DetectCase{"FlipperWithoutHeader", "name: Power\ntype: raw\ndata: 900 450 560\n",
                   TimingFormat::Flipper},
        DetectCase{"Empty", "", TimingFormat::Timings}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// A name outside the four, such as "raw", gives std::nullopt and not a default format.
TEST(TimingFormatByName, KnowsTheFourFormats) {
    EXPECT_EQ(TimingFormatByName("timings"), TimingFormat::Timings);
    EXPECT_EQ(TimingFormatByName("mode2"), TimingFormat::Mode2);
    EXPECT_EQ(TimingFormatByName("pronto"), TimingFormat::Pronto);
    EXPECT_EQ(TimingFormatByName("flipper"), TimingFormat::Flipper);
    EXPECT_EQ(TimingFormatByName("raw"), std::nullopt);
}

// The capture text's tokens of a signal, in microseconds.
std::vector<int> Tokens(std::string_view body) {
    // The body is a run of four-hex-digit tokens. The loop condition skips a trailing group
    // shorter than four characters, so std::stoi never sees a partial token.
    std::vector<int> tokens;
    for (std::size_t i = 0; i + 4 <= body.size(); i += 4) {
        tokens.push_back(std::stoi(std::string(body.substr(i, 4)), nullptr, 16));
    }
    return tokens;
}

TEST(CaptureWordsFromSignal, GiveBackTheSameMicroseconds) {
    // Short and long marks and spaces, up to the longest mark of two words.
    const Durations durations = {9000,  4500,  1,   58,    58,  57,   3,
                                 10980, 10864, 100, 10865, 200, 21786};
    // The carrier field is the carrier in kHz as hex: 38000 Hz gives "26", that is 38.
    const std::string text = CaptureToHex(*CaptureWordsFromSignal(durations, 38000)).value();
    // The words are checked by splitting the hex text again, so the trailer and the body are read
    // back exactly as a reader would read them.
    const auto parts = SplitCaptureText(text);
    ASSERT_TRUE(parts.has_value()) << text;
    EXPECT_EQ(parts->carrier, "26");
    const std::vector<int> tokens = Tokens(parts->body);
    // The receiver's shortest space, 58 us, stays; a shorter one was never seen by a receiver,
    // and the marks around it come back as one.
    const std::vector<int> expected = {9000, 4500,  1,   58,    58 + 57 + 3, 10980, 10864,
                                       100,  10865, 200, 21786, 0xFEFE,      0x14,  0xEDED};
    // The 57 µs space is shorter than the 58 µs minimum, so it is dropped and the marks on either
    // side merge: 58 + 57 + 3 = 118. The signal ends with a gap group of 0x14 and the EDED
    // terminator.
    EXPECT_EQ(tokens, expected);
}

// Each space under 58 µs is absorbed with its neighbouring marks. For example, 16026 + 24 + 4371 =
// 20421, 500 + 10 + 500 + 20 + 500 = 1530, and in the last case 500 + 57 + 1 = 558. Spaces of 58
// µs or more are kept unchanged.
TEST(AsReceived, JoinsTheMarksAroundASpaceNoReceiverSees) {
    const std::pair<Durations, Durations> cases[] = {
        {{9000, 4500, 560}, {9000, 4500, 560}},
        {{560}, {560}},
        // A converted Pronto lead mark, cut by one period of its 41.9 kHz carrier.
        {{16026, 24, 4371, 6807, 2293}, {20421, 6807, 2293}},
        {{500, 10, 500, 20, 500, 600, 500}, {1530, 600, 500}},
        {{500, 600, 500, 57, 1}, {500, 600, 558}},
    };
    for (const auto& [signal, received] : cases) {
        EXPECT_EQ(AsReceived(signal), received);
    }
}

// Marks and spaces are written in µs as hex, for example 9000 = 2328 and 2250 = 08CA. A long space
// becomes FEFE, its length in milliseconds, then EDED: 40000 µs gives 0028 and 95000 µs gives
// 005F. The final mark is followed only by EDED.
TEST(CaptureWordsFromSignal, LongSpacesBecomeFrameGaps) {
    const Durations durations = {9000, 4500, 560, 40000, 9000, 2250, 560, 95000, 9000};
    EXPECT_EQ(CaptureToHex(*CaptureWordsFromSignal(durations, 38000)),
              "3"
              "2612"
              "2328"
              "1194"
              "0230"
              "FEFE0028EDED"
              "2328"
              "08CA"
              "0230"
              "FEFE005FEDED"
              "2328"
              "EDED");
}

struct CarrierCase {
    int hz;
    const char* field;
};

class ImportedCarrier : public ::testing::TestWithParam<CarrierCase> {};

TEST_P(ImportedCarrier, ComesBackFromTheTrailer) {
    const std::string text = CaptureToHex(*CaptureWordsFromSignal({560}, GetParam().hz)).value();
    const auto parts = SplitCaptureText(text);
    ASSERT_TRUE(parts.has_value()) << text;
    // The carrier and its marker are concatenated so that the marker 12 is checked as well. The 0
    // Hz case gives 0000, and 37700 Hz rounds to 38 kHz, written as 26.
    EXPECT_EQ(std::string(parts->carrier) + std::string(parts->carrierMarker), GetParam().field);
}

INSTANTIATE_TEST_SUITE_P(Carriers, ImportedCarrier,
                         ::testing::Values(CarrierCase{38000, "2612"}, CarrierCase{36000, "2412"},
                                           CarrierCase{40000, "2812"}, CarrierCase{56000, "3812"},
                                           CarrierCase{12000, "0C12"}, CarrierCase{37700, "2612"},
                                           CarrierCase{0, "0000"}));

// Carriers that cannot be held in the trailer are refused, as is an empty duration list, rather
// than producing a text.
TEST(CaptureWordsFromSignal, RefusesCarriersTheTrailerCannotHold) {
    EXPECT_FALSE(CaptureWordsFromSignal({560}, 11000));
    EXPECT_FALSE(CaptureWordsFromSignal({560}, 455000));
    EXPECT_FALSE(CaptureWordsFromSignal({}, 38000));
}

TEST(CaptureWordsFromSignal, DropsTheFramesThatOverrunTheBuffer) {
    // Each frame: 33 marks and 32 spaces, then a 40 ms gap; 60 frames are far
    // more than 10240 characters.
    Durations durations;
    // Each frame has 65 tokens and a three-token gap group, which is 272 characters, so 60 frames
    // come to about 16000 characters, well over 10240.
    for (int frame = 0; frame < 60; ++frame) {
        for (int i = 0; i < 32; ++i) {
            durations.push_back(560);
            durations.push_back(1690);
        }
        durations.push_back(560);
        durations.push_back(40000);
    }
    // Removes the last 40 ms gap so that the signal ends on a mark.
    durations.pop_back();
    const auto words = CaptureWordsFromSignal(durations, 38000);
    ASSERT_TRUE(words);
    EXPECT_LE(words->size(), 10240u);
    const std::string text = CaptureToHex(*words).value();
    const auto parts = SplitCaptureText(text);
    ASSERT_TRUE(parts.has_value());
    // The test only bounds the frame count: some frames must be dropped, but well over ten must
    // fit.
    EXPECT_GT(parts->frames, 10);
    EXPECT_LT(parts->frames, 60);
}

TEST(CaptureWordsFromSignal, KeepsTheMostFramesThatFitOfAVeryLongSignal) {
    // 100,000 frames of one mark each. Dropping one frame at a time and encoding again took
    // minutes here; the words are those of the longest run of whole frames that fits.
    constexpr int kFrames = 100'000;
    Durations durations;
    for (int frame = 0; frame < kFrames; ++frame) {
        durations.push_back(560);
        durations.push_back(20000);
    }
    durations.push_back(560);
    const std::string words = CaptureWordsFromSignal(durations, 38000).value();
    const std::string captureText = CaptureToHex(words).value();
    const auto parts = SplitCaptureText(captureText);
    ASSERT_TRUE(parts.has_value());
    const int frames = parts->frames;
    ASSERT_GT(frames, 1);
    // Takes the first count frames: count marks and the count - 1 gaps between them. The
    // std::ptrdiff_t keeps the multiplication in the iterator's type.
    const auto firstFrames = [&](int count) {
        return CaptureWordsFromSignal(
            Durations(durations.begin(), durations.begin() + (2 * std::ptrdiff_t{count} - 1)),
            38000);
    };
    EXPECT_EQ(words, firstFrames(frames));
    // Adding one frame gives the same words as the full signal, so the cut lands exactly at the
    // largest whole-frame prefix that fits.
    EXPECT_EQ(firstFrames(frames + 1), words);  // one frame more no longer fits
}

TEST(CaptureWordsFromSignal, RefusesAFirstFrameThatDoesNotFit) {
    // 6001 durations with no long space make a single frame of 6001 tokens, about 24000
    // characters. Since even the first frame cannot fit, nothing is returned.
    const Durations durations(2 * 3000 + 1, 560.0);
    EXPECT_FALSE(CaptureWordsFromSignal(durations, 38000));
}

}  // namespace
}  // namespace kv::format
