#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "device/RemoteDevice.h"
#include "provisioning/BackupStore.h"
#include "provisioning/Journal.h"
#include "provisioning/TableFile.h"
#include "provisioning/WallClock.h"

namespace kv::provisioning {

// What writing a table into a remote needs.
struct ProvisioningPorts {
    device::RemoteDevice& device;
    Journal& journal;
    BackupStore& backups;
    WallClock& wallClock;
    std::string program;  // which program writes, for the journal and the files
};

// The remote's basic information, and the refusal identification would give.
struct RemoteInfo {
    bool read = false;  // false: unplugged, or the read failed
    RemoteSummary remote;
    std::string refusal;  // the operator's message when the remote is not served
};
RemoteInfo ReadRemoteInfo(device::RemoteDevice& device);

// The connected remote's table as a table file. Refused (fault set) for a
// remote that identification would refuse; `problem` says why when the
// remote cannot be read at all.
struct RemoteTableRead {
    TableFileResult table;
    RemoteInfo info;
    std::string problem;  // set when nothing could be read
};
RemoteTableRead ReadRemoteTable(device::RemoteDevice& device, WallClock& wallClock,
                                const std::string& program);

enum class WriteOutcome {
    Written,        // written, read back and found equal
    AlreadyHeld,    // the remote held this table already; nothing written
    NoRemote,       // unplugged, or its basic information cannot be read
    Refused,        // a type or version identification refuses
    Declined,       // holds learned keys and overwriting them was not allowed
    ReadFailed,     // its present table could not be read: no backup, no write
    BackupFailed,   // the backup could not be saved: no write
    JournalFailed,  // the journal entry could not be made: no write
    WriteFailed,    // the remote refused the write
    VerifyFailed,   // what was read back differs (or could not be read)
};

struct WriteReport {
    WriteOutcome outcome = WriteOutcome::NoRemote;
    RemoteInfo info;
    std::filesystem::path backup;  // the table the remote held before
    std::string checksumBefore;
    std::string checksumAfter;
    std::string detail;          // why, for the failures
    std::string journalProblem;  // a journal entry that could not be made or completed
};

bool Succeeded(WriteOutcome outcome);

// Whether to write over a remote that holds learned keys (state 2). Empty:
// always.
using OverwriteLearnedKeys = std::function<bool(const RemoteSummary& remote)>;

// Writes `source` into the connected remote: checks the remote as
// identification does, reads its table, backs it up, enters the write in the
// journal, writes, reads back and compares, and completes the journal entry.
// Nothing is written unless the backup and the journal entry were made.
WriteReport WriteTableIntoRemote(ProvisioningPorts& ports, const TableFile& source,
                                 const OverwriteLearnedKeys& overwriteLearnedKeys = {});

}  // namespace kv::provisioning
