/*
 * The `import` command reads the input text with its --format, --carrier and --button options.
 * ImportStep then turns the measured signal into raw capture words, and WriteOutputLine prints
 * them as one line. If either step fails, RunImport returns the exit code that step chose; its
 * message has already been written. KVCODES_COMMAND registers the command with its summary and
 * usage text.
 */
#include "tools/kvcodes/LearningSteps.h"

namespace kv::tools {
namespace {

constexpr const char* kName = "import";

int RunImport(const std::vector<std::string>& args, CommandIo& io) {
    // Only these three option names are given to the parser; the optional FILE comes in as the
    // positional argument.
    const auto input =
        ParseArgsAndReadInput(args, {"--format", "--carrier", "--button"}, io, kName);
    if (!input) {
        return input.error();
    }
    // ImportStep's Result carries either the words or an exit code, so WriteOutputLine can print
    // the line or forward the failure unchanged.
    return WriteOutputLine(ImportStep(input->args, input->text, io, kName), io);
}

KVCODES_COMMAND(
    kName, "measured timings -> raw capture words",
    "usage: kvcodes import [--format timings|mode2|pronto|flipper] [--carrier HZ]\n"
    "                      [--button NAME] [FILE]\n\n"
    "Turns a signal as a receiver measured it into the raw capture words the remote would\n"
    "hold, which capture-text turns back into the same whole microseconds (spaces longer\n"
    "than about 11 ms become frame gaps in milliseconds). The format is told by the\n"
    "content; --format forces one:\n\n"
    "  timings  microseconds, mark first: plain (9000 4500 560 ...) or signed (+9000 -4500)\n"
    "  mode2    LIRC mode2 output: pulse N, space N, timeout N, carrier N, after the lines\n"
    "           mode2 starts with (\"Using driver ...\", \"Trying device ...\")\n"
    "  pronto   Pronto hex: 0000 006D n1 n2 ... (the first sequence, then the repeat once)\n"
    "  flipper  a Flipper .ir file: a raw signal, or a parsed one (NEC, NECext, Samsung32,\n"
    "           RC5, RC5X, RC6, SIRC, SIRC15, SIRC20, Kaseikyo) sent as its protocol sends\n"
    "           it; --button NAME picks the signal of a file that holds several (without\n"
    "           it such a file is refused with the list of its signals)\n\n"
    "--carrier HZ sets the carrier (0 for none, else 12000 to 255000); default: the file's\n"
    "or the protocol's, or 38000. Frames that overrun the 10240-character capture buffer\n"
    "are dropped.\n",
    RunImport);

}  // namespace
}  // namespace kv::tools
