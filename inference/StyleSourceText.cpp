/*
 * Writes one CodeStyleNode as a library-source JSON object. The symbols and layouts become lists
 * of microsecond durations, and the sequence becomes layout elements with millisecond times. Each
 * list stops at the node's count or its container's size, whichever is smaller.
 */
#include <cstdint>
#include <nlohmann/json.hpp>

#include "codestyle/TimingValue.h"
#include "inference/StyleInference.h"

namespace kv::inference {
namespace {

using codestyle::CodeStyleNode;
using codestyle::TimingValue;
using Json = nlohmann::ordered_json;

// Signed microseconds, hundredths kept where the style has them.
Json Microseconds(TimingValue value, const CodeStyleNode& style) {
    // The duration is in hundredths of a microsecond: 56200 is written as the integer 562, and
    // 56250 as 562.5, so whole values stay integers.
    const std::int64_t hundredths = codestyle::TimingToDuration(value, style);
    if (hundredths % 100 == 0) {
        return hundredths / 100;
    }
    return static_cast<double>(hundredths) / 100.0;
}

// Same scheme for hundredths of a millisecond: 4000 gives 40, and 4050 gives 40.5.
Json Milliseconds(std::uint32_t amount) {
    if (amount % 100 == 0) {
        return amount / 100;
    }
    return static_cast<double>(amount) / 100.0;
}

Json Element(TimingValue value, bool withTime) {
    const std::uint32_t m = codestyle::TimingMagnitude(value);
    // The magnitude packs two things: the bits above kElementLayoutShift give the layout's index,
    // and the bits under kElementAmountMask give its time.
    Json element = {{"layout", m >> codestyle::kElementLayoutShift}};
    if (withTime) {
        element[codestyle::IsPeriodElement(value) ? "period" : "gap"] =
            Milliseconds(m & codestyle::kElementAmountMask);
    }
    return element;
}

}  // namespace

std::string StyleSourceText(const CodeStyleNode& style, std::string_view note) {
    Json entry;
    entry["name"] = style.name;
    entry["note"] = std::string(note);
    // Any nonzero noCarrier writes carrier as null instead of the three carrier fields.
    if (style.noCarrier != 0) {
        entry["carrier"] = nullptr;
    } else {
        entry["carrier"] = {{"frequency", style.carrierFrequency},
                            {"divisor", style.carrierDivisor},
                            {"byteA", style.carrierByteA}};
    }
    Json symbols = Json::array();
    for (std::size_t s = 0; s < style.symbolCount && s < style.symbolShapes.size(); ++s) {
        Json shape = Json::array();
        for (std::size_t i = 0; i < style.symbolShapes[s].count; ++i) {
            shape.push_back(Microseconds(style.symbolShapes[s].values[i], style));
        }
        symbols.push_back(shape);
    }
    entry["symbols"] = symbols;
    Json layouts = Json::array();
    for (std::size_t l = 0; l < style.layoutCount && l < style.layouts.size(); ++l) {
        Json layout = Json::array();
        for (std::size_t i = 0; i < style.layouts[l].count; ++i) {
            const TimingValue value = style.layouts[l].values[i];
            if (codestyle::IsSymbolGroupKind(value)) {
                // A symbol group is written as an object holding its magnitude divided by
                // kSymbolGroupCountModulus; any other value is written as a duration.
                layout.push_back({{"group", codestyle::TimingMagnitude(value) /
                                                codestyle::kSymbolGroupCountModulus}});
            } else {
                layout.push_back(Microseconds(value, style));
            }
        }
        layouts.push_back(layout);
    }
    entry["layouts"] = layouts;
    Json sequence = Json::array();
    for (std::size_t i = 0; i < style.sequenceLength && i < style.sequence.size(); ++i) {
        // The first element carries no time; each later one carries a period or a gap.
        sequence.push_back(Element(style.sequence[i], i > 0));
    }
    entry["sequence"] = sequence;
    entry["repeat"] = style.repeatCount;
    // The ordered JSON keeps keys in the order they were set, and dump(2) indents by two spaces.
    return entry.dump(2);
}

}  // namespace kv::inference
