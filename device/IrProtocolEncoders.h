#pragma once

#include <cstdint>

#include "device/SignalSynthesiser.h"

namespace kv::device {

// One function per protocol family, each in its own file with its timing
// constants at the top. The request has been checked and its frame count
// resolved (at least 1).
IrSignal SynthesiseNec(const SignalRequest& request);  // nec and necx
IrSignal SynthesiseSamsung32(const SignalRequest& request);
IrSignal SynthesiseSony(const SignalRequest& request);  // sony12, sony15 and sony20
IrSignal SynthesiseRc5(const SignalRequest& request);
IrSignal SynthesiseRc6Mode0(const SignalRequest& request);
IrSignal SynthesiseJvc(const SignalRequest& request);
IrSignal SynthesisePanasonic(const SignalRequest& request);
IrSignal SynthesiseSharp(const SignalRequest& request);
IrSignal SynthesiseDenon(const SignalRequest& request);

// Sharp and Denon share the shape of a half frame: 15 bits, least significant
// first, of 5 address bits, 8 command bits (inverted in the second half) and
// 2 closing bits, whose values each protocol sets for the half it sends.
inline constexpr int kSharpShapedHalfBits = 15;
std::uint64_t SharpShapedHalf(const SignalRequest& request, bool inverted,
                              std::uint64_t closingBits);

// Frames whose bits are given as sent, least significant first, for senders that fill the
// fields their own way (a 16-bit command without its inverse, another maker's Kaseikyo code):
// `frames` is at least 1.
IrSignal SynthesiseNecBits(std::uint32_t bits, int frames);       // NEC's 32-bit frame
IrSignal SynthesiseKaseikyoBits(std::uint64_t bits, int frames);  // the 48-bit frame

}  // namespace kv::device
