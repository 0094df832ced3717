/*
 * Runs the device command of kvcodes. RunDevice parses the options and checks the verb. For
 * write-table and clone it loads the table file before DeviceSession::Open touches any remote,
 * then hands the session to Info, ReadTable, WriteTable or Clone. Writes go through WritePorts,
 * which refuses to write without the session's journal, and Report prints each write's outcome.
 * Clone polls a CloneSession until a SIGINT handler sets a flag or --count remotes were seen, and
 * on the virtual remote it unplugs and plugs in remotes itself.
 */
#include <csignal>
#include <iostream>
#include <optional>

#include "provisioning/CloneSession.h"
#include "tools/kvcodes/CommandArgs.h"
#include "tools/kvcodes/DeviceSession.h"

namespace kv::tools {
namespace {

using provisioning::WriteOutcome;

constexpr const char* kName = "device";
constexpr const char* kProgram = "kvcodes";
// How long Clone sleeps between polls that bring no event.
constexpr std::chrono::milliseconds kLinkPollInterval{200};

constexpr const char* kUsage =
    "usage: kvcodes device info [--virtual] [--data DIR]\n"
    "       kvcodes device read-table [-o FILE] [--virtual] [--data DIR]\n"
    "       kvcodes device write-table FILE [--virtual] [--data DIR]\n"
    "       kvcodes device clone FILE [--count N] [--overwrite-learned] [--virtual] [--data "
    "DIR]\n\n"
    "Talks to the remote through libtarvio.so when it can be loaded (beside kvcodes, then the\n"
    "system's library path), otherwise, or with --virtual, to the virtual remote.\n\n"
    "info         the remote's identity, versions and type, and whether kvlearn serves it\n"
    "read-table   the remote's key-code table as a table file (JSON), to FILE or stdout\n"
    "write-table  checks FILE, backs up the remote's table, enters the write in the journal,\n"
    "             writes, reads back and compares; exit 1 (with the backup's path) when the\n"
    "             remote does not hold the table afterwards\n"
    "clone        writes FILE into every remote plugged in, one after another: each is checked\n"
    "             like write-table and reported as 'remote N done'; unplug it and plug in the\n"
    "             next. Ctrl-C (or --count N remotes) ends. A remote that holds learned keys\n"
    "             is left alone unless --overwrite-learned. On the virtual remote, kvcodes\n"
    "             plugs in a new factory-fresh remote after each one itself.\n\n"
    "--data DIR   where backups/ (the last 20 tables of each remote), journal.sqlite and the\n"
    "             virtual remote live (default ~/.local/share/kvlearn)\n\n"
    "Exit status: 0 done, 1 no remote, refused or failed, 2 bad input.\n";

// Written only by OnInterrupt and read by Clone's loop before each poll, so Ctrl-C ends cloning
// between steps instead of ending the process mid-write.
volatile std::sig_atomic_t interrupted = 0;

extern "C" void OnInterrupt(int) {
    interrupted = 1;
}

// Joins the two version strings with a dot, e.g. "3" and "12" give "3.12".
std::string Version(const provisioning::RemoteSummary& remote) {
    return remote.majorVersion + "." + remote.minorVersion;
}

// The device line is printed even when no remote answers. The exit is a result only when the basic
// information was read and there is no refusal, so a remote kvlearn does not serve ends with exit
// 1.
int Info(DeviceSession& session, CommandIo& io) {
    const provisioning::RemoteInfo info = provisioning::ReadRemoteInfo(session.Device());
    io.out << "through   " << session.Description() << '\n';
    if (!info.read) {
        io.out << "remote    none connected, or its basic information cannot be read\n";
        return kExitNoResult;
    }
    io.out << "identity  " << info.remote.identity << '\n'
           << "version   " << Version(info.remote) << '\n'
           << "type      " << info.remote.typeCode << '\n'
           << "supported " << (info.refusal.empty() ? "yes" : "no: " + info.refusal) << '\n';
    return info.refusal.empty() ? kExitResult : kExitNoResult;
}

// Read problems and table-file faults are no result (exit 1); only a failure to save to -o FILE is
// bad input. Without -o the table text goes to stdout; with it, a confirmation line carrying the
// table's checksum does.
int ReadTable(DeviceSession& session, const DeviceOptions& options, CommandIo& io) {
    const provisioning::RemoteTableRead read =
        provisioning::ReadRemoteTable(session.Device(), session.WallClock(), kProgram);
    if (!read.problem.empty()) {
        return NoResult(io, "device read-table", read.problem);
    }
    if (!read.table.file) {
        return NoResult(io, "device read-table",
                        std::string(provisioning::DescribeTableFileFault(read.table.fault)) +
                            (read.table.detail.empty() ? "" : ": " + read.table.detail));
    }
    const provisioning::TableFile& table = *read.table.file;
    if (!options.output) {
        io.out << provisioning::TableFileText(table);
        return kExitResult;
    }
    if (provisioning::SaveTableFile(*options.output, table) != provisioning::TableFileFault::None) {
        return BadInput(io, "device read-table", "cannot write " + *options.output);
    }
    io.out << "saved the table of " << table.remote.identity << " to " << *options.output << " ("
           << provisioning::TableChecksum(table.table) << ")\n";
    return kExitResult;
}

// Needs exactly the verb and one FILE in positional. A missing or extra FILE, or one that does not
// load, is written to stderr as bad input and yields nothing, so the caller returns exit 2 without
// opening a remote.
std::optional<provisioning::TableFile> LoadSource(const DeviceOptions& options, CommandIo& io,
                                                  const char* command) {
    if (options.positional.size() != 2) {
        BadInput(io, command, "needs one table FILE");
        return std::nullopt;
    }
    const provisioning::TableFileResult loaded = provisioning::LoadTableFile(options.positional[1]);
    if (!loaded.file) {
        BadInput(io, command,
                 options.positional[1] + ": " + provisioning::DescribeTableFileFault(loaded.fault) +
                     (loaded.detail.empty() ? "" : " (" + loaded.detail + ")") +
                     "; nothing written");
    }
    // Empty exactly when loading failed, since the error branch does not return early.
    return loaded.file;
}

// One line about one remote; true when it holds the table now.
bool Report(const provisioning::WriteReport& report, const std::string& who, CommandIo& io) {
    const std::string& identity = report.info.remote.identity;
    // Written and AlreadyHeld go to stdout. NoRemote prints only the detail, with no identity.
    // Every other outcome goes to stderr as a failure with identity and detail.
    switch (report.outcome) {
        case WriteOutcome::Written:
            io.out << who << " done: " << identity << ", written and verified ("
                   << report.checksumAfter << "), backup " << report.backup.string() << '\n';
            break;
        case WriteOutcome::AlreadyHeld:
            io.out << who << " done: " << identity
                   << " holds this table already; nothing written\n";
            break;
        case WriteOutcome::NoRemote:
            io.err << who << ": " << report.detail << '\n';
            break;
        default:
            io.err << who << " failed: " << identity << ": " << report.detail << '\n';
            break;
    }
    // A journal problem is reported besides the outcome line. It is called a failed entry when the
    // outcome itself is JournalFailed, otherwise an incomplete one, e.g. after a write that
    // succeeded.
    if (!report.journalProblem.empty()) {
        io.err << who << ": the journal entry "
               << (report.outcome == WriteOutcome::JournalFailed ? "could not be made"
                                                                 : "is incomplete")
               << ": " << report.journalProblem << '\n';
    }
    // Success is decided by provisioning::Succeeded, not by which branch of the switch printed.
    return provisioning::Succeeded(report.outcome);
}

// The ports a write goes through; nothing (and the reason on stderr) when the journal
// cannot be opened, since every write must be in the journal.
std::optional<provisioning::ProvisioningPorts> WritePorts(DeviceSession& session, CommandIo& io,
                                                          const char* who) {
    std::string error;
    // The session opens the journal on first use; later calls reuse it.
    provisioning::Journal* journal = session.Journal(error);
    if (journal == nullptr) {
        NoResult(io, who, error + "; nothing written, since every write must be in the journal");
        return std::nullopt;
    }
    // The ports bundle this session's device, journal, backup store and wall clock, so every write
    // of one command goes through the same ones.
    return provisioning::ProvisioningPorts{session.Device(), *journal, session.Backups(),
                                           session.WallClock(), kProgram};
}

// Exit 0 when Report sees success; exit 1 when the journal cannot be opened or the remote does not
// hold the table afterwards.
int WriteTable(DeviceSession& session, const provisioning::TableFile& source, CommandIo& io) {
    auto ports = WritePorts(session, io, "device write-table");
    if (!ports) {
        return kExitNoResult;
    }
    return Report(provisioning::WriteTableIntoRemote(*ports, source), "remote", io) ? kExitResult
                                                                                    : kExitNoResult;
}

int Clone(DeviceSession& session, const DeviceOptions& options,
          const provisioning::TableFile& source, CommandIo& io) {
    auto writePorts = WritePorts(session, io, "device clone");
    if (!writePorts) {
        return kExitNoResult;
    }
    provisioning::ProvisioningPorts& ports = *writePorts;
    const bool overwrite = options.overwriteLearned;
    // The callback ignores its argument and returns the --overwrite-learned flag for every remote
    // it is asked about.
    provisioning::CloneSession clone(ports, source, [overwrite](const auto&) { return overwrite; });
    // Null unless the session talks to the virtual remote; only then does the loop unplug and plug
    // in remotes itself.
    device::VirtualRemote* virtualRemote = session.Virtual();

    // Ctrl-C is caught instead of ending the process, so the loop can finish the current remote
    // and print the totals. The previous handler is kept and put back after the loop.
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    struct sigaction previous {};
    ::sigaction(SIGINT, &action, &previous);
    io.out << "cloning " << options.positional[1] << " ("
           << provisioning::TableChecksum(source.table) << "): plug in a remote; Ctrl-C ends\n"
           << std::flush;
    // Ends on Ctrl-C or once RemotesSeen reaches --count. E.g. with --count 3 the loop stops as
    // soon as a third remote has been seen, before any further poll.
    while (interrupted == 0 && !(options.count && clone.RemotesSeen() >= *options.count)) {
        // A removal prompts for the next remote; any other event carries a write report for remote
        // number event->number.
        if (const std::optional<provisioning::CloneEvent> event = clone.Poll()) {
            if (event->kind == provisioning::CloneEvent::Kind::RemoteRemoved) {
                io.out << "waiting for the next remote\n" << std::flush;
                if (virtualRemote != nullptr) {
                    // As the usage text says, kvcodes plugs in a new factory-fresh remote here
                    // after each removal.
                    virtualRemote->PlugInAnother();
                }
                continue;
            }
            // Report's return value is not used here; the totals come from the CloneSession's
            // counters.
            Report(event->report, "remote " + std::to_string(event->number), io);
            io.out << std::flush;
            if (virtualRemote != nullptr) {
                // Nobody can pull the virtual remote's cable but kvcodes.
                virtualRemote->Unplug();
            }
            continue;
        }
        // Only an empty poll waits; after an event the loop polls again at once.
        session.Clock().Pause(kLinkPollInterval);
    }
    ::sigaction(SIGINT, &previous, nullptr);
    if (virtualRemote != nullptr) {
        // The last remote stays plugged in, as a person would leave it.
        virtualRemote->PlugIn();
    }
    // Exit 0 only when no remote failed, however many were done.
    io.out << clone.RemotesDone() << " remotes done, " << clone.RemotesFailed() << " failed\n";
    return clone.RemotesFailed() == 0 ? kExitResult : kExitNoResult;
}

// Option errors, an unknown verb, a FILE given to info or read-table, and a bad table file are all
// bad input found before DeviceSession::Open, so no remote is opened for them.
int RunDevice(const std::vector<std::string>& args, CommandIo& io) {
    DeviceOptions options;
    if (std::string error = ParseDeviceOptions(args, options); !error.empty()) {
        return BadInput(io, kName, error);
    }
    // With no positional argument the verb is empty, which the next check rejects.
    const std::string verb = options.positional.empty() ? "" : options.positional[0];
    if (verb != "info" && verb != "read-table" && verb != "write-table" && verb != "clone") {
        return BadInput(
            io, kName,
            "expected info, read-table, write-table or clone (see kvcodes device --help)");
    }
    if ((verb == "info" || verb == "read-table") && options.positional.size() != 1) {
        return BadInput(io, kName, verb + " takes no FILE");
    }
    // A bad table file is reported before any remote is touched.
    std::optional<provisioning::TableFile> source;
    if (verb == "write-table" || verb == "clone") {
        source = LoadSource(options, io, verb == "clone" ? "device clone" : "device write-table");
        if (!source) {
            return kExitBadInput;
        }
    }
    // Open writes its own reason to stderr, so only the exit code is returned here.
    std::unique_ptr<DeviceSession> session = DeviceSession::Open(options, io, kName);
    if (!session) {
        return kExitNoResult;
    }
    if (verb == "info") {
        return Info(*session, io);
    }
    if (verb == "read-table") {
        return ReadTable(*session, options, io);
    }
    if (verb == "write-table") {
        return WriteTable(*session, *source, io);
    }
    // Only clone is left, since the verb check allows no other verb.
    return Clone(*session, options, *source, io);
}

}  // namespace

KVCODES_COMMAND("device", "the connected remote: info, read-table, write-table, clone", kUsage,
                RunDevice);

}  // namespace kv::tools
