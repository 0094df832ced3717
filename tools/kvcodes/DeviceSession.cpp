/*
 * Turns command-line arguments into DeviceOptions and opens a DeviceSession on them. Open takes
 * the virtual remote when --virtual is given; otherwise OpenRemoteDevice chooses, given the
 * program's folder and the virtual folder under the data folder. Both paths write the reason to
 * stderr and give null when no device opens. The journal is opened lazily, the first time a write
 * asks for it.
 */
#include "tools/kvcodes/DeviceSession.h"

#include <charconv>
#include <ostream>

#include "device/TarvioLibrary.h"
#include "device/VirtualRemote.h"
#include "workflow/VirtualRemoteTexts.h"

namespace kv::tools {

std::string ParseDeviceOptions(const std::vector<std::string>& args, DeviceOptions& options) {
    // Set before the loop so that a later --data overrides the default.
    options.dataFolder = provisioning::DefaultDataFolder();
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool takesValue =
            arg == "-o" || arg == "--data" || arg == "--count" || arg == "--since";
        // Checked before any option is handled, so "-o" as the last argument is an error rather
        // than a read past the end of args.
        if (takesValue && i + 1 >= args.size()) {
            return arg + " needs a value";
        }
        if (arg == "--virtual") {
            options.forceVirtual = true;
        } else if (arg == "--overwrite-learned") {
            options.overwriteLearned = true;
        } else if (arg == "--csv") {
            options.csv = true;
        } else if (arg == "-o") {
            options.output = args[++i];
        } else if (arg == "--data") {
            options.dataFolder = args[++i];
        } else if (arg == "--since") {
            options.since = args[++i];
        } else if (arg == "--count") {
            const std::string& value = args[++i];
            int count = 0;
            const auto [end, error] =
                std::from_chars(value.data(), value.data() + value.size(), count);
            // The whole value must parse: "3x" stops at 'x' and fails the end check, "0" fails
            // count < 1, and a number too large for int makes from_chars report an error.
            if (error != std::errc() || end != value.data() + value.size() || count < 1) {
                return "--count needs a whole number of remotes, 1 or more";
            }
            options.count = count;
        } else if (arg.starts_with("-") && arg != "-") {
            return "unknown option " + arg;
        } else {
            options.positional.push_back(arg);
        }
    }
    return {};
}

DeviceSession::DeviceSession(const std::filesystem::path& dataFolder)
    : dataFolder_(dataFolder), backups_(dataFolder / provisioning::kBackupFolderName) {}

std::unique_ptr<DeviceSession> DeviceSession::Open(const DeviceOptions& options, CommandIo& io,
                                                   const char* command) {
    // The constructor is private, hence new instead of make_unique.
    std::unique_ptr<DeviceSession> session(new DeviceSession(options.dataFolder));
    const std::filesystem::path virtualFolder = options.dataFolder / "virtual-remote";
    if (options.forceVirtual) {
        device::VirtualRemote::Opened opened =
            device::VirtualRemote::Open(virtualFolder, session->clock_);
        if (!opened.remote) {
            io.err << "kvcodes " << command << ": "
                   << workflow::DescribeVirtualRemoteProblem(*opened.problem) << '\n';
            return nullptr;
        }
        // The raw pointer is taken before the unique_ptr is moved into device; after the move
        // opened.remote would be null.
        session->choice_.virtualRemote = opened.remote.get();
        session->choice_.device = std::move(opened.remote);
        session->choice_.description = "virtual remote in " + virtualFolder.string();
    } else {
        // Given the program's folder and the virtual folder, as the usage text describes: the
        // library beside kvcodes, otherwise the virtual remote.
        session->choice_ = device::OpenRemoteDevice(
            {device::RunningProgramFolder(), virtualFolder, true}, session->clock_);
        if (!session->choice_.device) {
            io.err << "kvcodes " << command << ": "
                   << workflow::DescribeVirtualRemoteProblem(*session->choice_.problem) << '\n';
            return nullptr;
        }
    }
    return session;
}

provisioning::Journal* DeviceSession::Journal(std::string& error) {
    // While opening fails, journal_ stays null, so each later call tries again. Once the journal
    // is open, error is left untouched.
    if (!journal_) {
        provisioning::SqliteJournal::Opened opened =
            provisioning::SqliteJournal::Open(dataFolder_ / provisioning::kJournalFileName);
        error = opened.error;
        journal_ = std::move(opened.journal);
    }
    return journal_.get();
}

}  // namespace kv::tools
