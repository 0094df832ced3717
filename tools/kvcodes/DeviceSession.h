#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "device/Clock.h"
#include "device/RemoteDeviceFactory.h"
#include "provisioning/BackupStore.h"
#include "provisioning/Journal.h"
#include "provisioning/WallClock.h"
#include "tools/kvcodes/Command.h"

namespace kv::tools {

// The options the device and journal commands share.
struct DeviceOptions {
    bool forceVirtual = false;          // --virtual
    bool overwriteLearned = false;      // --overwrite-learned
    std::filesystem::path dataFolder;   // --data DIR: backups, journal, virtual remote
    std::optional<std::string> output;  // -o FILE
    std::optional<int> count;           // --count N
    std::optional<std::string> since;   // --since DATE
    bool csv = false;                   // --csv
    std::vector<std::string> positional;
};

// Parses `args`; the error text is empty on success.
std::string ParseDeviceOptions(const std::vector<std::string>& args, DeviceOptions& options);

// The remote the commands talk to, and the places its writes are kept.
class DeviceSession {
  public:
    // Nothing (with the reason written to stderr) when no remote can be opened.
    static std::unique_ptr<DeviceSession> Open(const DeviceOptions& options, CommandIo& io,
                                               const char* command);

    device::RemoteDevice& Device() { return *choice_.device; }
    device::VirtualRemote* Virtual() { return choice_.virtualRemote; }
    const std::string& Description() const { return choice_.description; }
    device::Clock& Clock() { return clock_; }
    provisioning::WallClock& WallClock() { return wallClock_; }
    provisioning::BackupStore& Backups() { return backups_; }
    // Opens the journal on first use; null (with the reason) when it cannot be.
    provisioning::Journal* Journal(std::string& error);

  private:
    explicit DeviceSession(const std::filesystem::path& dataFolder);

    device::SystemClock clock_;
    provisioning::SystemWallClock wallClock_;
    std::filesystem::path dataFolder_;
    provisioning::BackupStore backups_;
    device::RemoteDeviceChoice choice_;
    std::unique_ptr<provisioning::SqliteJournal> journal_;
};

}  // namespace kv::tools
