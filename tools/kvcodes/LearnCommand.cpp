#include <algorithm>
#include <ostream>

#include "format/CaptureText.h"
#include "tools/kvcodes/LearningSteps.h"

namespace kv::tools {
namespace {

constexpr const char* kName = "learn";

int RunLearn(const std::vector<std::string>& given, CommandIo& io) {
    std::vector<std::string> args = given;
    const auto explainFlag = std::find(args.begin(), args.end(), "--explain");
    const bool explain = explainFlag != args.end();
    if (explain) {
        args.erase(explainFlag);
    }
    const auto input = ParseArgsAndReadInput(
        args, {"--styles", "--key", "--format", "--carrier", "--button"}, io, kName);
    if (!input) {
        return input.error();
    }
    const auto request = ReadEncodeRequest(input->args, io, kName);
    if (!request) {
        return request.error();
    }
    const auto words = ImportStep(input->args, input->text, io, kName);
    if (!words) {
        return words.error();
    }
    const Result<std::string> captureText = format::CaptureToHex(*words);
    if (!captureText) {
        return NoResult(io, kName, "the imported capture gives no capture text");
    }
    const auto record =
        EncodeStep(*captureText, *request, io, kName, Learning::WithInference, explain);
    if (!record) {
        return record.error();
    }
    io.out << *record << '\n';
    return kExitResult;
}

KVCODES_COMMAND(kName, "timings -> key record (import, capture-text, encode)",
                "usage: kvcodes learn --styles CSL --key HH [--format F] [--carrier HZ]\n"
                "                     [--button NAME] [--explain] [FILE]\n\n"
                "Imports measured timings as `import` does, turns them into the capture text\n"
                "and encodes it as `encode` does: with the first library style that fits, or\n"
                "else with a style inferred from the capture. --explain writes to stderr how\n"
                "the key was learned: the style's name, or \"inferred\" with the clusters of\n"
                "marks and spaces, the symbols, the layouts and the sequence, and the style\n"
                "as an entry of the library source. Exit 1 when neither works (the reason\n"
                "on stderr).\n",
                RunLearn);

}  // namespace
}  // namespace kv::tools
