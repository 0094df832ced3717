/*
 * Lists the journal of table writes, which is kept in a file under the data folder. RunJournal
 * parses the shared device options and refuses any of them the journal does not use. It checks the
 * shape of --since, then opens the journal and lists its entries from that date on. Each entry is
 * split into columns by JournalColumns. The columns are written either as CSV under a header line
 * or as text separated by two spaces, with "-" standing for an empty field.
 */
#include <iomanip>
#include <ostream>
#include <regex>

#include "provisioning/Journal.h"
#include "tools/kvcodes/CommandArgs.h"
#include "tools/kvcodes/DeviceSession.h"

namespace kv::tools {
namespace {

constexpr const char* kName = "journal";

constexpr const char* kUsage =
    "usage: kvcodes journal [--since DATE] [--csv] [--data DIR]\n\n"
    "Lists every write of a table into a remote that kvlearn or kvcodes made, oldest first:\n"
    "time (UTC), result, remote identity, type, version, checksum of the table before and\n"
    "after, program, detail (the reason, or the backup). DATE is 2026-12-12 or\n"
    "2026-12-12T14:50:00Z. --csv writes comma-separated values with a header line.\n"
    "Exit status: 0 entries listed, 1 none, 2 bad input or no journal to read.\n";

// A field of comma-separated values: quoted when it holds a comma, a quote
// or a line break, with its quotes doubled.
std::string CsvField(const std::string& text) {
    // Fields without a comma, quote, CR or LF pass through unchanged. A field such as a"b becomes
    // "a""b", with its quotes doubled and the whole field quoted.
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    return quoted + "\"";
}

int RunJournal(const std::vector<std::string>& args, CommandIo& io) {
    DeviceOptions options;
    if (std::string error = ParseDeviceOptions(args, options); !error.empty()) {
        return BadInput(io, kName, error);
    }
    // ParseDeviceOptions fills options that other commands use; any of them set here means the
    // arguments are not the journal's.
    if (!options.positional.empty() || options.forceVirtual || options.output || options.count ||
        options.overwriteLearned) {
        return BadInput(io, kName, "takes only --since DATE, --csv and --data DIR");
    }
    // A missing --since becomes the empty text, which skips the date check below and is passed to
    // List as it is.
    const std::string since = options.since.value_or("");
    // regex_match needs the whole text to match, so "2026-12-12x" is refused. Only the shape is
    // checked: four, two and two digits, optionally followed by a time ending in Z. The pattern is
    // static, so it is compiled only once.
    static const std::regex kDate(R"(\d{4}-\d{2}-\d{2}(T\d{2}:\d{2}:\d{2}Z)?)");
    if (!since.empty() && !std::regex_match(since, kDate)) {
        return BadInput(io, kName,
                        "--since needs a date such as 2026-12-12 or 2026-12-12T14:50:00Z");
    }
    const std::filesystem::path file = options.dataFolder / provisioning::kJournalFileName;
    // exists with an error_code does not throw; when the check fails it returns false, so the
    // journal is reported as not there yet.
    std::error_code missing;
    if (!std::filesystem::exists(file, missing)) {
        return NoResult(io, kName, "no journal yet at " + file.string());
    }
    // The journal may exist but fail to open; that is reported as bad input with the opener's
    // message.
    const provisioning::SqliteJournal::Opened opened = provisioning::SqliteJournal::Open(file);
    if (!opened.journal) {
        return BadInput(io, kName, opened.error);
    }
    const provisioning::SqliteJournal::Listed listed = opened.journal->List(since);
    if (!listed.error.empty()) {
        return BadInput(io, kName, listed.error);
    }
    // The header is written even when no entry follows.
    if (options.csv) {
        io.out
            << "time,result,identity,type,version,checksum_before,checksum_after,program,detail\n";
    }
    for (const provisioning::JournalEntry& entry : listed.entries) {
        const std::vector<std::string> fields = provisioning::JournalColumns(entry);
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (options.csv) {
                io.out << (i == 0 ? "" : ",") << CsvField(fields[i]);
            } else {
                // Empty fields become "-" so the space-separated columns stay aligned in count.
                io.out << (i == 0 ? "" : "  ") << (fields[i].empty() ? "-" : fields[i]);
            }
        }
        io.out << '\n';
    }
    // An empty list is still written (just the CSV header, or nothing), but it exits with
    // kExitNoResult.
    return listed.entries.empty() ? kExitNoResult : kExitResult;
}

}  // namespace

KVCODES_COMMAND("journal", "the writes of tables into remotes, from the journal", kUsage,
                RunJournal);

}  // namespace kv::tools
