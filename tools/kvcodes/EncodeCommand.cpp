/*
 * Runs the encode command. It reads the arguments and input text and builds the encode request
 * from --styles and --key. It then prints one line with what EncodeStep makes of the input with
 * its white space removed, using the library's styles only.
 */
#include "tools/kvcodes/LearningSteps.h"

namespace kv::tools {
namespace {

constexpr const char* kName = "encode";

int RunEncode(const std::vector<std::string>& args, CommandIo& io) {
    const auto input = ParseArgsAndReadInput(args, {"--styles", "--key"}, io, kName);
    // Each failure carries its exit code, which is returned as it is.
    if (!input) {
        return input.error();
    }
    const auto request = ReadEncodeRequest(input->args, io, kName);
    if (!request) {
        return request.error();
    }
    return WriteOutputLine(
        EncodeStep(WithoutWhiteSpace(input->text), *request, io, kName, Learning::LibraryOnly), io);
}

KVCODES_COMMAND(kName, "capture text -> key record",
                "usage: kvcodes encode --styles CSL --key HH [FILE]\n\n"
                "Encodes the capture text (as capture-text writes it) into the key record of\n"
                "key HH with the first style of the library CSL that fits. The encoder gets\n"
                "the body of the capture text, as the learning workflow passes it.\n"
                "Exit 1 when no style fits (`learn` then infers a style of its own).\n",
                RunEncode);

}  // namespace
}  // namespace kv::tools
