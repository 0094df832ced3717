#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "format/FlipperFile.h"
#include "format/Result.h"

namespace kv::format {

// A signal as a receiver measured it: durations in microseconds, marks and
// spaces alternating, mark first.
struct MeasuredSignal {
    std::vector<double> durationsUs;
    std::optional<int> carrierHz;  // when the source names one; 0 = no carrier
};

// The text formats measured signals come in:
// - Timings: plain numbers, mark first (as a Flipper raw "data:" line), or
//   signed numbers ("+9000 -4500"); separated by white space or commas.
// - Mode2: LIRC mode2 lines "pulse N", "space N", "timeout N", "carrier N",
//   after the lines mode2 starts with ("Using driver ...", "Trying device ...").
// - Pronto: Pronto hex words "0000 006D n1 n2 ..." (0100 for no carrier).
// - Flipper: a Flipper ".ir" file (FlipperFile.h); its signal named `button`,
//   or its only signal when no name is given.
// '#' starts a comment to the end of the line in every format but Pronto and
// Flipper (where only a whole line is one).
enum class TimingFormat { Timings, Mode2, Pronto, Flipper };

std::optional<TimingFormat> TimingFormatByName(std::string_view name);
std::string_view TimingFormatName(TimingFormat format);

// The format a text is written in, told by its content: a Flipper file by its first entry,
// mode2 by its first line (one of its own, or the lines mode2 starts with), Pronto when every
// word is of four hex digits and the first is 0000 or 0100; anything else is read as timings
// (and refused there, naming the token, when it is not).
TimingFormat DetectTimingFormat(std::string_view text);

// Turns a parsed signal of a Flipper file (a protocol, an address and a command) into the
// signal its protocol sends for a short press; refused, saying why, for a protocol it cannot
// send or fields wider than the protocol carries. The formats know no protocol: the signal
// synthesiser does, and is passed in where parsed signals are to be read.
class ParsedSignalEncoder {
  public:
    virtual ~ParsedSignalEncoder() = default;
    virtual Result<MeasuredSignal> Encode(const FlipperSignal& signal) const = 0;
};

// Reads a measured signal. Neighbouring durations of the same level are
// joined; leading and trailing spaces are dropped, so the signal starts and
// ends with a mark. Durations must be positive and at most 100 s. Refused,
// naming the line or token at fault, when the text is not of the format; a
// Flipper file's parsed signal is refused without `parsed`, and a file of
// several signals when `button` names none of them.
Result<MeasuredSignal> ParseMeasuredSignal(std::string_view text, TimingFormat format,
                                           std::string_view button = {},
                                           const ParsedSignalEncoder* parsed = nullptr);

// The carrier used when neither the source nor the operator names one.
inline constexpr int kDefaultCarrierHz = 38000;
// Carriers the capture trailer can give back (12 to 255 kHz), or 0 for none.
bool IsImportableCarrier(int carrierHz);

// The raw capture words the remote would hold for this signal: the words,
// the end gap and a carrier trailer for `carrierHz` (rounded to whole kHz).
// CaptureToHex gives back the same whole microseconds, spaces long enough to
// end a frame as its gap in milliseconds. When the capture would not fit the
// remote's 10240-character buffer, frames are dropped from the end, as a
// held key overruns the buffer. Refused when not even the first frame fits,
// or the signal holds no mark, or the carrier is not importable.
Result<std::string> CaptureWordsFromSignal(const std::vector<double>& durationsUs, int carrierHz);

// The signal (marks and spaces, a mark first) as a demodulating receiver passes it on: a space
// too short for the receiver to end a burst joins the marks around it into one. The capture is
// made of the signal as received.
std::vector<double> AsReceived(std::vector<double> durations);

}  // namespace kv::format
