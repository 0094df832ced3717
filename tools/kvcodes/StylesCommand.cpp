/*
 * Implements the styles subcommand, which has two verbs. compile reads a JSON library source,
 * compiles it and writes the binary library file. list loads a library file and prints one line
 * for each style. RunStyles dispatches on the first argument, and Compile and List both receive
 * the whole argument list with the verb at index 0. Each list line is built by DescribeStyle,
 * which renders the style's timing values through DescribeValueLists, DescribeValue,
 * DescribeElement and Microseconds.
 */
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "codestyle/CodeStyleLibrary.h"
#include "codestyle/CodeStyleLibraryWriter.h"
#include "codestyle/CodeStyleSource.h"
#include "codestyle/TimingValue.h"
#include "tools/kvcodes/StylesIo.h"

namespace kv::tools {
namespace {

using codestyle::CodeStyleNode;
using codestyle::TimingValue;

constexpr const char* kUsage =
    "usage: kvcodes styles compile SOURCE.json -o QD01.csl\n"
    "       kvcodes styles list QD01.csl\n\n"
    "compile  checks the library source and writes the binary library file; a style that breaks\n"
    "         a limit is refused with a message naming the style and the field\n"
    "list     one line per style: index, name, carrier, symbols, layouts, sequence\n";

// Formats hundredths of a microsecond as a signed decimal and drops a zero fraction: 150050 gives
// "+1500.50" and -900000 gives "-9000". Zero takes the "-" branch and prints as "-0".
std::string Microseconds(std::int64_t hundredths) {
    std::ostringstream text;
    text << (hundredths > 0 ? "+" : "-");
    const std::int64_t magnitude = hundredths < 0 ? -hundredths : hundredths;
    text << magnitude / 100;
    if (magnitude % 100 != 0) {
        char fraction[4];
        // The fraction is zero-padded to two digits, so 5 hundredths gives ".05". The four-byte
        // buffer holds the two digits and the terminator.
        std::snprintf(fraction, sizeof fraction, "%02d", static_cast<int>(magnitude % 100));
        text << '.' << fraction;
    }
    return text.str();
}

// Renders one timing value by its kind. A duration is resolved against the style and printed
// through Microseconds. A symbol group prints as m/65536 units with any remainder in hex after
// "=", so magnitude 0x30005 gives "3u=5". A placeholder prints as "p". Kinds 0x08 to 0x0E print as
// table references, and any other value prints as "?" and eight hex digits.
std::string DescribeValue(TimingValue value, const CodeStyleNode& style) {
    const std::uint32_t m = codestyle::TimingMagnitude(value);
    if (codestyle::IsDurationKind(value)) {
        return Microseconds(codestyle::TimingToDuration(value, style));
    }
    if (codestyle::IsSymbolGroupKind(value)) {
        std::string text = std::to_string(m / 65536) + "u";
        if (m % 65536 != 0) {
            char digits[8];
            std::snprintf(digits, sizeof digits, "=%X", m % 65536);
            text += digits;
        }
        return text;
    }
    if (codestyle::IsPlaceholderKind(value)) {
        return "p";
    }
    const int kind = codestyle::TimingKindOf(value);
    // Kinds 0x08 to 0x0A belong to table 1; every later kind belongs to table 2.
    const int table = kind >= 0x08 && kind <= 0x0A ? 1 : 2;
    // This form splits the magnitude into m/16 and m%16. Kind 0x08 with magnitude 53 gives
    // "f1.3:5u".
    if (kind == 0x08 || kind == 0x0C) {
        return "f" + std::to_string(table) + "." + std::to_string(m / 16) + ":" +
               std::to_string(m % 16) + "u";
    }
    // The other reference kinds print only m/16. Kind 0x0D with magnitude 40 gives "r2.2".
    if (kind >= 0x08 && kind <= 0x0E) {
        return "r" + std::to_string(table) + "." + std::to_string(m / 16);
    }
    char raw[16];
    std::snprintf(raw, sizeof raw, "?%08X", value);
    return raw;
}

// Renders a sequence or tail element as "L" and the layout index taken from the bits above
// kElementLayoutShift. With withTime, a prefix comes first: "h" for a period element or "t"
// otherwise, then the masked amount in hundredths with a two-digit fraction. An amount of 1205
// gives "t12.05:" before the layout.
std::string DescribeElement(TimingValue value, bool withTime) {
    const std::uint32_t m = codestyle::TimingMagnitude(value);
    std::string text;
    if (withTime) {
        const std::uint32_t amount = m & codestyle::kElementAmountMask;
        std::ostringstream time;
        time << (codestyle::IsPeriodElement(value) ? "h" : "t") << amount / 100;
        if (amount % 100 != 0) {
            time << '.' << (amount % 100 < 10 ? "0" : "") << amount % 100;
        }
        text = time.str() + ":";
    }
    return text + "L" + std::to_string(m >> codestyle::kElementLayoutShift);
}

// The first `count` lists (symbol shapes or layouts), each as its values in brackets; a count
// beyond what the style can hold stops at its end.
template <typename ValueLists>
void DescribeValueLists(std::ostream& line, const ValueLists& lists, std::size_t count,
                        const CodeStyleNode& style) {
    for (std::size_t l = 0; l < count && l < lists.size(); ++l) {
        line << " [";
        const auto& list = lists[l];
        // Each list prints its own first `count` values, again bounded by the size of its array.
        for (std::size_t i = 0; i < list.count && i < list.values.size(); ++i) {
            line << (i ? " " : "") << DescribeValue(list.values[i], style);
        }
        line << ']';
    }
}

// Builds the single list line for one style. The carrier prints as "none" when noCarrier is set,
// otherwise as frequency, divisor and A byte. The options triple prints only when any of its three
// parts is nonzero.
std::string DescribeStyle(std::size_t index, const CodeStyleNode& style) {
    std::ostringstream line;
    line << index << ' ' << style.name << " carrier ";
    if (style.noCarrier != 0) {
        line << "none";
    } else {
        line << style.carrierFrequency << "Hz/" << int(style.carrierDivisor) << " A"
             << int(style.carrierByteA);
    }
    line << " symbols";
    DescribeValueLists(line, style.symbolShapes, style.symbolCount, style);
    line << " layouts";
    DescribeValueLists(line, style.layouts, style.layoutCount, style);
    line << " sequence";
    // The first sequence element prints without its time, and every later element prints with it.
    for (std::size_t i = 0; i < style.sequenceLength && i < style.sequence.size(); ++i) {
        line << ' ' << DescribeElement(style.sequence[i], i > 0);
    }
    line << " repeat " << int(style.repeatCount);
    if (style.tailCount > 0) {
        line << " tail";
        // Tail elements always print with their time, capped at tailCount and the array size.
        for (std::size_t i = 0; i < style.tailCount && i < style.tail.size(); ++i) {
            line << ' ' << DescribeElement(style.tail[i], true);
        }
    }
    if (style.optionHigh != 0 || style.optionByte != 0 || style.optionLow != 0) {
        line << " options " << int(style.optionHigh) << '/' << int(style.optionByte) << '/'
             << int(style.optionLow);
    }
    return line.str();
}

// Reads the arguments after the verb. "-o" takes the next argument as the output, and a later "-o"
// replaces an earlier one. The first other argument is the source. A second source, or a trailing
// "-o" with nothing after it, prints usage. For example, "compile a.json -o out.csl" gives source
// a.json and output out.csl.
int Compile(const std::vector<std::string>& args, CommandIo& io) {
    std::string source;
    std::string output;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "-o" && i + 1 < args.size()) {
            output = args[++i];
        } else if (source.empty() && args[i] != "-o") {
            source = args[i];
        } else {
            io.err << kUsage;
            return kExitBadInput;
        }
    }
    if (source.empty() || output.empty()) {
        io.err << kUsage;
        return kExitBadInput;
    }
    const std::optional<std::string> text = ReadInputText(source, io, "styles compile");
    if (!text) {
        return kExitBadInput;
    }
    // The compiler reports a fault through a non-empty error string, and nothing is written then.
    const codestyle::CodeStyleSource compiled = codestyle::CompileCodeStyleSource(*text);
    if (!compiled.error.empty()) {
        io.err << "kvcodes styles compile: " << source << ": " << compiled.error << '\n';
        return kExitBadInput;
    }
    if (!codestyle::WriteCodeStyleLibrary(output, compiled.Styles())) {
        io.err << "kvcodes styles compile: cannot write " << output << '\n';
        return kExitBadInput;
    }
    io.out << compiled.entries.size() << " styles written to " << output << '\n';
    return kExitResult;
}

