/*
 * Runs the built tool's plot command end to end. The fixture synthesises two held NEC presses,
 * three frames each, that differ only in the command (0x08 and 0x09). The tests plot them as a
 * text report, as SVG, or both, and can check one against a key record encoded from the other by
 * chaining capture-text and encode. A parameterised suite checks that each bad argument or input
 * exits with code 2, leaves stdout empty and names the problem on stderr.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/support/CaseName.h"
#include "tests/tools/KvcodesRun.h"

namespace kv::tools::testing {
namespace {

// The library path comes from the build, and it is wrapped in single quotes because Run hands its
// arguments to a shell.
const std::string kStyles = "--styles '" KV_STYLE_LIBRARY_FILE "'";

class PlotCommand : public KvcodesTest {
  protected:
    void SetUp() override {
        KvcodesTest::SetUp();
        // Three frames make a held key, a full frame and then repeat frames, which is what the
        // first test reads back as "frames: 3".
        const RunResult press = Run("synth nec 0x04 0x08 --frames 3");
        ASSERT_EQ(press.exitCode, 0) << press.err;
        Write("power.raw", press.out);
        const RunResult other = Run("synth nec 0x04 0x09 --frames 3");
        ASSERT_EQ(other.exitCode, 0) << other.err;
        Write("other.raw", other.out);
    }

    // Chains two runs through text.txt in the scratch folder, so each call overwrites it. The exit
    // code of capture-text is not checked, so a failure there shows up as a failed encode. Only
    // the first stdout line, the record for key 1C, is returned.
    std::string RecordOf(const std::string& raw) {
        Write("text.txt", Run("capture-text " + raw).out);
        const RunResult encoded = Run("encode " + kStyles + " --key 1C text.txt");
        EXPECT_EQ(encoded.exitCode, 0) << encoded.err;
        return encoded.out.substr(0, encoded.out.find('\n'));
    }
};

TEST_F(PlotCommand, EncodesTheCaptureAndFindsItsReplayFaithful) {
    // No -o is given, so --text alone must count as a chosen output, which NoOutputChosen below
    // relies on.
    const RunResult result = Run("plot --text " + kStyles + " power.raw");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("carrier: 38 kHz"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("frames: 3 (replay 3)"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("the replay agrees with the capture"), std::string::npos)
        << result.out;
}

// The record of command 0x09 under a press of 0x08: the command's bits differ, and the plot
// names each of them, in the first frame only (the repeat frames carry no data).
TEST_F(PlotCommand, AnotherKeysRecordIsMarkedWhereItsBitsDiffer) {
    Write("other.rec", RecordOf("other.raw"));
    // With both --text and -o, the report goes to stdout and the SVG goes to plot.svg, which is
    // read back below.
    const RunResult result = Run("plot --text --record other.rec power.raw -o plot.svg");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // 0x08 and 0x09 differ in bit 0 of the command and of its inverse.
    EXPECT_NE(result.out.find("2 differences"), std::string::npos) << result.out;
    // With durations counted from one (leader mark 1, leader space 2, then bit i as mark 3+2i and
    // space 4+2i, least significant bit first), command bit 0 is bit 16, giving space 36, and
    // inverse bit 0 is bit 24, giving space 52.
    EXPECT_NE(result.out.find("frame 1 duration 36 (space)"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("frame 1 duration 52 (space)"), std::string::npos) << result.out;
    const std::string svg = ReadFile(PathOf("plot.svg"));
    EXPECT_TRUE(svg.starts_with("<svg")) << svg.substr(0, 80);
    // The SVG names the capture file it was drawn from.
    EXPECT_NE(svg.find("power.raw"), std::string::npos);
}

TEST_F(PlotCommand, TimingsAndCaptureTextsArePlottedToo) {
    // The bare timings arrive on stdin with no file argument, giving one frame of 5 durations.
    // Without --record, the report says no record was given.
    const RunResult timings = Run("plot --text", "+9000 -4500 +560 -560 +560");
    ASSERT_EQ(timings.exitCode, 0) << timings.err;
    EXPECT_NE(timings.out.find("capture: 1 frame, durations 5\n"), std::string::npos)
        << timings.out;
    EXPECT_NE(timings.out.find("no key record given"), std::string::npos) << timings.out;

    Write("text.txt", Run("capture-text power.raw").out);
    // "-o -" sends the SVG to stdout instead of to a file.
    const RunResult text = Run("plot -o - text.txt");
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_TRUE(text.out.starts_with("<svg")) << text.out.substr(0, 80);
}

struct PlotFailure {
    const char* name;
    std::string arguments;
    std::string input;
    std::string errPart;
};

// Built on PlotCommand, so power.raw is already in every case's folder.
class PlotFailures : public PlotCommand, public ::testing::WithParamInterface<PlotFailure> {};

TEST_P(PlotFailures, ExitWithAMessage) {
    const RunResult result = Run(GetParam().arguments, GetParam().input);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(GetParam().errPart), std::string::npos) << result.err;
}

// "--record 0001" is taken as record text and fails to parse, while "--record none.rec" is taken
// as a file and fails to open, so the two messages differ.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlotFailures,
    ::testing::Values(PlotFailure{"NoOutputChosen", "plot power.raw", "", "-o FILE.svg or --text"},
                      PlotFailure{"PngNeedsQt", "plot -o plot.png power.raw", "", "SVG only"},
                      PlotFailure{"NotASignal", "plot --text", "hello", "'hello'"},
                      PlotFailure{"CaptureTextWithoutDurations", "plot --text --format text",
                                  "10012ZZZZEDED", "no capture text"},
                      PlotFailure{"UnreadableRecord", "plot --text --record 0001 power.raw", "",
                                  "key record cannot be read"},
                      PlotFailure{"MissingRecordFile", "plot --text --record none.rec power.raw",
                                  "", "cannot read"},
                      PlotFailure{"WidthOutOfRange", "plot -o p.svg --width 5 power.raw", "",
                                  "--width"}),
    test::CaseName());

}  // namespace
}  // namespace kv::tools::testing
