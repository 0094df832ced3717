/*
 * Turns a code style and the encoder's state into the text of a key record, in two stages.
 * PlanKeyRecord fills the style-wide fields, builds the sequence table and each symbol's duration
 * bytes, plans the second part and writes the record once, keeping where the second part starts.
 * WritePlannedKeyRecord copies that text for one key, writes the key code into the header and
 * fills the second part from the merged capture text. BuildKeyRecord runs both stages for a single
 * key and turns each refusal into a failure with its reason.
 */
#include "encoder/KeyRecord.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "codestyle/Rounding.h"
#include "codestyle/TimingValue.h"
#include "encoder/PulseTrainEncoding.h"
#include "format/HexText.h"
#include "format/ItemCode.h"
#include "format/Limits.h"

namespace kv::encoder {

namespace {

using codestyle::CodeStyleNode;

// One entry of the sequence table, or the reason it does not fit.
Result<format::SequenceEntry> SequenceEntry(codestyle::TimingValue element,
                                            const CodeStyleNode& style, int unitTicks) {
    const std::int64_t x = codestyle::TimingToDuration(element, style);
    // A negative x comes from a space stored as an element, which no entry can carry.
    if (x < 0) {
        return Fail("a sequence element is no time");
    }
    // The quotient picks the layout and the remainder is the time; with unitTicks 30, an amount of
    // 250 becomes w = 250 * 60 / 30 = 500, and integer division drops any fraction.
    const std::int64_t layout = x / codestyle::kElementAmountModulus;
    const std::int64_t amount = x % codestyle::kElementAmountModulus;
    // 60 ticks to a hundredth of a millisecond; the record counts in units of unitTicks.
    const std::int64_t w = amount * 60 / unitTicks;
    // The entry has 16 bits for the time; the marker byte's low bits would only carry bits 20
    // and up, so a longer time cannot be written faithfully.
    if (w > format::kMaxElementTime || layout > format::kMaxByte) {
        return Fail("a sequence element's time or layout does not fit its entry");
    }
    return format::SequenceEntry{w, codestyle::IsPeriodElement(element), static_cast<int>(layout)};
}

// The duration byte of `microseconds`: the level in the top two bits (11 mark, 10 space, 0
// counts as a mark), the number of steps less one below. Refused when the step count is outside
// 1 to 64, which the six bits cannot hold.
Result<std::uint8_t> DurationByte(std::int64_t microseconds, int unitTicks, int markMultiplier,
                                  int spaceMultiplier) {
    // The sign picks the level and its multiplier, and only the magnitude is scaled into steps.
    const bool space = microseconds < 0;
    const int multiplier = space ? spaceMultiplier : markMultiplier;
    const double ticks =
        static_cast<double>(codestyle::AbsoluteValue(microseconds)) * format::kTicksPerMicrosecond;
    // Steps are ticks over one step's length, rounded: 1200 ticks with multiplier 2 and unitTicks
    // 30 give 1200 / 60 = 20 steps.
    const std::int64_t steps =
        codestyle::RoundToInteger(ticks / (static_cast<double>(multiplier) * unitTicks));
    // A duration that rounds below one step, zero included, is refused.
    if (steps < 1 || steps > format::kMaxStepsPerDurationByte) {
        return Fail("a symbol duration does not fit a duration byte");
    }
    return static_cast<std::uint8_t>(
        format::itemcode::DurationByte(!space, static_cast<int>(steps)));
}

// The key code's two digits in the record's text: the header's third byte.
constexpr std::size_t kKeyCodeDigitAt = 4;

}  // namespace

// Element 0 is left out, so the table holds elements 1 onward followed by every tail element, in
// that order.
Result<std::vector<format::SequenceEntry>> BuildSequenceTable(const CodeStyleNode& style,
                                                              int unitTicks) {
    // The counts bound the loops over the fixed sequence and tail arrays, and unitTicks below 1
    // would divide by zero in SequenceEntry.
    if (unitTicks < 1 || style.sequenceLength > CodeStyleNode::kMaxSequenceLength ||
        style.tailCount > CodeStyleNode::kMaxTailCount) {
        return Fail("the style's sequence does not fit the record");
    }
    // Sized once: every style compiled plans its record.
    std::vector<codestyle::TimingValue> elements;
    // A sequence of length 0 or 1 gives no elements of its own, and max keeps that count from
    // going negative.
    elements.reserve(static_cast<std::size_t>(std::max(0, style.sequenceLength - 1)) +
                     style.tailCount);
    for (int i = 1; i < style.sequenceLength; ++i) {
        elements.push_back(style.sequence[static_cast<std::size_t>(i)]);
    }
    for (int i = 0; i < style.tailCount; ++i) {
        elements.push_back(style.tail[static_cast<std::size_t>(i)]);
    }
    std::vector<format::SequenceEntry> table;
    table.reserve(elements.size());
    for (const codestyle::TimingValue element : elements) {
        auto entry = SequenceEntry(element, style, unitTicks);
        // The first element that does not fit ends the build with its own reason.
        if (!entry) {
            return Fail(entry.error());
        }
        table.push_back(*entry);
    }
    return table;
}

// One row per symbol, with one duration byte for each duration of its shape, read from the timing
// table by symbol and position.
Result<std::vector<std::vector<std::uint8_t>>> BuildSymbolTable(const CodeStyleNode& style,
                                                                const SymbolTimingTable& table,
                                                                int unitTicks, int markMultiplier,
                                                                int spaceMultiplier) {
    const int symbols = style.symbolCount;
    // unitTicks and both multipliers divide the tick count in DurationByte, so any of them below 1
    // is refused.
    if (symbols > CodeStyleNode::kMaxSymbols || unitTicks < 1 || markMultiplier < 1 ||
        spaceMultiplier < 1) {
        return Fail("the style's symbols do not fit the record");
    }
    // Sized once, the table and each symbol's bytes: every style compiled plans its record.
    std::vector<std::vector<std::uint8_t>> durationBytes;
    durationBytes.reserve(static_cast<std::size_t>(std::max(0, symbols)));
    for (int s = 0; s < symbols; ++s) {
        const codestyle::SymbolShape& shape = style.symbolShapes[static_cast<std::size_t>(s)];
        // A shape longer than the style allows is refused before any of its durations is read.
        if (shape.count > CodeStyleNode::kMaxShapeCount) {
            return Fail("a symbol has more durations than the style allows");
        }
        // The row is added before it is filled, and a failure part-way returns only the reason.
        std::vector<std::uint8_t>& bytes = durationBytes.emplace_back();
        bytes.reserve(shape.count);
        for (int i = 0; i < shape.count; ++i) {
            const auto microseconds = table.EntryValue(s, i);
            if (!microseconds) {
                return Fail("a symbol duration is missing from the symbol timing table");
            }
            const auto byte =
                DurationByte(*microseconds, unitTicks, markMultiplier, spaceMultiplier);
            if (!byte) {
                return Fail(byte.error());
            }
            bytes.push_back(*byte);
        }
    }
    return durationBytes;
}

// The first step that fails leaves fits false with its reason in why; the text is written only
// once all parts fit.
KeyRecordPlan PlanKeyRecord(const CodeStyleNode& style, const EncoderState& state) {
    KeyRecordPlan plan;
    format::KeyRecord record;
    record.unitTicks = state.unitTicks;
    // With noCarrier set the byte is 0x80; otherwise carrierByteA 3 and divisor 2 give 3 * 7 + 2 =
    // 23.
    record.carrierByte =
        style.noCarrier != 0 ? 0x80 : style.carrierByteA * 7 + style.carrierDivisor;
    record.markMultiplier = state.markMultiplier;
    record.spaceMultiplier = state.spaceMultiplier;
    // optionHigh is the upper hex digit: 2 and 5 give 0x25.
    record.optionByte1 = style.optionHigh * 16 + style.optionLow;
    record.optionByte2 = style.optionByte;
    record.layoutCount = style.layoutCount;
    record.sequenceLength = style.sequenceLength;
    record.repeatCount = style.repeatCount;
    record.tailCount = style.tailCount;
    auto sequenceTable = BuildSequenceTable(style, state.unitTicks);
    if (!sequenceTable) {
        plan.why = sequenceTable.error();
        return plan;
    }
    record.sequenceTable = std::move(*sequenceTable);
    auto symbolTable = BuildSymbolTable(style, state.symbolTable, state.unitTicks,
                                        state.markMultiplier, state.spaceMultiplier);
    if (!symbolTable) {
        plan.why = symbolTable.error();
        return plan;
    }
    record.symbols = std::move(*symbolTable);
    plan.secondPart = PlanSecondPart(style, state, style.symbolCount > 2);
    if (!plan.secondPart.fits) {
        plan.why = "the second part does not fit the record";
        return plan;
    }
    // The second part is written as planned here, and each key's values are filled into it later
    // by FillSecondPart.
    record.secondPart = plan.secondPart.bytes;
    auto text = format::WriteKeyRecord(record);
    if (!text) {
        plan.why = text.error();
        return plan;
    }
    plan.fits = true;
    plan.text = std::move(*text);
    // The second part ends the text at two characters per byte: a 100-character text with a 6-byte
    // second part puts it at 88.
    plan.secondPartAt = plan.text.size() - 2 * record.secondPart.size();
    return plan;
}

// Copies the planned text so one plan serves every key; an unfit plan or a key code outside one
// byte gives false before anything is written.
bool WritePlannedKeyRecord(const KeyRecordPlan& plan, std::string_view mergedText, int keyCode,
                           std::string& record) {
    if (!plan.fits || keyCode < 0 || keyCode > format::kMaxByte) {
        return false;
    }
    record = plan.text;
    // The key code's two digits overwrite characters 4 and 5 of the copy.
    format::WriteHexByte(record.data() + kKeyCodeDigitAt, static_cast<std::uint8_t>(keyCode));
    return FillSecondPart(plan.secondPart, mergedText, record.data() + plan.secondPartAt);
}

// An unfit plan counts as reading within, so only a planned second part can reject the merged
// text.
bool KeyRecordReadsWithin(const KeyRecordPlan& plan, std::string_view mergedText) {
    return !plan.fits || SecondPartReadsWithin(plan.secondPart, mergedText);
}

Result<std::string> BuildKeyRecord(const CodeStyleNode& style, std::string_view mergedText,
                                   int keyCode, const EncoderState& state) {
    // Plans afresh on each call, so writing many keys with one style goes through PlanKeyRecord
    // and WritePlannedKeyRecord instead.
    const KeyRecordPlan plan = PlanKeyRecord(style, state);
    if (!plan.fits) {
        return Fail(plan.why);
    }
    // Checked here as well, so an out-of-range key code gets its own reason rather than the
    // capture message.
    if (keyCode < 0 || keyCode > format::kMaxByte) {
        return Fail("the key code does not fit its field");
    }
    std::string record;
    // With the plan fitting and the key code in range, a false here can only come from
    // FillSecondPart.
    if (!WritePlannedKeyRecord(plan, mergedText, keyCode, record)) {
        return Fail("a symbol group of the capture does not fit its item");
    }
    return record;
}

}  // namespace kv::encoder
