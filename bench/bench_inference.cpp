#include <benchmark/benchmark.h>

#include <string>

#include "device/SignalSynthesiser.h"
#include "format/CaptureText.h"
#include "format/HexText.h"
#include "inference/StyleInference.h"

namespace {

// The capture body and carrier of a key press synthesised for `protocol`, as the remote holds it
// after a receiver with a little stretch and jitter.
struct Capture {
    std::string body;
    int carrierKHz = 0;
};

Capture Synthesised(kv::device::IrProtocol protocol, int frames) {
    kv::device::SignalRequest request;
    request.protocol = protocol;
    request.address = 0x12;
    request.command = 0x34;
    request.frames = frames;
    const auto text = kv::format::CaptureToHex(
        kv::device::SynthesiseCapture(request, kv::device::ReceiverModel{60.0, 25.0, 9}));
    if (!text) {
        return {};
    }
    const auto parts = kv::format::SplitCaptureText(*text);
    if (!parts) {
        return {};
    }
    return {std::string(parts->body),
            static_cast<int>(kv::format::ReadHexField(parts->carrier, 0, 2).value_or(0))};
}

// Inference of a whole capture, from its body to a checked key record: the cost per capture
// that no library style takes.
void BM_InferKeyRecord(benchmark::State& state, kv::device::IrProtocol protocol, int frames) {
    const Capture capture = Synthesised(protocol, frames);
    kv::encoder::EncoderState encoderState;
    kv::Result<kv::inference::InferredKeyRecord> inferred = kv::Fail("not run");
    for ([[maybe_unused]] auto _ : state) {
        inferred =
            kv::inference::InferKeyRecord(capture.body, capture.carrierKHz, 0x1C, encoderState);
        benchmark::DoNotOptimize(inferred);
    }
    if (!inferred) {
        state.SkipWithError(inferred.error().c_str());
    }
}

BENCHMARK_CAPTURE(BM_InferKeyRecord, nec_with_repeats, kv::device::IrProtocol::Nec, 4);
BENCHMARK_CAPTURE(BM_InferKeyRecord, sony12_three_frames, kv::device::IrProtocol::Sony12, 3);
BENCHMARK_CAPTURE(BM_InferKeyRecord, rc5_bi_phase, kv::device::IrProtocol::Rc5, 1);
BENCHMARK_CAPTURE(BM_InferKeyRecord, rc6_mode0, kv::device::IrProtocol::Rc6Mode0, 1);
BENCHMARK_CAPTURE(BM_InferKeyRecord, panasonic_48_bits, kv::device::IrProtocol::Panasonic, 2);
BENCHMARK_CAPTURE(BM_InferKeyRecord, sharp_alternating, kv::device::IrProtocol::Sharp, 4);

}  // namespace
