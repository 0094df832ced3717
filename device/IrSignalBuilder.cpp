/*
 * Turns marks and spaces into the alternating duration list of an IrSignal, which always starts
 * with a mark, so even indexes are marks and odd ones spaces. Every helper goes through Append:
 * pulse-distance bits and frames are made of Mark and Space calls, and HeldFrames brackets each
 * frame with BeginFrame and SpaceToNextFrame, which share elapsedUs_ and frameStartUs_ to pad a
 * frame out to its period. Finish drops a trailing space.
 */
#include "device/IrSignalBuilder.h"

#include <algorithm>

namespace kv::device {

// With MsbFirst the index counts from the top: for count 4, index 0 tests bit 3 and index 3 tests
// bit 0.
bool BitToSend(std::uint64_t value, int count, int index, IrSignalBuilder::BitOrder order) {
    const int bit = order == IrSignalBuilder::BitOrder::LsbFirst ? index : count - 1 - index;
    return ((value >> bit) & 1U) != 0;
}

IrSignalBuilder::IrSignalBuilder(int carrierKHz) {
    signal_.carrierKHz = carrierKHz;
}

void IrSignalBuilder::Append(bool mark, double us) {
    if (us <= 0.0) {
        return;
    }
    std::vector<double>& durations = signal_.durationsUs;
    // Because the list starts with a mark, an odd length means the last entry is a mark.
    const bool lastIsMark = durations.size() % 2 == 1;
    if (durations.empty() && !mark) {
        return;
    }
    // Only durations that are kept move the clock, so a dropped leading space does not shift the
    // frame timing.
    elapsedUs_ += us;
    if (!durations.empty() && lastIsMark == mark) {
        durations.back() += us;
    } else {
        durations.push_back(us);
    }
}

void IrSignalBuilder::Mark(double us) {
    Append(true, us);
}

void IrSignalBuilder::Space(double us) {
    Append(false, us);
}

void IrSignalBuilder::PulseDistanceBits(std::uint64_t value, int count, BitOrder order,
                                        const PulseDistance& timing) {
    for (int index = 0; index < count; ++index) {
        Mark(timing.markUs);
        Space(BitToSend(value, count, index, order) ? timing.oneSpaceUs : timing.zeroSpaceUs);
    }
}

void IrSignalBuilder::PulseDistanceFrame(const PulseDistanceTiming& timing, std::uint64_t value,
                                         int count, BitOrder order) {
    Mark(timing.headMarkUs);
    Space(timing.headSpaceUs);
    PulseDistanceBits(value, count, order, timing.bit);
    Mark(timing.bit.markUs);
}

void IrSignalBuilder::BeginFrame() {
    frameStartUs_ = elapsedUs_;
}

void IrSignalBuilder::SpaceToNextFrame(double periodUs) {
    // A frame longer than its period still gets a short pause before the next.
    constexpr double kShortestFrameGapUs = 1000.0;
    // For NEC's 108000 µs period, a frame that took 67500 µs is followed by 40500 µs of space; one
    // that took 110000 µs gets only 1000 µs.
    Space(std::max(kShortestFrameGapUs, periodUs - (elapsedUs_ - frameStartUs_)));
}

IrSignal IrSignalBuilder::Finish() {
    // An even, non-empty length means the last entry is a space.
    if (signal_.durationsUs.size() % 2 == 0 && !signal_.durationsUs.empty()) {
        signal_.durationsUs.pop_back();  // the light ends with the last mark
    }
    return signal_;
}

IrSignal RepeatedPulseDistanceFrames(const PulseDistanceTiming& timing, std::uint64_t value,
                                     int count, int frames) {
    IrSignalBuilder builder(timing.carrierKHz);
    builder.HeldFrames(frames, timing.framePeriodUs, [&](int) {
        builder.PulseDistanceFrame(timing, value, count, IrSignalBuilder::BitOrder::LsbFirst);
    });
    return builder.Finish();
}

}  // namespace kv::device
