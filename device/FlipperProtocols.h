#pragma once

#include "format/CaptureImport.h"

namespace kv::device {

// The parsed signals of a Flipper file, sent by the synthesiser's protocol encoders with their
// nominal timings: NEC, NECext, Samsung32, RC5, RC5X, RC6, SIRC, SIRC15, SIRC20 and Kaseikyo.
// Address and command mean what the Flipper's own encoders make of them, which for some
// protocols differs from the kernel's scancodes: a NECext command is 16 free bits, a SIRC20
// address sends its 5 device bits first, an RC5X command is the RC5 command of 64 to 127, a
// Kaseikyo address holds the maker's code, the two genre nibbles and the id.
class FlipperProtocols : public format::ParsedSignalEncoder {
  public:
    Result<format::MeasuredSignal> Encode(const format::FlipperSignal& signal) const override;
};

}  // namespace kv::device
