#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "codestyle/CodeStyleSource.h"
#include "codestyle/KeyRecordReplay.h"
#include "codestyle/ReplayFidelity.h"
#include "device/FactoryTable.h"
#include "device/SignalSynthesiser.h"
#include "format/CaptureImport.h"
#include "format/CaptureText.h"
#include "format/HexText.h"
#include "format/KeyCodeTable.h"
#include "inference/CaptureFrames.h"
#include "inference/StyleInference.h"
#include "tests/support/CaseName.h"
#include "workflow/KeyCodeTable.h"

namespace kv::inference {
namespace {

constexpr int kKeyCode = 0x1C;

struct Capture {
    std::string body;
    int carrierKHz = 0;
    std::vector<std::int64_t> durationsUs;  // the capture text's, gaps between frames included
};

// The capture text's durations as a receiver handed them on, frames joined by their gaps.
std::vector<std::int64_t> DurationsOf(std::string_view body) {
    std::vector<std::int64_t> durations;
    const CapturedFrames frames = ReadCapturedFrames(body);
    for (std::size_t f = 0; f < frames.frames.size(); ++f) {
        const CapturedFrame& frame = frames.frames[f];
        durations.insert(durations.end(), frame.durationsUs.begin(), frame.durationsUs.end());
        if (f + 1 < frames.frames.size()) {
            durations.push_back(1000 * frame.gapMs + 500);
        }
    }
    return durations;
}

Capture FromCaptureText(const Result<std::string>& captureText) {
    Capture capture;
    if (!captureText) {
        return capture;
    }
    const auto parts = format::SplitCaptureText(*captureText);
    if (!parts) {
        return capture;
    }
    capture.body = std::string(parts->body);
    capture.carrierKHz = static_cast<int>(format::ReadHexField(parts->carrier, 0, 2).value_or(0));
    capture.durationsUs = DurationsOf(capture.body);
    return capture;
}

Capture FromSignal(const std::vector<double>& durationsUs, int carrierHz) {
    const Result<std::string> words = format::CaptureWordsFromSignal(durationsUs, carrierHz);
    return words ? FromCaptureText(format::CaptureToHex(*words)) : Capture{};
}

// The inference of a capture's record for key kKeyCode, with a fresh encoder state as each
// learning run starts with.
Result<InferredKeyRecord> Infer(const Capture& capture) {
    encoder::EncoderState state;
    return InferKeyRecord(capture.body, capture.carrierKHz, kKeyCode, state);
}

// Whether the record is one the remote's table takes and replays what was captured.
void ExpectFaithfulRecord(const Result<InferredKeyRecord>& result, const Capture& capture) {
    ASSERT_TRUE(result.has_value()) << result.error();
    const InferredKeyRecord& inferred = *result;
    EXPECT_TRUE(codestyle::CheckStyleEncodable(inferred.style).empty());
    const auto model = codestyle::ParseKeyRecord(inferred.record);
    ASSERT_TRUE(model) << model.error();
    EXPECT_EQ(model->keyCode, kKeyCode);
    EXPECT_EQ(codestyle::CompareFirstFrameAndRepeat(capture.durationsUs,
                                                    codestyle::ReplayKeyRecord(*model)),
              "")
        << inferred.explanation;
    // The replay the check handed on is the record's own, as a later check would make it; cut
    // where a receiver cuts frames, it holds as many frames as a fidelity check compares.
    ASSERT_TRUE(inferred.replay.made);
    if (inferred.replay.frameGapUs == codestyle::kFrameGapUs) {
        EXPECT_GE(inferred.replay.frames, codestyle::kFramesCompared);
    }
    EXPECT_EQ(
        inferred.replay.durations,
        codestyle::ReplayFirstFrames(*model, inferred.replay.frames, inferred.replay.frameGapUs));
    const auto table = workflow::MergeKeyRecord(device::FactoryKeyCodeTable(), inferred.record);
    ASSERT_TRUE(table.has_value());
    EXPECT_TRUE(format::IsWritableKeyCodeTable(*table));
}

struct SynthCase {
    device::IrProtocol protocol;
    int frames;
    device::ReceiverModel receiver;
};

std::string SynthName(const testing::TestParamInfo<SynthCase>& param) {
    std::string name(device::IrProtocolName(param.param.protocol));
    name += "_" + std::to_string(param.param.frames) + "frames_stretch" +
            std::to_string(static_cast<int>(param.param.receiver.markStretchUs));
    return name;
}

std::vector<SynthCase> EverySynthesisedProtocol() {
    std::vector<SynthCase> cases;
    for (const device::IrProtocol protocol : device::AllIrProtocols()) {
        for (const int frames : {1, 4}) {
            // A receiver with a little stretch and jitter, and one that stretches marks by
            // 150 µs (and shortens spaces as much).
            cases.push_back({protocol, frames, {40.0, 25.0, 7}});
            cases.push_back({protocol, frames, {150.0, 30.0, 11}});
        }
    }
    return cases;
}

class InferenceOfSynthesisedSignals : public testing::TestWithParam<SynthCase> {};

TEST_P(InferenceOfSynthesisedSignals, GivesARecordThatReplaysTheCapture) {
    const SynthCase& param = GetParam();
    device::SignalRequest request;
    request.protocol = param.protocol;
    request.address = 0x5A & device::IrProtocolLimits(param.protocol).maxAddress;
    request.command = 0xC3 & device::IrProtocolLimits(param.protocol).maxCommand;
    request.frames = param.frames;
    const Capture capture =
        FromCaptureText(format::CaptureToHex(device::SynthesiseCapture(request, param.receiver)));
    ASSERT_FALSE(capture.body.empty());
    const Result<InferredKeyRecord> inferred = Infer(capture);
    ExpectFaithfulRecord(inferred, capture);
    ASSERT_TRUE(inferred.has_value());
    EXPECT_EQ(inferred->style.carrierFrequency, capture.carrierKHz * 1000);
    // A library record's check hands on its replay of the frames a fidelity check compares,
    // whether the capture has one frame or more.
    codestyle::FirstFramesReplay replay;
    EXPECT_EQ(CompareReplayWithCapture(inferred->record, capture.body, replay), "");
    EXPECT_TRUE(replay.Holds(codestyle::kFramesCompared, codestyle::kFrameGapUs));
    const auto model = codestyle::ParseKeyRecord(inferred->record);
    ASSERT_TRUE(model) << model.error();
    EXPECT_EQ(replay.durations, codestyle::ReplayFirstFrames(*model, codestyle::kFramesCompared,
                                                             codestyle::kFrameGapUs));
}

INSTANTIATE_TEST_SUITE_P(EveryProtocol, InferenceOfSynthesisedSignals,
                         testing::ValuesIn(EverySynthesisedProtocol()), SynthName);

struct ShapeCase {
    const char* name;
    device::IrProtocol protocol;
    int frames;
    const char* shape;
};

class InferredShape : public testing::TestWithParam<ShapeCase> {};

TEST_P(InferredShape, NamesTheCodeAndItsRepeats) {
    device::SignalRequest request;
    request.protocol = GetParam().protocol;
    request.address = 0x12;
    request.command = 0x34;
    request.frames = GetParam().frames;
    const Capture capture =
        FromCaptureText(format::CaptureToHex(device::SynthesiseCapture(request, {40.0, 20.0, 3})));
    const Result<InferredKeyRecord> inferred = Infer(capture);
    ASSERT_TRUE(inferred.has_value()) << inferred.error();
    EXPECT_EQ(inferred->shape, GetParam().shape) << inferred->explanation;
    EXPECT_NE(inferred->explanation.find("symbols:"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Shapes, InferredShape,
                         testing::Values(ShapeCase{"nec_repeat_frames", device::IrProtocol::Nec, 3,
                                                   "pulse distance, distinct repeat frame"},
                                         ShapeCase{"nec_single", device::IrProtocol::Nec, 1,
                                                   "pulse distance, single frame"},
                                         ShapeCase{"sony_identical", device::IrProtocol::Sony12, 3,
                                                   "pulse width, identical repeats"},
                                         ShapeCase{"rc5_biphase", device::IrProtocol::Rc5, 1,
                                                   "bi-phase, single frame"},
                                         ShapeCase{"jvc_headless_repeats", device::IrProtocol::Jvc,
                                                   3, "pulse distance, distinct repeat frame"},
                                         ShapeCase{"sharp_alternating", device::IrProtocol::Sharp,
                                                   4, "pulse distance, alternating repeats"}),
                         kv::test::CaseName());

TEST(StyleInference, AMultiLevelCodeGetsFourSymbols) {
    // RC-MM-like: a 417/278 µs leader, 2-bit symbols of a 167 µs mark and one of four spaces.
    const std::vector<int> spaces = {278, 444, 611, 778};
    std::vector<double> signal = {417, 278};
    for (const int symbol : {0, 1, 2, 3, 3, 2, 1, 0, 1, 1, 2, 0}) {
        signal.push_back(167);
        signal.push_back(spaces[static_cast<std::size_t>(symbol)]);
    }
    signal.push_back(167);
    const Capture capture = FromSignal(signal, 36000);
    const Result<InferredKeyRecord> inferred = Infer(capture);
    ExpectFaithfulRecord(inferred, capture);
    ASSERT_TRUE(inferred.has_value());
    EXPECT_EQ(inferred->style.symbolCount, 4);
    EXPECT_EQ(inferred->shape, "multi-level pulse distance, single frame");
}

// A short code that a held key repeats every 8 ms (fans and heaters do): the capture cuts
// frames only at about 11 ms, so all the copies come as one frame, longer than a layout holds.
// The inference reads the copies as a receiver does, as frames, and the record sends one copy
// and repeats it after the same 8 ms.
TEST(StyleInference, CopiesCloserThanTheCaptureCutsAreFrames) {
    std::vector<double> copy;
    for (const int bit : {1, 1, 0, 1, 1, 0, 1, 0, 0, 0, 0, 0}) {
        copy.push_back(bit ? 1280 : 430);
        copy.push_back(bit ? 410 : 1245);
    }
    copy.back() = 8135;  // the last space of a copy is the silence before the next one
    std::vector<double> signal;
    for (int i = 0; i < 20; ++i) {
        signal.insert(signal.end(), copy.begin(), copy.end());
    }
    signal.pop_back();
    const Capture capture = FromSignal(signal, 38000);
    const Result<InferredKeyRecord> inferred = Infer(capture);
    ASSERT_TRUE(inferred.has_value()) << inferred.error();
    EXPECT_EQ(inferred->shape, "pulse pairs, identical repeats");
    const auto model = codestyle::ParseKeyRecord(inferred->record);
    ASSERT_TRUE(model);
    // The replay sends copies 8 ms apart, as the capture holds them.
    const std::vector<std::int64_t> replay = codestyle::ReplayKeyRecord(*model);
    ASSERT_GE(replay.size(), 2u * 24 - 1);
    ASSERT_LE(replay.size(), capture.durationsUs.size());
    const std::vector<std::int64_t> copies(
        capture.durationsUs.begin(),
        capture.durationsUs.begin() + static_cast<std::ptrdiff_t>(replay.size()));
    EXPECT_EQ(codestyle::CompareFirstFrame(copies, replay), "") << inferred->explanation;
}

// RC-MM-like levels lie 167 µs apart, closer than a decoder's window is wide, and receivers
// stretch the marks and shorten the spaces by up to 200 µs. Each level must still come back as
// its own symbol: the record replays the levels in the order they were sent.
class MultiLevelStretch : public testing::TestWithParam<int> {};

TEST_P(MultiLevelStretch, EveryLevelKeepsItsSymbol) {
    const int stretch = GetParam();
    const std::vector<int> spaces = {278, 444, 611, 778};
    const std::vector<int> sent = {2, 3, 0, 1, 3, 3, 2, 0, 1, 1, 2, 0, 3, 0, 1, 2};
    std::mt19937 random(11);
    std::uniform_int_distribution<int> jitter(-20, 20);
    std::vector<double> signal = {417.0 + stretch, 278.0 - stretch};
    for (const int symbol : sent) {
        signal.push_back(167 + stretch + jitter(random));
        signal.push_back(spaces[static_cast<std::size_t>(symbol)] - stretch + jitter(random));
    }
    signal.push_back(167.0 + stretch);
    const Capture capture = FromSignal(signal, 36000);
    const Result<InferredKeyRecord> inferred = Infer(capture);
    ExpectFaithfulRecord(inferred, capture);
    ASSERT_TRUE(inferred.has_value());
    const auto model = codestyle::ParseKeyRecord(inferred->record);
    ASSERT_TRUE(model);
    const std::vector<std::int64_t> replay = codestyle::ReplayKeyRecord(*model);
    ASSERT_GT(replay.size(), 2 + 2 * sent.size());
    for (std::size_t i = 0; i < sent.size(); ++i) {
        for (std::size_t j = 0; j < sent.size(); ++j) {
            const std::int64_t a = std::llabs(replay[3 + 2 * i]);
            const std::int64_t b = std::llabs(replay[3 + 2 * j]);
            ASSERT_EQ(sent[i] < sent[j], a < b) << "symbols " << i << " and " << j << "\n"
                                                << inferred->explanation;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ReceiverStretch, MultiLevelStretch, testing::Values(0, 60, 100, 150, 200));

TEST(StyleInference, TheInferredStyleIsAnOrdinaryStyleOfTheLibrarySource) {
    device::SignalRequest request;
    request.protocol = device::IrProtocol::Nec;
    request.frames = 3;
    const Capture capture =
        FromCaptureText(format::CaptureToHex(device::SynthesiseCapture(request, {})));
    const Result<InferredKeyRecord> inferred = Infer(capture);
    ASSERT_TRUE(inferred.has_value()) << inferred.error();
    const std::string source =
        "{\"styles\": [" + StyleSourceText(inferred->style, "inferred from a capture") + "]}";
    const codestyle::CodeStyleSource compiled = codestyle::CompileCodeStyleSource(source);
    ASSERT_EQ(compiled.error, "") << source;
    ASSERT_EQ(compiled.entries.size(), 1u);
    EXPECT_EQ(compiled.entries.front().style, inferred->style);
}

struct BadCapture {
    const char* name;
    std::string body;
    const char* reason;  // a part of the reason given
};

std::string Tokens(const std::vector<int>& durations) {
    std::string text;
    for (const int d : durations) {
        text += format::FormatHex(static_cast<std::uint64_t>(d), 4);
    }
    return text;
}

std::vector<BadCapture> BadCaptures() {
    std::mt19937 random(5);
    std::uniform_int_distribution<int> noise(60, 4000);
    std::vector<int> burst(301);
    std::generate(burst.begin(), burst.end(), [&] { return noise(random); });
    std::vector<int> endless(10000, 560);
    return {
        {"lone_mark", "0230FEFE0014EDED", "fewer than 3"},
        {"mark_and_space", "023008CAEDED", "fewer than 3"},
        {"noise_burst", Tokens(burst) + "FEFE0014EDED", "layout holds 32"},
        {"ten_thousand_durations", Tokens(endless) + "FEFE0014EDED", "more than 600"},
        {"zero_duration", "2328000002300230FEFE0014EDED", "0 µs"},
        {"all_gaps", "FEFE0030EDEDFEFE0030EDED", "only a gap"},
        {"empty", "", "no frame"},
        {"not_hex", "23XX11940230EDED", "no duration"},
        {"cut_short", "232811940", "ends inside"},
        {"no_end", "232811940230", "no end"},
    };
}

class InferenceOfBadCaptures : public testing::TestWithParam<BadCapture> {};

TEST_P(InferenceOfBadCaptures, GiveNoRecordButAReason) {
    encoder::EncoderState state;
    const Result<InferredKeyRecord> inferred = InferKeyRecord(GetParam().body, 38, kKeyCode, state);
    ASSERT_FALSE(inferred.has_value());
    EXPECT_NE(inferred.error().find(GetParam().reason), std::string::npos) << inferred.error();
}

INSTANTIATE_TEST_SUITE_P(Cases, InferenceOfBadCaptures, testing::ValuesIn(BadCaptures()),
                         kv::test::CaseName());

TEST(StyleInference, RefusesAKeyCodeOutsideAByte) {
    encoder::EncoderState state;
    EXPECT_FALSE(InferKeyRecord("232811940230FEFE0014EDED", 38, 256, state).has_value());
}

// Real captures of families the library carries no style for, from the public corpus; each
// keeps its corpus id.
class InferenceOfRealCaptures : public testing::TestWithParam<nlohmann::json> {};

std::vector<nlohmann::json> RealCaptures() {
    std::ifstream file(std::string(KV_SOURCE_DIR) + "/tests/inference/real-captures.json");
    const nlohmann::json fixtures = nlohmann::json::parse(file, nullptr, false);
    std::vector<nlohmann::json> captures;
    if (fixtures.is_array()) {
        captures.assign(fixtures.begin(), fixtures.end());
    }
    return captures;
}

TEST_P(InferenceOfRealCaptures, GivesARecordThatReplaysTheCapture) {
    const nlohmann::json& fixture = GetParam();
    std::vector<double> signal = fixture.at("us").get<std::vector<double>>();
    if (signal.size() % 2 == 0) {
        signal.pop_back();  // a space after the last mark is not handed on
    }
    const Capture capture = FromSignal(signal, fixture.at("freq").get<int>());
    const Result<InferredKeyRecord> inferred = Infer(capture);
    ExpectFaithfulRecord(inferred, capture);
    ASSERT_TRUE(inferred.has_value());
    EXPECT_EQ(inferred->shape, fixture.at("shape").get<std::string>()) << fixture.at("id");
}

INSTANTIATE_TEST_SUITE_P(Corpus, InferenceOfRealCaptures, testing::ValuesIn(RealCaptures()),
                         [](const testing::TestParamInfo<nlohmann::json>& param) {
                             return param.param.at("name").get<std::string>();
                         });

}  // namespace
}  // namespace kv::inference
