/*
 * The `learn` command chains import, capture text and encode. It first strips --explain and --all
 * from the arguments, then reads the input along with --styles and --key. It either learns one
 * signal into a key record, or with --all learns every signal of a Flipper file as consecutive key
 * codes merged into one table. LearnSignal runs ImportStep, turns the words into capture text with
 * CaptureToHex, and passes that to EncodeStep with inference allowed. LearnAll stops at the first
 * signal that cannot be learned or merged, and then writes no table; its progress goes to stderr.
 */
#include <algorithm>
#include <ostream>

#include "format/CaptureImport.h"
#include "format/CaptureText.h"
#include "format/HexText.h"
#include "tools/kvcodes/LearningSteps.h"
#include "workflow/KeyCodeTable.h"

namespace kv::tools {
namespace {

constexpr const char* kName = "learn";

// Takes a flag out of the arguments; whether it was there.
bool TakeFlag(std::vector<std::string>& args, std::string_view flag) {
    // Only the first occurrence is removed, so a repeated flag leaves a copy for the option parser
    // to see.
    const auto found = std::find(args.begin(), args.end(), flag);
    if (found == args.end()) {
        return false;
    }
    // The flag is erased because ParseArgsAndReadInput is not told about --explain or --all.
    args.erase(found);
    return true;
}

// The key record of one signal of the input (`button`, or the one --button names).
Result<std::string, int> LearnSignal(const CommandInput& input, const EncodeRequest& request,
                                     CommandIo& io, bool explain,
                                     const std::optional<std::string>& button = std::nullopt) {
    // A non-empty `button` takes the place of any --button option inside ImportStep.
    const auto words = ImportStep(input.args, input.text, io, kName, button);
    if (!words) {
        return Fail(words.error());
    }
    const Result<std::string> captureText = format::CaptureToHex(*words);
    if (!captureText) {
        // Capture words that CaptureToHex cannot turn into text end the command with
        // kExitNoResult.
        return Fail(NoResult(io, kName, "the imported capture gives no capture text"));
    }
    return EncodeStep(*captureText, request, io, kName, Learning::WithInference, explain);
}

// Every signal of a Flipper file, learned as the keys from --key on in the file's order and
// merged into one table; all of them or none.
int LearnAll(const CommandInput& input, const EncodeRequest& request, CommandIo& io, bool explain) {
    // --all picks every signal itself, so a --button given with it is a conflict.
    if (input.args.Option("--button")) {
        return BadInput(io, kName, "--all learns every signal; --button picks one");
    }
    // The format is checked before reading the file, because only Flipper files hold named signals
    // to iterate over.
    const auto format = InputFormatStep(input.args, input.text, io, kName);
    if (!format) {
        return format.error();
    }
    if (*format != format::TimingFormat::Flipper) {
        return BadInput(io, kName,
                        "--all learns every signal of a flipper file, and the input is " +
                            std::string(format::TimingFormatName(*format)));
    }
    const auto signals = format::ReadFlipperFile(input.text);
    if (!signals) {
        return BadInput(io, kName, signals.error());
    }
    if (signals->empty()) {
        return BadInput(io, kName, "the flipper file holds no signal");
    }
    // The last key code is keyCode + count - 1 and must stay within FF. For example, with --key
    // F0, 16 signals end at FF and are accepted, while 17 signals would need 0x100 and are
    // refused.
    if (static_cast<std::size_t>(request.keyCode) + signals->size() - 1 > 0xFF) {
        return BadInput(io, kName,
                        "the file's " + std::to_string(signals->size()) +
                            " signals need key codes past FF from --key " +
                            format::FormatHex(static_cast<std::uint64_t>(request.keyCode), 2));
    }
    // Each learned record is merged into this starting table text in turn.
    std::string table = "0000";
    EncodeRequest key = request;
    for (const format::FlipperSignal& signal : *signals) {
        const std::string which = signal.name + " (line " + std::to_string(signal.line) + ")";
        // Passing the signal's name as `button` stops ImportStep from refusing a file that holds
        // several signals. Each signal is imported afresh from the whole input text.
        const auto record = LearnSignal(input, key, io, explain, signal.name);
        if (!record) {
            io.err << "kvcodes " << kName << ": " << PrintableMessage(which)
                   << " not learned, so no table is written\n";
            // The exit code is the one the failed step chose; its reason has already been written.
            return record.error();
        }
        auto merged = workflow::MergeKeyRecord(table, *record);
        if (!merged) {
            return NoResult(io, kName,
                            which + ": " + workflow::DescribeMergeRefusal(merged.error()));
        }
        // The table is only replaced after a successful merge, so a refusal leaves nothing partial
        // behind.
        table = std::move(*merged);
        io.err << "kvcodes " << kName << ": " << PrintableMessage(which) << " -> key "
               << format::FormatHex(static_cast<std::uint64_t>(key.keyCode), 2) << '\n';
        // This never passes FF, because of the range check above.
        ++key.keyCode;
    }
    // The table reaches stdout only once every signal has been learned and merged.
    io.out << table << '\n';
    return kExitResult;
}

int RunLearn(const std::vector<std::string>& given, CommandIo& io) {
    // A copy is made because TakeFlag removes entries from the vector.
    std::vector<std::string> args = given;
    const bool explain = TakeFlag(args, "--explain");
    const bool all = TakeFlag(args, "--all");
    const auto input = ParseArgsAndReadInput(
        args, {"--styles", "--key", "--format", "--carrier", "--button"}, io, kName);
    if (!input) {
        return input.error();
    }
    // --styles and --key are read before anything is imported, so a bad library or key code fails
    // before any work is done on the input.
    const auto request = ReadEncodeRequest(input->args, io, kName);
    if (!request) {
        return request.error();
    }
    if (all) {
        return LearnAll(*input, *request, io, explain);
    }
    return WriteOutputLine(LearnSignal(*input, *request, io, explain), io);
}

KVCODES_COMMAND(kName, "timings -> key record (import, capture-text, encode)",
                "usage: kvcodes learn --styles CSL --key HH [--format F] [--carrier HZ]\n"
                "                     [--button NAME | --all] [--explain] [FILE]\n\n"
                "Imports measured timings as `import` does (any of its formats, told by the\n"
                "content), turns them into the capture text and encodes it as `encode` does:\n"
                "with the first library style that fits, or else with a style inferred from\n"
                "the capture. --explain writes to stderr how the key was learned: the style's\n"
                "name, or \"inferred\" with the clusters of marks and spaces, the symbols, the\n"
                "layouts and the sequence, and the style as an entry of the library source.\n"
                "Exit 1 when neither works (the reason on stderr).\n\n"
                "--all learns every signal of a Flipper file, the first as key HH and each\n"
                "next one as the next key code, and writes the key-code table of them all\n"
                "(stderr says which signal became which key); when one cannot be learned,\n"
                "nothing is written.\n",
                RunLearn);

}  // namespace
}  // namespace kv::tools
