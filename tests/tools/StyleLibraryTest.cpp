// Every protocol a room remote may send must be learned by the style written for it, and the
// key record must replay as something a receiver takes for the original.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "codestyle/CodeStyleSource.h"
#include "codestyle/KeyRecordReplay.h"
#include "codestyle/ReplayFidelity.h"
#include "device/SignalSynthesiser.h"
#include "encoder/EncoderState.h"
#include "encoder/LearnedCodeEncoder.h"
#include "format/CaptureImport.h"
#include "format/CaptureText.h"
#include "tests/support/CaseName.h"

namespace kv::tools {
namespace {

// Compiles the shipped library once per test process, on first call, through a function-local
// static, and every case then shares the same list. The styles keep their file order, which sets
// which style is tried first.
const codestyle::CodeStyleList& ShippedLibrary() {
    static const codestyle::CodeStyleList library = [] {
        std::ifstream file(std::string(KV_SOURCE_DIR) + "/styles/QD01.json");
        std::stringstream text;
        text << file.rdbuf();
        return codestyle::CompileCodeStyleSource(text.str()).Styles();
    }();
    return library;
}

// Both fields stay empty when learning fails at any step, so a failed learn shows up as a style
// mismatch rather than a crash.
struct Learned {
    std::string style;  // the name of the style that took the capture, empty for none
    std::string record;
};

// Learns a raw capture the way the remote's workflow does, the styles in file order.
Learned LearnRawCapture(const std::string& raw) {
    // A failed conversion is not returned here; an empty text goes on to CaptureTextBody, and the
    // body's check below decides.
    const auto captureText = format::CaptureToHex(raw);
    const auto body = format::CaptureTextBody(captureText.value_or(std::string()));
    if (!body) {
        return {};
    }
    // Each learn starts from a fresh encoder state, so nothing carries over between cases or
    // seeds.
    encoder::EncoderState state;
    // Key code 0x1C is arbitrary here; only the style name and the record's replay are checked.
    const auto encoded = encoder::EncodeWithLibrary(*body, 0x1C, ShippedLibrary(), state);
    if (!encoded) {
        return {};
    }
    return {encoded->styleName, encoded->record};
}

// Takes magnitudes and rounds them to whole microseconds, with halves rounded away from zero:
// -562.5 becomes 563. Marks and spaces are then told apart only by their position.
std::vector<std::int64_t> Rounded(const std::vector<double>& durations) {
    std::vector<std::int64_t> rounded;
    rounded.reserve(durations.size());
    for (const double d : durations) {
        rounded.push_back(std::llround(std::fabs(d)));
    }
    return rounded;
}

// Empty when the record replays faithfully; otherwise why not.
std::string ReplayDifference(const std::string& record, const std::vector<double>& signal) {
    // A parse failure returns its error text, so the EXPECT_EQ against "" fails and prints the
    // reason.
    const auto model = codestyle::ParseKeyRecord(record);
    if (!model) {
        return model.error();
    }
    // Only the first frame is compared, so repeat frames need not match for the replay to pass.
    return codestyle::CompareFirstFrame(Rounded(signal), codestyle::ReplayKeyRecord(*model));
}

// A request for the synthesiser, plus the name of the style that should learn it.
struct SynthCase {
    device::IrProtocol protocol;
    std::uint32_t address;
    std::uint32_t command;
    int frames;
    const char* style;
};

class SynthesisedProtocol : public testing::TestWithParam<SynthCase> {
  protected:
    // Synthesises the nominal signal and passes it through the receiver model to get what the
    // receiver hears. It then learns from a capture synthesised with the same receiver and
    // compares the replay with the heard durations, not the nominal ones.
    void Check(const device::ReceiverModel& receiver) {
        const SynthCase& c = GetParam();
        device::SignalRequest request;
        request.protocol = c.protocol;
        request.address = c.address;
        request.command = c.command;
        request.frames = c.frames;
        const auto nominal = device::SynthesiseSignal(request);
        ASSERT_TRUE(nominal.has_value());
        const device::IrSignal heard = device::ThroughReceiver(*nominal, receiver);
        const Learned learned = LearnRawCapture(device::SynthesiseCapture(request, receiver));
        // EXPECT rather than ASSERT, so a wrong style and a bad replay are both reported in one
        // run.
        EXPECT_EQ(learned.style, c.style);
        EXPECT_EQ(ReplayDifference(learned.record, heard.durationsUs), "");
    }
};

TEST_P(SynthesisedProtocol, CleanSignalIsLearnedByItsOwnStyleAndReplaysFaithfully) {
    Check(device::kIdealReceiver);
}

TEST_P(SynthesisedProtocol, JitteredSignalIsLearnedByItsOwnStyleAndReplaysFaithfully) {
    // Five seeds give five different jittered captures of the same press. SCOPED_TRACE tags each
    // failure with the seed that caused it.
    for (std::uint64_t seed = 1; seed <= 5; ++seed) {
        SCOPED_TRACE(seed);
        Check(device::ReceiverModel{30.0, 20.0, seed});
    }
}

using device::IrProtocol;
// The frame count can change which style wins: JVC with one frame is learned by "JVC", but with
// three frames by "JVC 60 ms period". Extended NEC is learned by the plain NEC style, and Sharp
// and Denon share one style.
INSTANTIATE_TEST_SUITE_P(
    Protocols, SynthesisedProtocol,
    testing::Values(SynthCase{IrProtocol::Nec, 0x04, 0x08, 0, "NEC"},
                    SynthCase{IrProtocol::Nec, 0x04, 0x08, 3, "NEC"},
                    SynthCase{IrProtocol::NecExtended, 0x1234, 0x08, 2, "NEC"},
                    SynthCase{IrProtocol::Samsung32, 0x07, 0x02, 2, "Samsung32"},
                    SynthCase{IrProtocol::Sony12, 0x01, 0x15, 0, "Sony SIRC12"},
                    SynthCase{IrProtocol::Sony15, 0x1A, 0x15, 0, "Sony SIRC15"},
                    SynthCase{IrProtocol::Sony20, 0x1A0B, 0x15, 0, "Sony SIRC20"},
                    SynthCase{IrProtocol::Rc5, 0x05, 0x1C, 0, "RC5"},
                    SynthCase{IrProtocol::Rc5, 0x1F, 0x3F, 2, "RC5"},
                    SynthCase{IrProtocol::Rc6Mode0, 0x04, 0x10, 0, "RC6 mode 0"},
                    SynthCase{IrProtocol::Jvc, 0x04, 0x08, 1, "JVC"},
                    SynthCase{IrProtocol::Jvc, 0x04, 0x08, 3, "JVC 60 ms period"},
                    SynthCase{IrProtocol::Panasonic, 0x2002, 0x3D, 0, "Panasonic"},
                    SynthCase{IrProtocol::Sharp, 0x12, 0x34, 0, "Sharp/Denon"},
                    SynthCase{IrProtocol::Denon, 0x08, 0x2A, 0, "Sharp/Denon"}),
    [](const testing::TestParamInfo<SynthCase>& param) {
        // Protocols repeat across cases (NEC three times, RC5 and JVC twice), so the index is
        // appended to keep test names unique.
        return kv::test::AsTestName(std::string(device::IrProtocolName(param.param.protocol)) +
                                    "_" + std::to_string(param.index));
    });

// One frame as Linux's own IR encoders send it (ir-ctl), copied from its output. Its Sharp
// encoder is left out: it sends 1000 / 2000 µs spaces, beyond what Sharp remotes send (680 /
// 1680 µs) and what the Sharp style accepts.
struct KernelCase {
    // Used only to name the test.
    const char* scancode;
    const char* timings;
    const char* style;
};

// Reads whitespace-separated numbers, so "+9000 -4500" becomes {9000, 4500} with signs dropped. It
// stops silently at the first token that is not a number.
std::vector<double> ParseSigned(const std::string& text) {
    std::vector<double> durations;
    std::istringstream in(text);
    for (double d; in >> d;) {
        durations.push_back(std::fabs(d));
    }
    return durations;
}

class KernelEncoderFrame : public testing::TestWithParam<KernelCase> {};

TEST_P(KernelEncoderFrame, IsLearnedByItsOwnStyleAndReplaysFaithfully) {
    const std::vector<double> signal = ParseSigned(GetParam().timings);
    const Learned learned =
        LearnRawCapture(format::CaptureWordsFromSignal(signal, format::kDefaultCarrierHz).value());
    EXPECT_EQ(learned.style, GetParam().style);
    // No receiver model is involved here; the replay is compared with the kernel's own timings.
    EXPECT_EQ(ReplayDifference(learned.record, signal), "");
}

INSTANTIATE_TEST_SUITE_P(
    IrCtl, KernelEncoderFrame,
    testing::Values(
        KernelCase{"nec:0x0408",
                   "+9000 -4500 +563 -563 +563 -563 +563 -1688 +563 -563 +563 -563 +563 -563 +563 "
                   "-563 +563 -563 +563 -1688 +563 -1688 +563 -563 +563 -1688 +563 -1688 +563 "
                   "-1688 +563 -1688 +563 -1688 +563 -563 +563 -563 +563 -563 +563 -1688 +563 -563 "
                   "+563 -563 +563 -563 +563 -563 +563 -1688 +563 -1688 +563 -1688 +563 -563 +563 "
                   "-1688 +563 -1688 +563 -1688 +563 -1688 +563",
                   "NEC"},
        KernelCase{"necx:0x123408",
                   "+9000 -4500 +563 -563 +563 -1688 +563 -563 +563 -563 +563 -1688 +563 -563 +563 "
                   "-563 +563 -563 +563 -563 +563 -563 +563 -1688 +563 -563 +563 -1688 +563 -1688 "
                   "+563 -563 +563 -563 +563 -563 +563 -563 +563 -563 +563 -1688 +563 -563 +563 "
                   "-563 +563 -563 +563 -563 +563 -1688 +563 -1688 +563 -1688 +563 -563 +563 -1688 "
                   "+563 -1688 +563 -1688 +563 -1688 +563",
                   "NEC"},
        KernelCase{"rc5:0x051c",
                   "+889 -889 +1778 -889 +889 -889 +889 -1778 +1778 -1778 +1778 -1778 +889 -889 "
                   "+889 -889 +1778 -889 +889",
                   "RC5"},
        KernelCase{"rc6_0:0x0410",
                   "+2667 -889 +444 -888 +444 -444 +444 -444 +444 -889 +889 -444 +444 -444 +444 "
                   "-444 +444 -444 +444 -444 +888 -888 +444 -444 +444 -444 +444 -444 +444 -444 "
                   "+888 -888 +444 -444 +444 -444 +444 -444 +444",
                   "RC6 mode 0"},
        KernelCase{"rc6_mce:0x800f040c",
                   "+2667 -889 +444 -444 +444 -444 +444 -888 +444 -889 +1333 -888 +444 -444 +444 "
                   "-444 +444 -444 +444 -444 +444 -444 +444 -444 +444 -444 +444 -444 +444 -444 "
                   "+444 -444 +888 -444 +444 -444 +444 -444 +444 -888 +444 -444 +444 -444 +444 "
                   "-444 +444 -444 +888 -888 +444 -444 +444 -444 +444 -444 +444 -444 +444 -444 "
                   "+888 -444 +444 -888 +444 -444 +444",
                   "RC6 32-bit MCE"},
        KernelCase{"sony12:0x01000c",
                   "+2400 -600 +600 -600 +600 -600 +1200 -600 +1200 -600 +600 -600 +600 -600 +600 "
                   "-600 +1200 -600 +600 -600 +600 -600 +600 -600 +600",
                   "Sony SIRC12"},
        KernelCase{"sony15:0x1a0015",
                   "+2400 -600 +1200 -600 +600 -600 +1200 -600 +600 -600 +1200 -600 +600 -600 "
                   "+600 -600 +600 -600 +1200 -600 +600 -600 +1200 -600 +1200 -600 +600 -600 +600 "
                   "-600 +600",
                   "Sony SIRC15"},
        KernelCase{"sony20:0x1a0b15",
                   "+2400 -600 +1200 -600 +600 -600 +1200 -600 +600 -600 +1200 -600 +600 -600 "
                   "+600 -600 +600 -600 +1200 -600 +600 -600 +1200 -600 +1200 -600 +1200 -600 "
                   "+1200 -600 +600 -600 +1200 -600 +600 -600 +600 -600 +600 -600 +600",
                   "Sony SIRC20"},
        KernelCase{"jvc:0x0408",
                   "+8400 -4200 +525 -525 +525 -525 +525 -1575 +525 -525 +525 -525 +525 -525 +525 "
                   "-525 +525 -525 +525 -525 +525 -525 +525 -525 +525 -1575 +525 -525 +525 -525 "
                   "+525 -525 +525 -525 +525",
                   "JVC"},
        KernelCase{"sanyo:0x123408",
                   "+9000 -4500 +563 -563 +563 -563 +563 -1688 +563 -563 +563 -1688 +563 -1688 "
                   "+563 -563 +563 -563 +563 -563 +563 -1688 +563 -563 +563 -563 +563 -1688 +563 "
                   "-1688 +563 -1688 +563 -563 +563 -1688 +563 -563 +563 -563 +563 -1688 +563 "
                   "-1688 +563 -1688 +563 -563 +563 -1688 +563 -1688 +563 -563 +563 -563 +563 -563 "
                   "+563 -563 +563 -1688 +563 -563 +563 -563 +563 -563 +563 -563 +563 -1688 +563 "
                   "-1688 +563 -1688 +563 -563 +563 -1688 +563 -1688 +563 -1688 +563 -1688 +563",
                   "Sanyo"}),
    [](const testing::TestParamInfo<KernelCase>& param) {
        // The scancode holds ':' and '_'-style text, so it is passed through AsTestName before it
        // becomes the test name.
        return kv::test::AsTestName(param.param.scancode);
    });

}  // namespace
}  // namespace kv::tools
