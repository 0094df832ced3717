/*
 * Holds the registry of subcommands and the program's entry point. RegisterCommand appends to a
 * function-local static vector, which is constructed on its first call, and Commands exposes that
 * vector read-only. main removes the verbose flags and answers help and version. It then runs the
 * first registered command whose name equals the first argument. Every exception the command
 * throws becomes a message and kExitBadInput.
 */
#include <algorithm>
#include <cstring>
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "kvlearn/Version.h"
#include "tools/kvcodes/Command.h"
#include "tools/kvcodes/CommandArgs.h"

namespace kv::tools {
namespace {

std::vector<Command>& Registry() {
    static std::vector<Command> commands;
    return commands;
}

void PrintHelp(std::ostream& out) {
    out << "kvcodes: infra-red captures, code styles and key-code tables of the KV R207A\n\n"
           "Usage: kvcodes SUBCOMMAND [ARGS...]\n"
           "  or:  kvcodes SUBCOMMAND --help\n"
           "  or:  kvcodes --help | --version\n\n"
           "Input is read from FILE, or standard input when FILE is '-' or absent.\n"
           "Exit status: 0 result written, 1 no result, 2 bad input or usage.\n\n"
           "Options:\n"
           "  -h, --help     show this help; after a subcommand, that subcommand's\n"
           "  --version      print the version and exit\n"
           "  -v, --verbose  say on standard error what each step found (the input's\n"
           "                 format, its durations and carrier, the style that took it)\n\n"
           "Subcommands:\n";
    // Sorting a copy leaves the registry in registration order, which is the order main searches.
    std::vector<Command> sorted = Registry();
    std::sort(sorted.begin(), sorted.end(),
              [](const Command& a, const Command& b) { return std::strcmp(a.name, b.name) < 0; });
    constexpr std::size_t kNameColumn = 16;
    for (const Command& command : sorted) {
        const std::size_t length = std::strlen(command.name);
        // Names shorter than 16 get padded to the column, so summaries start at column 18:
        // "replay" gets 10 spaces. A longer name gets a single space.
        const std::size_t padding = length < kNameColumn ? kNameColumn - length : 1;
        out << "  " << command.name << std::string(padding, ' ') << command.summary << '\n';
    }
}

}  // namespace

const std::vector<Command>& Commands() {
    return Registry();
}

bool RegisterCommand(const Command& command) {
    Registry().push_back(command);
    return true;
}

}  // namespace kv::tools

int main(int argc, char** argv) {
    using namespace kv::tools;
    std::vector<std::string> args(argv + 1, argv + argc);
    // -v/--verbose may stand anywhere; every subcommand has it.
    const auto verboseAt = [](const std::string& arg) { return arg == "-v" || arg == "--verbose"; };
    // Verbose is recorded before the flags are removed, so "kvcodes replay -v f" runs replay with
    // {f} and verbose on.
    const bool verbose = std::any_of(args.begin(), args.end(), verboseAt);
    args.erase(std::remove_if(args.begin(), args.end(), verboseAt), args.end());
    // An empty list, including one that held only "-v", prints help to standard error as bad
    // input.
    if (args.empty()) {
        PrintHelp(std::cerr);
        return kExitBadInput;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        PrintHelp(std::cout);
        return kExitResult;
    }
    if (args[0] == "--version") {
        std::cout << "kvcodes " << kv::kVersion << '\n';
        return kExitResult;
    }
    for (const Command& command : Commands()) {
        if (args[0] != command.name) {
            continue;
        }
        std::vector<std::string> rest(args.begin() + 1, args.end());
        // "--help" anywhere after the subcommand prints its usage instead of running it, even
        // where it was meant as an argument.
        if (std::find(rest.begin(), rest.end(), "--help") != rest.end()) {
            std::cout << command.usage;
            return kExitResult;
        }
        CommandIo io{std::cin, std::cout, std::cerr, verbose};
        // No failure of a subcommand ends the program with an uncaught exception: what could
        // not be done is said, as of any other bad input.
        try {
            return command.run(rest, io);
        } catch (const std::bad_alloc&) {
            std::cerr << "kvcodes " << command.name << ": not enough memory for this input\n";
        } catch (const std::exception& error) {
            std::cerr << "kvcodes " << command.name << ": " << PrintableMessage(error.what())
                      << '\n';
        }
        // Reached only after a caught exception; a normal run returns from inside the try.
        return kExitBadInput;
    }
    std::cerr << "kvcodes: unknown subcommand '" << PrintableMessage(args[0])
              << "' (see kvcodes --help)\n";
    return kExitBadInput;
}
