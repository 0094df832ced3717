// Samsung32: NEC-like pulse distance with a shorter head, the address byte
// sent twice, and the whole frame repeated while the key is held.
#include "device/IrProtocolEncoders.h"
#include "device/IrSignalBuilder.h"

namespace kv::device {
namespace {

// Ticks of 560 µs at 38 kHz: a head of 4.48 ms and 4.48 ms, a 1 of 1.68 ms of
// space, 108 ms from the start of a frame to the start of the next.
constexpr PulseDistanceTiming kSamsung = PulseDistanceInTicks(38, 560.0, 8, 8, 3, 108000.0);

}  // namespace

IrSignal SynthesiseSamsung32(const SignalRequest& request) {
    const std::uint64_t address = request.address & 0xFF;
    const std::uint64_t command = request.command & 0xFF;
    const std::uint64_t bits =
        address | (address << 8) | (command << 16) | ((~command & 0xFF) << 24);
    return RepeatedPulseDistanceFrames(kSamsung, bits, 32, request.frames);
}

}  // namespace kv::device
