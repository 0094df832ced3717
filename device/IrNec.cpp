// NEC and extended NEC: pulse distance, 32 bits least significant first,
// then repeat frames (head and one mark) for as long as the key is held.
#include "device/IrProtocolEncoders.h"
#include "device/IrSignalBuilder.h"

namespace kv::device {
namespace {

// Ticks of 562.5 µs at 38 kHz: a head of 9 ms and 4.5 ms, a 1 of 1.69 ms of
// space, 108 ms from the start of a frame to the start of the next; a repeat
// frame's head keeps the mark and waits only 2.25 ms.
constexpr double kNecTickUs = 562.5;
constexpr PulseDistanceTiming kNec =
    PulseDistanceInTicks(38, kNecTickUs, 16, 8, 3, 192 * kNecTickUs);
constexpr double kNecRepeatSpaceUs = 4 * kNecTickUs;

// Plain NEC sends the address and its inverse; extended NEC spends both
// bytes on a 16-bit address, high byte first.
std::uint32_t NecAddressBytes(const SignalRequest& request) {
    if (request.protocol == IrProtocol::NecExtended) {
        return ((request.address >> 8) & 0xFF) | ((request.address & 0xFF) << 8);
    }
    return (request.address & 0xFF) | ((~request.address & 0xFF) << 8);
}

}  // namespace

IrSignal SynthesiseNec(const SignalRequest& request) {
    const std::uint32_t command = (request.command & 0xFF) | ((~request.command & 0xFF) << 8);
    return SynthesiseNecBits(NecAddressBytes(request) | (command << 16), request.frames);
}

IrSignal SynthesiseNecBits(std::uint32_t bits, int frames) {
    IrSignalBuilder builder(kNec.carrierKHz);
    builder.HeldFrames(frames, kNec.framePeriodUs, [&](int frame) {
        if (frame == 0) {
            builder.PulseDistanceFrame(kNec, bits, 32, IrSignalBuilder::BitOrder::LsbFirst);
        } else {
            builder.Mark(kNec.headMarkUs);
            builder.Space(kNecRepeatSpaceUs);
            builder.Mark(kNec.bit.markUs);
        }
    });
    return builder.Finish();
}

}  // namespace kv::device
