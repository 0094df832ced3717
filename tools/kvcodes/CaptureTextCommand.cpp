/*
 * Implements the capture-text subcommand: reads at most one FILE or standard input, drops white
 * space and the zero characters after the capture, checks the length against the remote's capture
 * buffer, converts with format::CaptureToHex and prints the text. It registers itself through
 * KVCODES_COMMAND, so the command table finds it without other files naming it.
 */
#include <ostream>
#include <string>

#include "format/CaptureText.h"
#include "format/HexText.h"
#include "format/Limits.h"
#include "tools/kvcodes/CommandArgs.h"

namespace kv::tools {
namespace {

constexpr const char* kName = "capture-text";

int RunCaptureText(const std::vector<std::string>& args, CommandIo& io) {
    const auto input = ParseArgsAndReadInput(args, {}, io, kName);
    if (!input) {
        return input.error();
    }
    // The remote's buffer is filled with zeros behind the capture.
    std::string raw = WithoutWhiteSpace(input->text);
    // find_last_not_of gives npos for an empty or all-zero string, and npos + 1 wraps to 0, so
    // erase then empties it and the empty check below refuses it.
    raw.erase(raw.find_last_not_of('\0') + 1);
    if (raw.size() > format::kRawCaptureChars) {
        return BadInput(io, kName,
                        "the capture holds " + std::to_string(raw.size()) +
                            " characters, more than the remote's capture buffer of " +
                            std::to_string(format::kRawCaptureChars));
    }
    // As the program converts a capture: up to its end gap and carrier
    // trailer, whatever the buffer holds behind them.
    const Result<std::string> text = format::CaptureToHex(raw);
    // Input that is not hex at all is bad input (exit 2); hex that fails to convert is a
    // well-formed but incomplete capture (exit 1). The hex check therefore only decides once
    // conversion has failed.
    if (raw.empty() || (!text && !format::IsHexText(raw))) {
        return BadInput(io, kName, "the input is not capture words of hex digits");
    }
    if (!text) {
        return NoResult(io, kName, text.error());
    }
    io.out << *text << '\n';
    return kExitResult;
}

KVCODES_COMMAND(kName, "raw capture words -> the capture text",
                "usage: kvcodes capture-text [FILE]\n\n"
                "Turns the raw capture words of the remote (4 hex digits each, 1/3 us units,\n"
                "bit 15 for a mark, 7FFF overflow chunks, end gap and carrier trailer) into the\n"
                "capture text: frame count, carrier, marker and the frames in microseconds.\n"
                "White space is ignored. Exit 1 when the capture is incomplete.\n",
                RunCaptureText);

}  // namespace
}  // namespace kv::tools
