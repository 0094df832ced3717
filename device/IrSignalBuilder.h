#pragma once

#include <cstdint>

#include "device/SignalSynthesiser.h"

namespace kv::device {

struct PulseDistanceTiming;

// Builds a signal from marks and spaces. Consecutive marks (or spaces) merge
// into one, which is how a bi-phase bit meets its neighbour, and a space
// before the first mark is dropped: there is no light to measure it from.
class IrSignalBuilder {
  public:
    explicit IrSignalBuilder(int carrierKHz);

    void Mark(double us);
    void Space(double us);

    // Bits as pulse distance: each bit is a mark followed by a short or long space.
    enum class BitOrder { LsbFirst, MsbFirst };
    struct PulseDistance {
        double markUs;
        double zeroSpaceUs;
        double oneSpaceUs;
    };
    void PulseDistanceBits(std::uint64_t value, int count, BitOrder order,
                           const PulseDistance& timing);

    // A frame of a head (mark and space), pulse-distance bits and a closing mark.
    void PulseDistanceFrame(const PulseDistanceTiming& timing, std::uint64_t value, int count,
                            BitOrder order);

    // Frames of a held key start at a fixed period: `sendFrame(index)` sends
    // each, and a space fills the rest of its period before the next.
    template <typename SendFrame>
    void HeldFrames(int frames, double periodUs, SendFrame sendFrame) {
        for (int frame = 0; frame < frames; ++frame) {
            if (frame > 0) {
                SpaceToNextFrame(periodUs);
            }
            BeginFrame();
            sendFrame(frame);
        }
    }

    IrSignal Finish();

  private:
    void Append(bool mark, double us);
    void BeginFrame();
    void SpaceToNextFrame(double periodUs);

    IrSignal signal_;
    double elapsedUs_ = 0.0;
    double frameStartUs_ = 0.0;
};

// The timings of a pulse-distance protocol with a head: the head's mark and
// space, a bit's timing, and the period at which a held key's frames start.
struct PulseDistanceTiming {
    int carrierKHz;
    double headMarkUs;
    double headSpaceUs;
    IrSignalBuilder::PulseDistance bit;
    double framePeriodUs;
};

// Such protocols count in ticks of one clock: a bit is a mark of one tick
// and a space of one tick (0) or `oneSpaceTicks` (1).
constexpr PulseDistanceTiming PulseDistanceInTicks(int carrierKHz, double tickUs, int headMarkTicks,
                                                   int headSpaceTicks, int oneSpaceTicks,
                                                   double framePeriodUs) {
    return {carrierKHz, headMarkTicks * tickUs, headSpaceTicks * tickUs,
            IrSignalBuilder::PulseDistance{tickUs, tickUs, oneSpaceTicks * tickUs}, framePeriodUs};
}

// A held key of a protocol that sends the whole frame again at its period:
// `count` bits of `value`, least significant first, in each of `frames` frames.
IrSignal RepeatedPulseDistanceFrames(const PulseDistanceTiming& timing, std::uint64_t value,
                                     int count, int frames);

// The bit `index` of `value` when `count` bits are sent in `order`.
bool BitToSend(std::uint64_t value, int count, int index, IrSignalBuilder::BitOrder order);

}  // namespace kv::device
