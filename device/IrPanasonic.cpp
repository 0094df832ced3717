// Panasonic (Kaseikyo, 48 bits): pulse distance, least significant bit
// first: the maker's code 0x2002, device, sub-device, command, and a check
// byte that is the three before it exclusive-or'ed.
#include "device/IrProtocolEncoders.h"
#include "device/IrSignalBuilder.h"

namespace kv::device {
namespace {

// Ticks of 432 µs at 37 kHz: a head of 3.46 ms and 1.73 ms, a 1 of 1.3 ms of
// space, 130 ms from the start of a frame to the start of the next.
constexpr double kKaseikyoTickUs = 432.0;
constexpr PulseDistanceTiming kKaseikyo =
    PulseDistanceInTicks(37, kKaseikyoTickUs, 8, 4, 3, 300 * kKaseikyoTickUs);
constexpr std::uint64_t kPanasonicMakerCode = 0x2002;  // sent as the bytes 02 20

std::uint64_t PanasonicBits(const SignalRequest& request) {
    const std::uint64_t device = (request.address >> 8) & 0xFF;
    const std::uint64_t subDevice = request.address & 0xFF;
    const std::uint64_t command = request.command & 0xFF;
    const std::uint64_t check = device ^ subDevice ^ command;
    return kPanasonicMakerCode | (device << 16) | (subDevice << 24) | (command << 32) |
           (check << 40);
}

}  // namespace

IrSignal SynthesisePanasonic(const SignalRequest& request) {
    return SynthesiseKaseikyoBits(PanasonicBits(request), request.frames);
}

IrSignal SynthesiseKaseikyoBits(std::uint64_t bits, int frames) {
    return RepeatedPulseDistanceFrames(kKaseikyo, bits, 48, frames);
}

}  // namespace kv::device
