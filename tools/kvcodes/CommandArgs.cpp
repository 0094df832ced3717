/*
 * Splits a subcommand's arguments into options and positionals, refuses option values that cannot
 * be the option's before any input is read, reads the input text and writes errors in a
 * terminal-printable form with the exit codes of Command.h. ParseArgsAndReadInput ties these
 * together in order: ParseCommandArgs, the at-most-one-FILE check, then ReadCommandInput, each
 * failure turning into an exit code.
 */
#include "tools/kvcodes/CommandArgs.h"

#include <algorithm>
#include <cctype>
#include <ostream>

#include "format/HexText.h"
#include "tools/kvcodes/StylesIo.h"

namespace kv::tools {

std::optional<std::string> CommandArgs::Option(std::string_view name) const {
    const auto found = options.find(name);
    if (found == options.end()) {
        return std::nullopt;
    }
    return found->second;
}

namespace {

// A value that cannot be the option's is most likely the next argument taken
// for a value left out (`import --carrier FILE`): refused here, before any
// input is read, rather than read as the option's and then waiting on
// standard input for the FILE.
std::string ValueProblem(std::string_view option, std::string_view value) {
    // An empty value counts as not decimal, so an empty --carrier value is refused.
    const bool decimal = !value.empty() && std::all_of(value.begin(), value.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
    if (option == "--carrier" && !decimal) {
        return "--carrier needs a number of Hz, not '" + std::string(value) + "'";
    }
    if (option == "--key" && !ParseKeyCodeArgument(value)) {
        return "--key needs a key code of one or two hex digits, not '" + std::string(value) + "'";
    }
    return {};
}

}  // namespace

std::string PrintableMessage(std::string_view text) {
    constexpr std::size_t kMostBytes = 400;
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string shown;
    std::size_t at = 0;
    // The limit is checked before each character, so a last UTF-8 sequence or \xHH escape can take
    // the output up to 403 bytes.
    while (at < text.size() && shown.size() < kMostBytes) {
        const auto byte = static_cast<unsigned char>(text[at]);
        // A whole UTF-8 sequence (a file name in the user's language) stays as it is.
        const std::size_t length = byte >= 0xF0 && byte <= 0xF4  ? 4
                                   : byte >= 0xE0                ? 3
                                   : byte >= 0xC2 && byte < 0xE0 ? 2
                                                                 : 1;
        // A sequence is kept only if it fits in the text and each following byte has the 10xxxxxx
        // continuation form; otherwise the lead byte falls through to the escape branch, so a lone
        // 0xC3 at the end shows as \xC3.
        bool whole = length > 1 && at + length <= text.size();
        for (std::size_t next = 1; whole && next < length; ++next) {
            whole = (static_cast<unsigned char>(text[at + next]) & 0xC0) == 0x80;
        }
        if (whole) {
            shown.append(text.substr(at, length));
            at += length;
        } else if (byte >= 0x20 && byte < 0x7F) {
            shown.push_back(text[at++]);
        } else {
            shown += "\\x";
            // The high and low four bits pick the two hex digits: byte 0x1B becomes \x1B.
            shown.push_back(kDigits[byte >> 4]);
            shown.push_back(kDigits[byte & 0xF]);
            ++at;
        }
    }
    // The dots tell the reader that input was cut, not that the message ended there.
    if (at < text.size()) {
        shown += "...";
    }
    return shown;
}

std::string ParseCommandArgs(const std::vector<std::string>& args,
                             std::initializer_list<std::string_view> valueOptions,
                             CommandArgs& parsed) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Any argument not starting with "--", "-" included, is kept as a positional in its order.
        if (!arg.starts_with("--")) {
            parsed.positional.push_back(arg);
            continue;
        }
        if (std::find(valueOptions.begin(), valueOptions.end(), arg) == valueOptions.end()) {
            return "unknown option " + arg;
        }
        // A following argument starting with "--" is taken as another option, so "--carrier --key
        // 1" reports that --carrier needs a value.
        if (i + 1 >= args.size() || args[i + 1].starts_with("--")) {
            return arg + " needs a value";
        }
        const std::string& value = args[++i];
        if (std::string problem = ValueProblem(arg, value); !problem.empty()) {
            return problem;
        }
        // A repeated option keeps only its last value.
        parsed.options[arg] = value;
    }
    return {};
}

int BadInput(CommandIo& io, std::string_view command, std::string_view message) {
    io.err << "kvcodes " << command << ": " << PrintableMessage(message) << '\n';
    return kExitBadInput;
}

int NoResult(CommandIo& io, std::string_view command, std::string_view message) {
    io.err << "kvcodes " << command << ": " << PrintableMessage(message) << '\n';
    return kExitNoResult;
}

std::string WithoutWhiteSpace(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (!std::isspace(static_cast<unsigned char>(c))) {
            out.push_back(c);
        }
    }
    return out;
}

std::optional<int> ParseKeyCodeArgument(std::string_view text) {
    if (text.empty() || text.size() > 2) {
        return std::nullopt;
    }
    // The length is checked first, so at most two characters ever reach ParseHex.
    const auto value = format::ParseHex(text);
    return value ? std::optional<int>(static_cast<int>(*value)) : std::nullopt;
}

std::optional<std::string> ReadCommandInput(const CommandArgs& args, std::size_t index,
                                            CommandIo& io, std::string_view command) {
    // A missing FILE is read as "-", the same as naming standard input.
    const std::string path = index < args.positional.size() ? args.positional[index] : "-";
    // The temporary string lives to the end of the full expression, so its c_str stays valid for
    // the whole call.
    return ReadInputText(path, io, std::string(command).c_str());
}

Result<CommandInput, int> ParseArgsAndReadInput(
    const std::vector<std::string>& args, std::initializer_list<std::string_view> valueOptions,
    CommandIo& io, std::string_view command) {
    CommandInput input;
    if (std::string error = ParseCommandArgs(args, valueOptions, input.args); !error.empty()) {
        return Fail(BadInput(io, command, error));
    }
    if (input.args.positional.size() > 1) {
        return Fail(BadInput(io, command, "takes at most one FILE"));
    }
    auto text = ReadCommandInput(input.args, 0, io, command);
    if (!text) {
        // No message here: the read has already written its own, so only the exit code is passed
        // on.
        return Fail(kExitBadInput);
    }
    input.text = std::move(*text);
    return input;
}

}  // namespace kv::tools
