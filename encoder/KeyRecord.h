#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "codestyle/CodeStyleNode.h"
#include "encoder/EncoderState.h"
#include "encoder/PulseTrainEncoding.h"
#include "encoder/SymbolTimingTable.h"
#include "format/KeyRecord.h"
#include "format/Result.h"

namespace kv::encoder {

// The key record the remote stores for one learned key, as upper-case hexadecimal text: a
// 10-byte header, a first part describing the style (time base, carrier, frame order and
// spacing, symbol shapes) and a second part with the key's frames.
//
// Reads `unitTicks`, `markMultiplier`, `spaceMultiplier` and the symbol timing table from
// `state`, all set for `style`. Refused when the record would not fit its fields, so that the
// encoder can go on to the next style: a key code outside 0 to 255, `unitTicks` outside 1 to
// 256, a multiplier outside 1 to 256, a carrier or option byte above 255, a sequence or symbol
// table that does not fit (see below), a first part above 245 bytes, or a second part that is
// empty or above 255 bytes.
Result<std::string> BuildKeyRecord(const codestyle::CodeStyleNode& style,
                                   std::string_view mergedText, int keyCode,
                                   const EncoderState& state);

// The key record of `style` worked out once from the style and the settings in `state` (as for
// BuildKeyRecord): its text with key code 00 and 00 for the bytes of the symbol groups, which
// alone depend on the capture, and the plan that fills those in. When no capture's record could
// fit, `fits` is false and `why` says why.
struct KeyRecordPlan {
    bool fits = false;
    std::string why;
    std::string text;
    std::size_t secondPartAt = 0;  // where the second part's text starts
    SecondPartPlan secondPart;
};
KeyRecordPlan PlanKeyRecord(const codestyle::CodeStyleNode& style, const EncoderState& state);

// The record of `keyCode` for a capture whose merged text is `mergedText`, written to `record`;
// false when the plan does not fit, the key code lies outside 0 to 255 or a symbol group does
// not fit its item.
bool WritePlannedKeyRecord(const KeyRecordPlan& plan, std::string_view mergedText, int keyCode,
                           std::string& record);

// Whether the record written from `mergedText` is the same for any merged text that begins with
// it: the plan's walk over the text stays within it, or the plan fits no capture.
bool KeyRecordReadsWithin(const KeyRecordPlan& plan, std::string_view mergedText);

// The sequence table: an entry for each sequence element after the first, then for each tail
// element, giving the element's time in record units, whether it is a period or a gap, and its
// layout. Refused when an entry does not fit: a time of 65536 units or more, a layout outside a
// byte, or an element that is no time at all (negative), or `unitTicks` below 1.
Result<std::vector<format::SequenceEntry>> BuildSequenceTable(const codestyle::CodeStyleNode& style,
                                                              int unitTicks);

// The symbol table: per symbol one duration byte per duration (level in the top two bits, steps
// less one below). Refused when a duration's step count lies outside 1 to 64 (a duration of 0
// among them) or an entry the style should have written is missing.
Result<std::vector<std::vector<std::uint8_t>>> BuildSymbolTable(
    const codestyle::CodeStyleNode& style, const SymbolTimingTable& table, int unitTicks,
    int markMultiplier, int spaceMultiplier);

}  // namespace kv::encoder
