// JVC: pulse distance, 8 address and 8 command bits least significant first;
// while the key is held the frame repeats without its head.
#include "device/IrProtocolEncoders.h"
#include "device/IrSignalBuilder.h"

namespace kv::device {
namespace {

// Ticks of 525 µs at 38 kHz: a head of 8.4 ms and 4.2 ms, a 1 of 1.575 ms of
// space, 59.85 ms from the start of a frame to the start of the next.
constexpr double kJvcTickUs = 525.0;
constexpr PulseDistanceTiming kJvc =
    PulseDistanceInTicks(38, kJvcTickUs, 16, 8, 3, 114 * kJvcTickUs);

}  // namespace

IrSignal SynthesiseJvc(const SignalRequest& request) {
    const std::uint64_t bits = (request.address & 0xFF) | ((request.command & 0xFF) << 8);
    IrSignalBuilder builder(kJvc.carrierKHz);
    builder.HeldFrames(request.frames, kJvc.framePeriodUs, [&](int frame) {
        if (frame == 0) {
            builder.PulseDistanceFrame(kJvc, bits, 16, IrSignalBuilder::BitOrder::LsbFirst);
        } else {
            builder.PulseDistanceBits(bits, 16, IrSignalBuilder::BitOrder::LsbFirst, kJvc.bit);
            builder.Mark(kJvc.bit.markUs);
        }
    });
    return builder.Finish();
}

}  // namespace kv::device
