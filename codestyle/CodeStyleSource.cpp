/*
 * Compiles a JSON library source into code styles and checks that each one can be encoded into a
 * key record. CompileCodeStyleSource parses the text with comments allowed and without exceptions,
 * and requires a "styles" array. For each entry, ReadStyle checks every field and converts it into
 * a CodeStyleNode, throwing SourceError with the path of the field at fault. A duplicate name or a
 * CheckEncodable reason also stops compiling. Any error clears all entries and sets a message
 * naming the style's index and name, so a source yields either every style or none.
 */
#include "codestyle/CodeStyleSource.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <span>
#include <sstream>
#include <utility>

#include "codestyle/CarrierArithmetic.h"
#include "codestyle/FieldTables.h"
#include "codestyle/Rounding.h"
#include "codestyle/TimingValue.h"
#include "format/Limits.h"

namespace kv::codestyle {
namespace {

using Json = nlohmann::json;

using format::kTickRateKHz;
// A duration token of the frame pattern has four hexadecimal digits of microseconds.
constexpr double kMaxDurationUs = 65535.0;
// Sequence and tail elements keep hundredths of a millisecond below bit 20.
constexpr double kMaxElementMs = (kElementAmountModulus - 1) / 100.0;
// The key record's limits, in the types they are compared in here.
constexpr std::int64_t kMaxStepsPerByte = format::kMaxStepsPerDurationByte;
constexpr std::int64_t kMaxRecordTime = format::kMaxElementTime;  // an element's time in units
constexpr std::size_t kMaxFirstPart = format::kMaxFirstPartBytes;
constexpr std::size_t kMaxByte = format::kMaxByte;

// Raised while reading one style; caught per style so the message can name it.
struct SourceError {
    // Path of the value at fault, such as "layouts[1][3].group"; empty when the whole style is at
    // fault.
    std::string field;
    std::string reason;
};

// Being noreturn lets callers end a function with Fail without a return, as ReadLayoutItem does.
[[noreturn]] void Fail(std::string field, std::string reason) {
    throw SourceError{std::move(field), std::move(reason)};
}

// Indexed("symbols", 2) gives "symbols[2]".
std::string Indexed(const std::string& field, std::size_t index) {
    return field + "[" + std::to_string(index) + "]";
}

double ReadNumber(const Json& value, const std::string& field) {
    if (!value.is_number()) {
        Fail(field, "a number is expected");
    }
    // Whole JSON numbers are read as doubles too.
    const double number = value.get<double>();
    if (!std::isfinite(number)) {
        Fail(field, "a finite number is expected");
    }
    return number;
}

std::int64_t ReadInteger(const Json& value, const std::string& field, std::int64_t low,
                         std::int64_t high) {
    const double number = ReadNumber(value, field);
    // The floor comparison rejects fractions such as 2.5 but accepts 1e3. The range is checked as
    // doubles before the cast, so the cast always gets a value in range.
    if (number != std::floor(number) || number < static_cast<double>(low) ||
        number > static_cast<double>(high)) {
        Fail(field, "a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
                        " is expected");
    }
    return static_cast<std::int64_t>(number);
}

std::int64_t ReadOptionalInteger(const Json& object, const char* key, const std::string& field,
                                 std::int64_t low, std::int64_t high, std::int64_t fallback) {
    // Only a missing key falls back. A key present with null fails in ReadNumber.
    if (!object.contains(key)) {
        return fallback;
    }
    return ReadInteger(object.at(key), field + "." + key, low, high);
}

void RejectUnknownKeys(const Json& object, const std::string& field,
                       std::initializer_list<const char*> known) {
    // Every key must be in `known`, so a misspelt key is reported rather than silently ignored.
    for (const auto& item : object.items()) {
        bool found = false;
        for (const char* key : known) {
            found = found || item.key() == key;
        }
        if (!found) {
            Fail(field, "unknown key \"" + item.key() + "\"");
        }
    }
}

// Signed microseconds (marks positive, spaces negative) as a value of hundredths of a
// microsecond; the magnitude must make a four-digit duration token.
TimingValue ReadDuration(const Json& value, const std::string& field) {
    const double us = ReadNumber(value, field);
    const double magnitude = std::fabs(us);
    // Example: -560 is a space of 56000 hundredths of a microsecond. A magnitude below 1 or above
    // 65535 fails.
    if (magnitude < 1.0 || magnitude > kMaxDurationUs) {
        Fail(field, "a duration of 1 to 65535 µs is expected (+ mark, - space)");
    }
    const auto hundredths = static_cast<std::uint32_t>(RoundToInteger(magnitude * 100.0));
    return us > 0 ? MarkValue(hundredths) : SpaceValue(hundredths);
}

TimingValue ReadLayoutItem(const Json& item, const std::string& field, FieldTables& tables) {
    if (item.is_number()) {
        return ReadDuration(item, field);
    }
    // An item must be a number or an object with exactly one key.
    if (!item.is_object() || item.size() != 1) {
        Fail(field,
             "a duration or one of {\"group\"}, {\"define\"}, {\"reference\"}, "
             "{\"placeholder\"} is expected");
    }
    if (item.contains("group")) {
        const Json& group = item.at("group");
        const std::string groupField = field + ".group";
        if (group.is_number()) {
            // A bare number gives a group of 1 to 8 symbols with no fixed digits. The object form
            // allows only 1 to 4.
            const auto count = ReadInteger(group, groupField, 1, 8);
            return SymbolGroupValue(static_cast<std::uint32_t>(count), 0);
        }
        if (!group.is_object()) {
            Fail(groupField, "a symbol count or {\"count\", \"fixed\"} is expected");
        }
        RejectUnknownKeys(group, groupField, {"count", "fixed"});
        if (!group.contains("count")) {
            Fail(groupField, "\"count\" is missing");
        }
        const auto count = ReadInteger(group.at("count"), groupField + ".count", 1, 4);
        std::uint32_t digits = 0;
        if (group.contains("fixed")) {
            const Json& fixed = group.at("fixed");
            if (!fixed.is_string() || fixed.get<std::string>().size() != std::size_t(count) ||
                fixed.get<std::string>().find_first_not_of("0123") != std::string::npos) {
                Fail(groupField + ".fixed", "one digit 0 to 3 per symbol is expected");
            }
            for (const char digit : fixed.get<std::string>()) {
                // One digit per hexadecimal nibble, first symbol highest: "0213" packs to 0x0213.
                digits = digits * 16 + static_cast<std::uint32_t>(digit - '0');
            }
        }
        return SymbolGroupValue(static_cast<std::uint32_t>(count), digits);
    }
    if (item.contains("define") || item.contains("reference")) {
        const bool define = item.contains("define");
        // The object has exactly one key, checked above, so begin() is the body of "define" or
        // "reference".
        const Json& body = item.begin().value();
        const std::string bodyField = field + "." + item.begin().key();
        if (!body.is_object()) {
            Fail(bodyField, "{\"table\", \"slot\"" + std::string(define ? ", \"width\"" : "") +
                                "} is expected");
        }
        RejectUnknownKeys(body, bodyField,
                          define ? std::initializer_list<const char*>{"table", "slot", "width"}
                                 : std::initializer_list<const char*>{"table", "slot"});
        // A missing table falls back to 0 and is then refused with the same message. An
        // out-of-range value already fails inside the read.
        const auto table = ReadOptionalInteger(body, "table", bodyField, 1, 2, 0);
        if (table == 0) {
            Fail(bodyField + ".table", "1 or 2 is expected");
        }
        if (!body.contains("slot")) {
            Fail(bodyField, "\"slot\" is missing");
        }
        const auto slot = ReadInteger(body.at("slot"), bodyField + ".slot", 0, 3);
        // `tables` is shared by every layout of the style, so these widths are the slots defined
        // by earlier items, in this layout or an earlier one.
        auto& widths = table == 1 ? tables.first : tables.second;
        const auto slot32 = static_cast<std::uint32_t>(slot);
        if (define) {
            if (!body.contains("width")) {
                Fail(bodyField, "\"width\" is missing");
            }
            const auto width = ReadInteger(body.at("width"), bodyField + ".width", 1, 8);
            // Defining a slot again overwrites its width. Later references then see the new width.
            widths[static_cast<std::size_t>(slot)] = static_cast<int>(width);
            const auto kind =
                table == 1 ? TimingKind::kFirstTableDefinition : TimingKind::kSecondTableDefinition;
            return FieldValue(kind, slot32, static_cast<std::uint32_t>(width));
        }
        // Defined widths are 1 to 8, so 0 marks a slot that nothing before this item has defined.
        if (widths[static_cast<std::size_t>(slot)] == 0) {
            Fail(bodyField + ".slot", "refers to a slot that no earlier field defines");
        }
        // The pattern takes a reference's width from its low nibble and the record writer from
        // its high nibble: naming the slot in both keeps the two in step.
        const auto kind =
            table == 1 ? TimingKind::kFirstTableReference : TimingKind::kSecondTableReference;
        return FieldValue(kind, slot32, slot32);
    }
    if (item.contains("placeholder")) {
        // The placeholder value carries 0. Its width comes from the style's placeholder settings.
        return MakeTimingValue(TimingKind::kPlaceholder, 0);
    }
    // Reached for an object whose single key is not one of the four item kinds.
    Fail(field, "unknown item \"" + item.begin().key() + "\"");
}

TimingValue ReadElement(const Json& element, const std::string& field, bool timeRequired) {
    if (!element.is_object()) {
        Fail(field, "{\"layout\", \"gap\" or \"period\"} is expected");
    }
    RejectUnknownKeys(element, field, {"layout", "gap", "period", "unitFree"});
    if (!element.contains("layout")) {
        Fail(field, "\"layout\" is missing");
    }
    const auto layout =
        static_cast<std::uint32_t>(ReadInteger(element.at("layout"), field + ".layout", 0, 5));
    const bool gap = element.contains("gap");
    const bool period = element.contains("period");
    if (gap && period) {
        Fail(field, "either \"gap\" or \"period\", not both");
    }
    // Only the first sequence element may leave out its time (see ReadElements).
    if (!gap && !period && timeRequired) {
        Fail(field, "\"gap\" or \"period\" (ms) is missing");
    }
    double ms = 0.0;
    if (gap || period) {
        const std::string timeField = field + (gap ? ".gap" : ".period");
        ms = ReadNumber(element.at(gap ? "gap" : "period"), timeField);
        if (ms < 0.0 || ms > kMaxElementMs) {
            Fail(timeField, "0 to 10485.75 ms is expected");
        }
    }
    // A "unitFree" that is not a boolean counts as false.
    const bool unitFree = element.contains("unitFree") && element.at("unitFree").is_boolean() &&
                          element.at("unitFree").get<bool>();
    if (unitFree && period) {
        Fail(field + ".unitFree", "only a gap can be left out of the time unit");
    }
    // An element with neither gap nor period becomes a plain gap of 0.
    const auto kind = period     ? TimingKind::kPeriodElement
                      : unitFree ? TimingKind::kGapElementOutsideUnit
                                 : TimingKind::kGapElement;
    // Milliseconds become hundredths: 10.5 ms is stored as 1050.
    return ElementValue(kind, layout, static_cast<std::uint32_t>(RoundToInteger(ms * 100.0)));
}

void ReadCarrier(const Json& object, CodeStyleNode& style) {
    if (!object.contains("carrier")) {
        Fail("carrier", "missing (an object, or null for a signal without carrier)");
    }
    const Json& carrier = object.at("carrier");
    // Null marks a signal without carrier. Frequency and divisor stay 0, and the free-running time
    // unit is used.
    if (carrier.is_null()) {
        style.noCarrier = 1;
        return;
    }
    if (!carrier.is_object()) {
        Fail("carrier", "{\"frequency\", \"divisor\", \"byteA\"} or null is expected");
    }
    RejectUnknownKeys(carrier, "carrier", {"frequency", "divisor", "byteA"});
    if (!carrier.contains("frequency")) {
        Fail("carrier", "\"frequency\" is missing");
    }
    style.carrierFrequency = static_cast<std::int32_t>(
        ReadInteger(carrier.at("frequency"), "carrier.frequency", 10000, 1000000));
    // Divisor defaults to 1 and byteA to 0.
    style.carrierDivisor =
        static_cast<std::uint8_t>(ReadOptionalInteger(carrier, "divisor", "carrier", 1, 255, 1));
    style.carrierByteA =
        static_cast<std::uint8_t>(ReadOptionalInteger(carrier, "byteA", "carrier", 0, 255, 0));
    // The bytes are promoted to int, so the sum cannot wrap. Example: byteA 36 and divisor 4 give
    // 252 + 4 = 256, which fails.
    if (style.carrierByteA * 7 + style.carrierDivisor > 255) {
        Fail("carrier.byteA", "byteA × 7 + divisor must fit the carrier byte (at most 255)");
    }
}

void ReadSymbols(const Json& object, CodeStyleNode& style) {
    if (!object.contains("symbols") || !object.at("symbols").is_array()) {
        Fail("symbols", "a list of 2 to 4 symbols is expected");
    }
    const Json& symbols = object.at("symbols");
    if (symbols.size() < 2 || symbols.size() > 4) {
        // A count of 2 to 4 is also what ReadSymbols stores as symbolCount.
        Fail("symbols", "2 to 4 symbols are expected; with fewer the key record holds no data");
    }
    style.symbolCount = static_cast<std::uint8_t>(symbols.size());
    for (std::size_t s = 0; s < symbols.size(); ++s) {
        const std::string field = Indexed("symbols", s);
        const Json& shape = symbols[s];
        if (!shape.is_array() || shape.empty() || shape.size() > 6) {
            Fail(field, "a list of 1 to 6 durations is expected");
        }
        // The decoders read as many durations of every symbol as the last symbol has.
        if (shape.size() != symbols[0].size()) {
            Fail(field, "every symbol needs as many durations as the first");
        }
        // Every shape has the first shape's length, already checked above.
        style.symbolShapes[s].count = static_cast<std::uint8_t>(shape.size());
        for (std::size_t i = 0; i < shape.size(); ++i) {
            style.symbolShapes[s].values[i] = ReadDuration(shape[i], Indexed(field, i));
        }
    }
}

void ReadLayouts(const Json& object, CodeStyleNode& style) {
    if (!object.contains("layouts") || !object.at("layouts").is_array() ||
        object.at("layouts").empty() || object.at("layouts").size() > 6) {
        Fail("layouts", "a list of 1 to 6 frame layouts is expected");
    }
    const Json& layouts = object.at("layouts");
    style.layoutCount = static_cast<std::uint8_t>(layouts.size());
    // One set of slot tables serves all layouts. A slot defined in layout 0 may be referenced in
    // layout 2, but a reference before its definition fails.
    FieldTables tables;
    for (std::size_t l = 0; l < layouts.size(); ++l) {
        const std::string field = Indexed("layouts", l);
        const Json& layout = layouts[l];
        if (!layout.is_array() || layout.empty() || layout.size() > 32) {
            Fail(field, "a list of 1 to 32 items is expected");
        }
        style.layouts[l].count = static_cast<std::uint8_t>(layout.size());
        for (std::size_t i = 0; i < layout.size(); ++i) {
            style.layouts[l].values[i] = ReadLayoutItem(layout[i], Indexed(field, i), tables);
        }
    }
}

void ReadElements(const Json& object, const char* key, std::size_t limit,
                  std::span<TimingValue> values, std::uint8_t& count) {
    if (!object.contains(key)) {
        // A missing list means no elements.
        count = 0;
        return;
    }
    const Json& elements = object.at(key);
    if (!elements.is_array() || elements.size() > limit) {
        Fail(key, "a list of at most " + std::to_string(limit) + " elements is expected");
    }
    // `limit` is at most the span's size, so every index written below fits.
    count = static_cast<std::uint8_t>(elements.size());
    for (std::size_t i = 0; i < elements.size(); ++i) {
        // The record has no room for the first sequence element's time: it starts the signal.
        const bool timeRequired = std::string_view(key) != "sequence" || i > 0;
        values[i] = ReadElement(elements[i], Indexed(key, i), timeRequired);
    }
}

// The field at fault and why, when the sequence, the tail or the repeat count name frames the
// style does not have; nothing when they hold together.
std::optional<SourceError> StructureFault(const CodeStyleNode& style) {
    if (style.sequenceLength < 2) {
        return SourceError{"sequence",
                           "at least two elements are needed: frames are compared only up to the "
                           "time after them, which the second element gives"};
    }
    // The layout number sits above kElementLayoutShift in the element's magnitude, and the time
    // amount below it.
    const auto layoutOf = [](TimingValue v) { return TimingMagnitude(v) >> kElementLayoutShift; };
    if (layoutOf(style.sequence[0]) != 0) {
        return SourceError{"sequence[0].layout", "the signal starts with layout 0"};
    }
    // Every element is checked, so the walks in CheckEncodable may index layouts by what any
    // element names.
    for (std::size_t i = 0; i < style.sequenceLength; ++i) {
        if (layoutOf(style.sequence[i]) >= style.layoutCount) {
            return SourceError{Indexed("sequence", i) + ".layout", "no such layout"};
        }
    }
    for (std::size_t i = 0; i < style.tailCount; ++i) {
        if (layoutOf(style.tail[i]) >= style.layoutCount) {
            return SourceError{Indexed("tail", i) + ".layout", "no such layout"};
        }
    }
    // Example: a sequence of 3 allows repeat 0 to 2. ReadStyle accepts up to 8, so 8 always fails
    // here.
    if (style.repeatCount >= style.sequenceLength) {
        return SourceError{"repeat",
                           "must be below the sequence length: the key record does not hold the "
                           "first element's time"};
    }
    return std::nullopt;
}

void CheckStructure(const CodeStyleNode& style) {
    // ReadStyle needs the fault thrown. CheckEncodable calls StructureFault directly and gets it
    // back as text.
    if (std::optional<SourceError> fault = StructureFault(style)) {
        throw std::move(*fault);
    }
}

CodeStyleNode ReadStyle(const Json& object) {
    if (!object.is_object()) {
        Fail("", "a style object is expected");
    }
    // "note" is allowed here but read by CompileCodeStyleSource, not stored in the style.
    RejectUnknownKeys(object, "style",
                      {"name", "note", "carrier", "symbols", "placeholder", "layouts", "sequence",
                       "repeat", "tail", "options"});
    CodeStyleNode style;
    // size() counts bytes, so a name of multi-byte characters reaches the limit of 21 sooner.
    if (!object.contains("name") || !object.at("name").is_string() ||
        object.at("name").get<std::string>().empty() ||
        object.at("name").get<std::string>().size() > std::size_t(CodeStyleNode::kNameLength)) {
        Fail("name", "a name of 1 to 21 characters is expected");
    }
    style.name = object.at("name").get<std::string>();
    // A zero byte would end the name early when the record is read back.
    if (style.name.find('\0') != std::string::npos) {
        Fail("name", "no zero characters");
    }
    ReadCarrier(object, style);
    ReadSymbols(object, style);
    if (object.contains("placeholder")) {
        const Json& placeholder = object.at("placeholder");
        if (!placeholder.is_object()) {
            Fail("placeholder", "{\"width\", \"param1\", \"param2\"} is expected");
        }
        RejectUnknownKeys(placeholder, "placeholder", {"width", "param1", "param2"});
        // Only width 1 is written into the key record; wider ones would consume symbols that
        // no item carries.
        style.placeholderWidth = static_cast<std::uint8_t>(
            ReadOptionalInteger(placeholder, "width", "placeholder", 1, 1, 1));
        // With no "placeholder" object the width stays 0. CheckEncodable then rejects any layout
        // that uses a placeholder.
        style.placeholderParam1 = static_cast<std::uint8_t>(
            ReadOptionalInteger(placeholder, "param1", "placeholder", 0, 3, 0));
        style.placeholderParam2 = static_cast<std::uint8_t>(
            ReadOptionalInteger(placeholder, "param2", "placeholder", 0, 3, 0));
    }
    ReadLayouts(object, style);
    ReadElements(object, "sequence", CodeStyleNode::kMaxSequenceLength, style.sequence,
                 style.sequenceLength);
    ReadElements(object, "tail", CodeStyleNode::kMaxTailCount, style.tail, style.tailCount);
    // Read after the sequence, but checked against its length only in CheckStructure.
    style.repeatCount = static_cast<std::uint8_t>(
        ReadOptionalInteger(object, "repeat", "repeat", 0, CodeStyleNode::kMaxSequenceLength, 0));
    if (object.contains("options")) {
        const Json& options = object.at("options");
        if (!options.is_object()) {
            Fail("options", "{\"high\", \"byte\", \"low\"} is expected");
        }
        RejectUnknownKeys(options, "options", {"high", "byte", "low"});
        // high and low take 0 to 15, byte takes 0 to 255.
        style.optionHigh =
            static_cast<std::uint8_t>(ReadOptionalInteger(options, "high", "options", 0, 15, 0));
        style.optionByte =
            static_cast<std::uint8_t>(ReadOptionalInteger(options, "byte", "options", 0, 255, 0));
        style.optionLow =
            static_cast<std::uint8_t>(ReadOptionalInteger(options, "low", "options", 0, 15, 0));
    }
    // Runs last because it needs the layouts, sequence, tail and repeat count all read.
    CheckStructure(style);
    return style;
}

bool HasPlaceholder(const CodeStyleNode& style) {
    // Only items within the counts are looked at.
    for (std::size_t l = 0; l < style.layoutCount; ++l) {
        for (std::size_t i = 0; i < style.layouts[l].count; ++i) {
            if (IsPlaceholderKind(style.layouts[l].values[i])) {
                return true;
            }
        }
    }
    return false;
}

// Converts a style duration into the steps the key record stores. One step is unitTicks ×
// multiplier / 6 µs.
struct StepScale {
    std::int64_t unitTicks = 0;
    std::int64_t multiplier = 0;