// Expects exactly the verb and one path. A library that loads but holds no style exits with
// kExitNoResult and prints nothing. Otherwise styles are numbered from 0 in library order.
int List(const std::vector<std::string>& args, CommandIo& io) {
    if (args.size() != 2) {
        io.err << kUsage;
        return kExitBadInput;
    }
    codestyle::CodeStyleList library;
    if (!codestyle::LoadCodeStyleLibrary(args[1], library)) {
        io.err << "kvcodes styles list: " << args[1] << " is not a code-style library\n";
        return kExitBadInput;
    }
    if (library.empty()) {
        return kExitNoResult;
    }
    for (std::size_t i = 0; i < library.size(); ++i) {
        io.out << DescribeStyle(i, library[i]) << '\n';
    }
    return kExitResult;
}

int RunStyles(const std::vector<std::string>& args, CommandIo& io) {
    // Any other verb, or none, falls through to usage with kExitBadInput.
    if (!args.empty() && args[0] == "compile") {
        return Compile(args, io);
    }
    if (!args.empty() && args[0] == "list") {
        return List(args, io);
    }
    io.err << kUsage;
    return kExitBadInput;
}

}  // namespace

KVCODES_COMMAND("styles", "compile a code-style library source, or list a library's styles", kUsage,
                RunStyles);

}  // namespace kv::tools
