#include "inference/KeyFields.h"

#include <array>
#include <span>
#include <vector>

#include "codestyle/KeyRecordReplay.h"
#include "format/HexText.h"

namespace kv::inference {
namespace {

using Bits = std::vector<int>;

// The value of `count` bits from `first` on, the first of them the least or the most
// significant.
std::uint32_t LsbFirst(const Bits& bits, std::size_t first, std::size_t count) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        value |= static_cast<std::uint32_t>(bits[first + i] & 1) << i;
    }
    return value;
}

std::uint32_t MsbFirst(const Bits& bits, std::size_t first, std::size_t count) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        value = (value << 1) | static_cast<std::uint32_t>(bits[first + i] & 1);
    }
    return value;
}

// 32 bits, bytes least significant bit first: address, address or its inverse, command, its
// inverse. A second byte that is not the inverse makes a 16-bit address, the first byte high.
KeyFields Nec(const Bits& bits) {
    const std::uint32_t low = LsbFirst(bits, 0, 8);
    const std::uint32_t second = LsbFirst(bits, 8, 8);
    const std::uint32_t address = second == (~low & 0xFFU) ? low : (low << 8) | second;
    return {address, LsbFirst(bits, 16, 8)};
}

// As NEC, the address byte sent twice.
KeyFields Samsung32(const Bits& bits) {
    return {LsbFirst(bits, 0, 8), LsbFirst(bits, 16, 8)};
}

// 7 command bits, then the device bits, least significant first; the 20-bit form's 8 extended
// bits go into the address's low byte, under the device.
KeyFields Sony(const Bits& bits) {
    const std::uint32_t command = LsbFirst(bits, 0, 7);
    if (bits.size() == 20) {
        return {(LsbFirst(bits, 7, 5) << 8) | LsbFirst(bits, 12, 8), command};
    }
    return {LsbFirst(bits, 7, bits.size() - 7), command};
}

// Start, field (the inverted 7th command bit), toggle, 5 address and 6 command bits, most
// significant first; symbol 1 is the space-mark half-bit pair, a 1.
KeyFields Rc5(const Bits& bits) {
    const std::uint32_t field = bits[1] == 0 ? 0x40U : 0U;
    return {MsbFirst(bits, 3, 5), MsbFirst(bits, 8, 6) | field};
}

// Start and 3 mode bits, the toggle, 8 address and 8 command bits, most significant first;
// the odd symbols (a mark before a space, of either length) are the 1s.
KeyFields Rc6(const Bits& bits) {
    return {MsbFirst(bits, 5, 8), MsbFirst(bits, 13, 8)};
}

// 8 address and 8 command bits, least significant first.
KeyFields Jvc(const Bits& bits) {
    return {LsbFirst(bits, 0, 8), LsbFirst(bits, 8, 8)};
}

struct FieldReader {
    std::string_view style;
    std::size_t symbols;  // in the first frame
    KeyFields (*read)(const Bits&);
};

constexpr std::array kReaders{
    FieldReader{"NEC", 32, Nec},
    FieldReader{"NEC full repeat", 32, Nec},
    FieldReader{"Samsung32", 32, Samsung32},
    FieldReader{"Samsung32 repeat", 32, Samsung32},
    FieldReader{"Sony SIRC20", 20, Sony},
    FieldReader{"Sony SIRC15", 15, Sony},
    FieldReader{"Sony SIRC12", 12, Sony},
    FieldReader{"RC5", 14, Rc5},
    FieldReader{"RC5 stretched", 14, Rc5},
    FieldReader{"RC6 mode 0", 21, Rc6},
    FieldReader{"JVC", 16, Jvc},
    FieldReader{"JVC 60 ms period", 16, Jvc},
};

// The symbols of the record's first frame, in sending order.
std::optional<Bits> FirstFrameSymbols(std::string_view record) {
    const Result<codestyle::KeyRecordModel> model = codestyle::ParseKeyRecord(record);
    if (!model || model->listOfLayout.empty() || model->listOfLayout[0] < 0 ||
        static_cast<std::size_t>(model->listOfLayout[0]) >= model->lists.size()) {
        return std::nullopt;
    }
    Bits symbols;
    for (const codestyle::KeyRecordItem& item : model->lists[model->listOfLayout[0]]) {
        if (item.kind == codestyle::KeyRecordItem::Kind::Symbols) {
            symbols.insert(symbols.end(), item.symbols.begin(), item.symbols.end());
        }
    }
    return symbols;
}

}  // namespace

std::optional<KeyFields> ReadKeyFields(std::string_view styleName, std::string_view record) {
    for (const FieldReader& reader : kReaders) {
        if (reader.style != styleName) {
            continue;
        }
        const std::optional<Bits> symbols = FirstFrameSymbols(record);
        if (!symbols || symbols->size() != reader.symbols) {
            return std::nullopt;
        }
        return reader.read(*symbols);
    }
    return std::nullopt;
}

std::string FormatFieldValue(std::uint32_t value) {
    return format::FormatHexLiteral(value, 2);
}

std::string DescribeLearnedKey(std::string_view takenBy, const std::optional<KeyFields>& fields) {
    std::string line(takenBy);
    if (fields) {
        line += ", address " + FormatFieldValue(fields->address) + ", command " +
                FormatFieldValue(fields->command);
    }
    return line;
}

}  // namespace kv::inference