    // The number of steps the record stores for a duration of the style.
    std::int64_t Steps(std::int64_t duration) const {
        // Hundredths become whole microseconds, truncated. Example: unitTicks 28 and multiplier 2
        // give 56; 560 µs is R(3360 / 56) = 60 steps.
        const std::int64_t us = AbsoluteValue(duration) / 100;
        return RoundToInteger(static_cast<double>(us) * 6.0 /
                              static_cast<double>(unitTicks * multiplier));
    }
    double StepUs() const { return static_cast<double>(unitTicks * multiplier) / 6.0; }
};

std::string StepReason(const StepScale& scale, std::int64_t duration, const char* limit) {
    // Example message: "560 µs is 60 steps of 9.33333 µs; " followed by the limit.
    std::ostringstream reason;
    reason << AbsoluteValue(duration) / 100 << " µs is " << scale.Steps(duration) << " steps of "
           << scale.StepUs() << " µs; " << limit;
    return reason.str();
}

// Bytes of the list that the record writer produces for one layout, and its item count.
std::pair<std::size_t, std::size_t> ListSize(const CodeStyleNode& style, std::size_t layout,
                                             const StepScale& scale, bool fixed) {
    // One byte is counted for the list before any item.
    std::size_t bytes = 1;
    std::size_t items = 0;
    for (std::size_t i = 0; i < style.layouts[layout].count; ++i) {
        const TimingValue value = style.layouts[layout].values[i];
        ++items;
        if (IsDurationKind(value)) {
            const std::int64_t steps = scale.Steps(TimingToDuration(value, style));
            // Outside the fixed layout, a duration longer than 64 steps takes one extra byte per
            // further 64. Example: 130 steps gives (129) / 64 = 2 extensions, so 3 bytes counted
            // as 3 items.
            const std::size_t extensions = fixed ? 0 : std::size_t((steps - 1) / 64);
            bytes += 1 + extensions;
            items += extensions;
        } else if (IsPlaceholderKind(value)) {
            // A placeholder takes 2 bytes when the style has more than two symbols, else 1.
            bytes += style.symbolCount > 2 ? 2 : 1;
        } else {
            // Symbol groups and field definitions or references take 2 bytes each.
            bytes += 2;
        }
    }
    return {bytes, items};
}

}  // namespace

CodeStyleList CodeStyleSource::Styles() const {
    // Copies the styles only; the notes stay in the entries.
    CodeStyleList styles;
    styles.reserve(entries.size());
    for (const CodeStyleSourceEntry& entry : entries) {
        styles.push_back(entry.style);
    }
    return styles;
}

namespace {

// `known`: the style's time base when it was worked out before, else null.
std::string CheckEncodable(const CodeStyleNode& style, const StyleTimeBase* known) {
    // Checked first, so the loops below index only within the arrays.
    if (!StyleWithinLimits(style)) {
        return "counts: a count exceeds the library file's limits";
    }
    // A style from a damaged library file may name layouts it does not have; every walk below
    // indexes the layouts by what the sequence and the tail name.
    if (const std::optional<SourceError> fault = StructureFault(style)) {
        return fault->field + ": " + fault->reason;
    }
    const StyleTimeBase timeBase =
        known != nullptr ? *known : ComputeStyleTimeBase(style, kTickRateKHz);
    if (timeBase.unit <= 0) {
        return "carrier: the style gives no usable time unit";
    }
    StepScale scale;
    scale.unitTicks = timeBase.unitTicks;
    // ComputeStyleTimeBase leaves the multipliers at their default when the unit does not fit, so
    // this must be checked before they are used.
    if (scale.unitTicks > kMaxUnitTicks) {
        return "carrier: a time unit of " + std::to_string(scale.unitTicks) +
               " ticks does not fit the key record (at most 256)";
    }
    // The mark multiplier serves for every duration. ComputeDurationMultiplier gives marks and
    // spaces the same value.
    scale.multiplier = timeBase.multipliers.markMultiplier;

    for (std::size_t s = 0; s < style.symbolCount; ++s) {
        for (std::size_t i = 0; i < style.symbolShapes[s].count; ++i) {
            const std::int64_t duration = TimingToDuration(style.symbolShapes[s].values[i], style);
            const std::int64_t steps = scale.Steps(duration);
            // Every symbol duration must be 1 to 64 steps.
            if (steps < 1 || steps > kMaxStepsPerByte) {
                return Indexed(Indexed("symbols", s), i) + ": " +
                       StepReason(scale, duration, "a symbol duration holds 1 to 64 steps");
            }
        }
    }
    // With a tail, the last layout is the fixed one. 99 stands for none, since a style has at most
    // 6 layouts.
    const std::size_t fixedLayout = style.tailCount > 0 ? style.layoutCount - 1u : 99u;
    for (std::size_t l = 0; l < style.layoutCount; ++l) {
        for (std::size_t i = 0; i < style.layouts[l].count; ++i) {
            const TimingValue value = style.layouts[l].values[i];
            // A group's symbol count is its magnitude divided by kSymbolGroupCountModulus. At most
            // 8 fit with two symbols, and 4 with three or four.
            if (IsSymbolGroupKind(value) && TimingMagnitude(value) / kSymbolGroupCountModulus >
                                                (style.symbolCount > 2 ? 4u : 8u)) {
                return Indexed(Indexed("layouts", l), i) +
                       ": a group packs at most 8 two-level or 4 four-level symbols";
            }
            if (!IsDurationKind(value)) {
                continue;
            }
            const std::int64_t duration = TimingToDuration(value, style);
            const std::int64_t steps = scale.Steps(duration);
            // Other layouts only need at least one step, since their longer durations take
            // extension bytes.
            if (steps < 1 || (l == fixedLayout && steps > kMaxStepsPerByte)) {
                return Indexed(Indexed("layouts", l), i) + ": " +
                       StepReason(scale, duration,
                                  l == fixedLayout
                                      ? "the fixed layout's durations hold 1 to 64 steps"
                                      : "a duration needs at least one step");
            }
        }
    }
    const auto checkTime = [&](const char* field, std::size_t index,
                               TimingValue value) -> std::string {
        // The amount is the element's time in hundredths of a millisecond. Example: 40 ms is 4000,
        // and with unitTicks 60 that is 4000 × 60 / 60 = 4000.
        const std::int64_t amount = TimingMagnitude(value) & kElementAmountMask;
        const std::int64_t recordTime = amount * 60 / scale.unitTicks;
        if (recordTime > kMaxRecordTime) {
            return Indexed(field, index) + ": " + std::to_string(amount / 100) +
                   " ms is beyond the key record's frame times at this time unit";
        }
        return {};
    };
    // Starts at 1: the first sequence element's time is not stored.
    for (std::size_t i = 1; i < style.sequenceLength; ++i) {
        if (auto reason = checkTime("sequence", i, style.sequence[i]); !reason.empty()) {
            return reason;
        }
    }
    for (std::size_t i = 0; i < style.tailCount; ++i) {
        if (auto reason = checkTime("tail", i, style.tail[i]); !reason.empty()) {
            return reason;
        }
    }

    // 10 bytes, plus 4 for each stored element (the sequence without its first, plus the tail),
    // plus one per symbol, plus 1 + count for each shape. Two shapes of 2 durations with a
    // sequence of 2 and no tail give 10 + 4 + 2 + 3 + 3 = 22.
    std::size_t firstPart = 10 + 4 * (style.sequenceLength - 1u + style.tailCount);
    firstPart += style.symbolCount;
    for (std::size_t s = 0; s < style.symbolCount; ++s) {
        firstPart += 1 + style.symbolShapes[s].count;
    }
    if (firstPart > kMaxFirstPart) {
        return "symbols: the style part of the key record takes " + std::to_string(firstPart) +
               " bytes, at most 245";
    }
    std::size_t secondPart = 0;
    // A layout's list is added only when the sequence names a layout higher than any before.
    // Layouts 0, 1, 0 add the lists of 0 and 1 once each.
    std::int64_t previous = -1;
    const auto addList = [&](std::size_t layout, bool fixed) -> std::string {
        const auto [bytes, items] = ListSize(style, layout, scale, fixed);
        if (items > kMaxByte) {
            return Indexed("layouts", layout) + ": more than 255 items in the key record";
        }
        // Each list costs one more byte besides what ListSize counts.
        secondPart += 1 + bytes;
        return {};
    };
    for (std::size_t i = 0; i < style.sequenceLength; ++i) {
        const auto layout =
            static_cast<std::int64_t>(TimingMagnitude(style.sequence[i]) >> kElementLayoutShift);
        if (layout > previous) {
            if (auto reason = addList(std::size_t(layout), false); !reason.empty()) {
                return reason;
            }
            previous = layout;
        }
    }
    if (style.tailCount > 0) {
        // The tail adds the fixed layout's list in its fixed form, even when the sequence already
        // added it.
        if (auto reason = addList(fixedLayout, true); !reason.empty()) {
            return reason;
        }
    }
    if (secondPart > kMaxByte) {
        return "layouts: the frames take " + std::to_string(secondPart) +
               " bytes of the key record, at most 255";
    }
    // The width is 1 only when the source gave a "placeholder" object.
    if (HasPlaceholder(style) && style.placeholderWidth != 1) {
        return "placeholder: a layout holds a placeholder but the style gives it no width";
    }
    return {};
}

}  // namespace

std::string CheckStyleEncodable(const CodeStyleNode& style) {
    return CheckEncodable(style, nullptr);
}

std::string CheckStyleEncodable(const CodeStyleNode& style, const StyleTimeBase& timeBase) {
    return CheckEncodable(style, &timeBase);
}

CodeStyleSource CompileCodeStyleSource(std::string_view jsonText) {
    CodeStyleSource source;
    // Arguments: no callback, no exceptions (a parse error gives a discarded value), comments
    // ignored.
    const Json document = Json::parse(jsonText.begin(), jsonText.end(), nullptr, false, true);
    if (document.is_discarded()) {
        source.error = "the library source is not valid JSON";
        return source;
    }
    if (!document.is_object() || !document.contains("styles") ||
        !document.at("styles").is_array()) {
        source.error = "the library source needs a \"styles\" list";
        return source;
    }
    const Json& styles = document.at("styles");
    std::set<std::string> names;
    for (std::size_t index = 0; index < styles.size(); ++index) {
        const Json& object = styles[index];
        // The label is built before the style is read, so even an error inside ReadStyle names the
        // style, for example: style 3 "NEC".
        std::string label = "style " + std::to_string(index);
        if (object.is_object() && object.contains("name") && object.at("name").is_string()) {
            label += " \"" + object.at("name").get<std::string>() + "\"";
        }
        try {
            CodeStyleSourceEntry entry;
            entry.style = ReadStyle(object);
            if (object.contains("note") && object.at("note").is_string()) {
                entry.note = object.at("note").get<std::string>();
            }
            // Checked after ReadStyle, which has already confirmed that the name is a valid
            // string.
            if (!names.insert(entry.style.name).second) {
                Fail("name", "another style already has this name");
            }
            if (const std::string reason = CheckStyleEncodable(entry.style); !reason.empty()) {
                source.error = label;
                source.error.append(": ").append(reason);
                // The first failing style stops the compile, and clearing keeps the result all or
                // nothing.
                source.entries.clear();
                return source;
            }
            source.entries.push_back(std::move(entry));
        } catch (const SourceError& error) {
            source.error =
                label + ": " + (error.field.empty() ? "" : error.field + ": ") + error.reason;
            source.entries.clear();
            return source;
        } catch (const Json::exception& error) {
            source.error = label + ": " + error.what();
            source.entries.clear();
            return source;
        }
    }
    return source;
}

}  // namespace kv::codestyle
