#include "encoder/KeyRecord.h"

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
    if (x < 0) {
        return Fail("a sequence element is no time");
    }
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
    const bool space = microseconds < 0;
    const int multiplier = space ? spaceMultiplier : markMultiplier;
    const double ticks =
        static_cast<double>(codestyle::AbsoluteValue(microseconds)) * format::kTicksPerMicrosecond;
    const std::int64_t steps =
        codestyle::RoundToInteger(ticks / (static_cast<double>(multiplier) * unitTicks));
    if (steps < 1 || steps > format::kMaxStepsPerDurationByte) {
        return Fail("a symbol duration does not fit a duration byte");
    }
    return static_cast<std::uint8_t>(
        format::itemcode::DurationByte(!space, static_cast<int>(steps)));
}

Result<std::vector<std::uint8_t>> HexBytes(std::string_view hex) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        const auto byte = format::ReadHexField(hex, i, 2);
        if (!byte) {
            return Fail("the second part is not hexadecimal");
        }
        bytes.push_back(static_cast<std::uint8_t>(*byte));
    }
    if (hex.size() % 2 != 0) {
        return Fail("the second part is not whole bytes");
    }
    return bytes;
}

}  // namespace

Result<std::vector<format::SequenceEntry>> BuildSequenceTable(const CodeStyleNode& style,
                                                              int unitTicks) {
    if (unitTicks < 1 || style.sequenceLength > CodeStyleNode::kMaxSequenceLength ||
        style.tailCount > CodeStyleNode::kMaxTailCount) {
        return Fail("the style's sequence does not fit the record");
    }
    std::vector<codestyle::TimingValue> elements;
    for (int i = 1; i < style.sequenceLength; ++i) {
        elements.push_back(style.sequence[static_cast<std::size_t>(i)]);
    }
    for (int i = 0; i < style.tailCount; ++i) {
        elements.push_back(style.tail[static_cast<std::size_t>(i)]);
    }
    std::vector<format::SequenceEntry> table;
    for (const codestyle::TimingValue element : elements) {
        auto entry = SequenceEntry(element, style, unitTicks);
        if (!entry) {
            return Fail(entry.error());
        }
        table.push_back(*entry);
    }
    return table;
}

Result<std::vector<std::vector<std::uint8_t>>> BuildSymbolTable(const CodeStyleNode& style,
                                                                const SymbolTimingTable& table,
                                                                int unitTicks, int markMultiplier,
                                                                int spaceMultiplier) {
    const int symbols = style.symbolCount;
    if (symbols > CodeStyleNode::kMaxSymbols || unitTicks < 1 || markMultiplier < 1 ||
        spaceMultiplier < 1) {
        return Fail("the style's symbols do not fit the record");
    }
    std::vector<std::vector<std::uint8_t>> durationBytes;
    for (int s = 0; s < symbols; ++s) {
        const codestyle::SymbolShape& shape = style.symbolShapes[static_cast<std::size_t>(s)];
        if (shape.count > CodeStyleNode::kMaxShapeCount) {
            return Fail("a symbol has more durations than the style allows");
        }
        std::vector<std::uint8_t>& bytes = durationBytes.emplace_back();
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

Result<std::string> BuildKeyRecord(const CodeStyleNode& style, std::string_view mergedText,
                                   int keyCode, const EncoderState& state) {
    format::KeyRecord record;
    record.keyCode = keyCode;
    record.unitTicks = state.unitTicks;
    record.carrierByte =
        style.noCarrier != 0 ? 0x80 : style.carrierByteA * 7 + style.carrierDivisor;
    record.markMultiplier = state.markMultiplier;
    record.spaceMultiplier = state.spaceMultiplier;
    record.optionByte1 = style.optionHigh * 16 + style.optionLow;
    record.optionByte2 = style.optionByte;
    record.layoutCount = style.layoutCount;
    record.sequenceLength = style.sequenceLength;
    record.repeatCount = style.repeatCount;
    record.tailCount = style.tailCount;
    auto sequenceTable = BuildSequenceTable(style, state.unitTicks);
    if (!sequenceTable) {
        return Fail(sequenceTable.error());
    }
    record.sequenceTable = std::move(*sequenceTable);
    auto symbolTable = BuildSymbolTable(style, state.symbolTable, state.unitTicks,
                                        state.markMultiplier, state.spaceMultiplier);
    if (!symbolTable) {
        return Fail(symbolTable.error());
    }
    record.symbols = std::move(*symbolTable);
    const std::string secondPart = style.symbolCount > 2
                                       ? EncodeSecondPartFourLevel(style, mergedText, state)
                                       : EncodeSecondPartTwoLevel(style, mergedText, state);
    auto secondBytes = HexBytes(secondPart);
    if (!secondBytes) {
        return Fail(secondBytes.error());
    }
    record.secondPart = std::move(*secondBytes);
    return format::WriteKeyRecord(record);
}

}  // namespace kv::encoder
