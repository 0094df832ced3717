/*
 * Implements the replay subcommand. It takes at most one FILE and reads standard input when FILE
 * is absent. The text is parsed as a key record, the record is replayed into signed durations, and
 * they are printed on one line. A usage, read or parse fault exits with kExitBadInput; a record
 * that replays to nothing exits with kExitNoResult.
 */
#include <string>
#include <vector>

#include "codestyle/KeyRecordReplay.h"
#include "tools/kvcodes/StylesIo.h"

namespace kv::tools {
namespace {

constexpr const char* kUsage =
    "usage: kvcodes replay [FILE]\n\n"
    "Reads a key record (hexadecimal text) and writes the timings the remote sends for it, as\n"
    "signed microseconds on one line (+9000 -4500 ...): the frames of the sequence, the repeated\n"
    "frames once, then the tail frames, with the gaps between them. docs/key-record.md describes\n"
    "how each field of the record is read.\n";

int RunReplay(const std::vector<std::string>& args, CommandIo& io) {
    if (args.size() > 1) {
        io.err << kUsage;
        return kExitBadInput;
    }
    // With no argument, "-" is passed, which ReadInputText takes as standard input.
    const std::optional<std::string> text =
        ReadInputText(args.empty() ? "-" : args[0], io, "replay");
    if (!text) {
        return kExitBadInput;
    }
    const Result<codestyle::KeyRecordModel> record = codestyle::ParseKeyRecord(*text);
    if (!record) {
        io.err << "kvcodes replay: " << record.error() << '\n';
        return kExitBadInput;
    }
    const std::vector<std::int64_t> signal = codestyle::ReplayKeyRecord(*record);
    // The record was read but yields no duration, so this is told apart from bad input by its own
    // exit status.
    if (signal.empty()) {
        io.err << "kvcodes replay: the record sends no mark a receiver would see\n";
        return kExitNoResult;
    }
    io.out << codestyle::FormatSignedDurations(signal) << '\n';
    return kExitResult;
}

}  // namespace

KVCODES_COMMAND("replay", "turn a key record back into the timings the remote sends", kUsage,
                RunReplay);

}  // namespace kv::tools
