/*
 * Reads a remote's table into a table file, and writes a table file into a remote, recording each
 * write attempt in the journal. WriteTableIntoRemote goes through fixed steps: read the basic
 * information, refuse other remotes, read the present table, stop if it already matches, ask
 * before overwriting learned keys, back up the present table, enter the write as started, write,
 * read back and compare, then finish the entry. Most stops before the write are journalled whole
 * through Recorded. The write itself is bracketed by Add and Finish, so its entry exists before
 * the remote changes.
 */
#include "provisioning/TableWriter.h"

#include <algorithm>
#include <cctype>

#include "workflow/RemoteRefusal.h"

namespace kv::provisioning {
namespace {

std::string ImageOf(const std::string& tableRead) {
    // Cuts the read buffer at its first zero byte, dropping filler, so checksums and comparisons
    // see only the table itself.
    return tableRead.substr(0, tableRead.find('\0'));
}

// The remote may answer its table in either letter case; the bytes are what
// count.
bool SameTable(std::string_view a, std::string_view b) {
    // Tables of different lengths differ even when one is a prefix of the other.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

JournalEntry EntryFor(const ProvisioningPorts& ports, const WriteReport& report,
                      const char* result) {
    const RemoteSummary& remote = report.info.remote;
    // The id is left at 0; the database assigns the real one when the entry is added.
    return {0,
            UtcStamp(ports.wallClock.Now()),
            remote.identity,
            remote.typeCode,
            remote.majorVersion,
            remote.minorVersion,
            report.checksumBefore,
            report.checksumAfter,
            result,
            ports.program,
            report.detail};
}

// A remote that was looked at but not written to is entered whole, after the
// fact: nothing was changed that the entry must come before.
WriteReport Recorded(ProvisioningPorts& ports, WriteReport report, WriteOutcome outcome,
                     const char* result, std::string detail) {
    report.outcome = outcome;
    report.detail = std::move(detail);
    // A journal failure here leaves the outcome as it is and shows only in journalProblem.
    const Journal::Added added = ports.journal.Add(EntryFor(ports, report, result));
    if (!added.id) {
        report.journalProblem = added.error;
    }
    return report;
}

}  // namespace

bool Succeeded(WriteOutcome outcome) {
    return outcome == WriteOutcome::Written || outcome == WriteOutcome::AlreadyHeld;
}

RemoteInfo ReadRemoteInfo(device::RemoteDevice& device) {
    // Without a link, or with empty basic information, the default RemoteInfo comes back, with its
    // read flag false.
    if (!device.link_state()) {
        return {};
    }
    const std::string basicInfo = device::ReadBasicInfo(device);
    if (basicInfo.empty()) {
        return {};
    }
    // The refusal is judged from the raw basic information, not from the escaped summary.
    return {true, SummariseBasicInfo(basicInfo), workflow::RemoteRefusal(basicInfo)};
}

RemoteTableRead ReadRemoteTable(device::RemoteDevice& device, WallClock& wallClock,
                                const std::string& program) {
    RemoteTableRead read;
    read.info = ReadRemoteInfo(device);
    // A missing remote or an unreadable table is reported through problem, leaving the table
    // result empty with fault None. A remote of another kind is reported through the table's fault
    // instead, and its table is never read.
    if (!read.info.read) {
        read.problem = "no remote is connected, or its basic information cannot be read";
        return read;
    }
    if (!read.info.refusal.empty()) {
        read.table.fault = TableFileFault::OtherRemoteType;
        read.table.detail = read.info.refusal;
        return read;
    }
    const std::string table = device::ReadKeyCodeTable(device);
    if (table.empty()) {
        read.problem = "the remote's key-code table cannot be read";
        return read;
    }
    read.table = MakeTableFile(read.info.remote, table, UtcStamp(wallClock.Now()), program);
    return read;
}

WriteReport WriteTableIntoRemote(ProvisioningPorts& ports, const TableFile& source,
                                 const OverwriteLearnedKeys& overwriteLearnedKeys) {
    WriteReport report;
    report.info = ReadRemoteInfo(ports.device);
    // Nothing is journalled here: without basic information there is no remote to name in an
    // entry.
    if (!report.info.read) {
        report.detail = "no remote is connected, or its basic information cannot be read";
        return report;
    }
    if (!report.info.refusal.empty()) {
        // The refusal is copied out first because report is moved into the same call, and the
        // argument order must not matter.
        std::string refusal = report.info.refusal;
        return Recorded(ports, std::move(report), WriteOutcome::Refused, kJournalRefused,
                        std::move(refusal));
    }
    const std::string present = device::ReadKeyCodeTable(ports.device);
    if (present.empty()) {
        return Recorded(ports, std::move(report), WriteOutcome::ReadFailed, kJournalReadFailed,
                        "the remote's key-code table cannot be read");
    }
    // Checksums are taken of the image, as in table files, so this checksum and the backup file's
    // checksum agree.
    report.checksumBefore = TableChecksum(ImageOf(present));
    // The table already matches: nothing is backed up or written, and the after checksum equals
    // the before one.
    if (SameTable(ImageOf(present), source.table)) {
        report.checksumAfter = report.checksumBefore;
        return Recorded(ports, std::move(report), WriteOutcome::AlreadyHeld, kJournalAlreadyHeld,
                        {});
    }
    // The table the remote held is kept as it was, even when it would not
    // pass as a table file of ours: the backup is what undoes the write.
    TableFile before{report.info.remote,
                     UtcStamp(ports.wallClock.Now()),
                     ports.program,
                     ImageOf(present),
                     {},
                     {}};
    const TableFileResult parsed =
        MakeTableFile(report.info.remote, present, before.savedAt, ports.program);
    // When the present table parses, the backup also gets its key states. Otherwise it keeps only
    // the raw image with no key states, so HoldsLearnedKeys is false and no confirmation is asked.
    if (parsed.file) {
        before = *parsed.file;
    }
    // An empty callback asks for no confirmation, and the write goes ahead. A callback returning
    // false declines the write.
    if (HoldsLearnedKeys(before.keyStates) && overwriteLearnedKeys &&
        !overwriteLearnedKeys(report.info.remote)) {
        return Recorded(ports, std::move(report), WriteOutcome::Declined, kJournalDeclined,
                        "the remote holds learned keys");
    }
    const BackupStore::Saved backup =
        ports.backups.Save(before, CompactUtcStamp(ports.wallClock.Now()));
    // An empty path marks a failed backup. Without a backup, the write is not made.
    if (backup.file.empty()) {
        return Recorded(ports, std::move(report), WriteOutcome::BackupFailed, kJournalBackupFailed,
                        backup.error);
    }
    report.backup = backup.file;
    // The backup's path becomes the started entry's detail, so the journal points to it even if
    // Finish never completes.
    report.detail = "backup " + backup.file.string();

    // The entry comes before the write: a write the journal cannot show is
    // never made.
    const Journal::Added entry = ports.journal.Add(EntryFor(ports, report, kJournalStarted));
    // The backup stays on disk, but no journal entry exists for this attempt.
    if (!entry.id) {
        report.outcome = WriteOutcome::JournalFailed;
        report.journalProblem = entry.error;
        report.detail = "the journal entry cannot be made, so nothing was written (backup " +
                        backup.file.string() + "): " + entry.error;
        return report;
    }
    const char* result = kJournalWritten;
    if (!ports.device.WCodeDataKVHOTEL(source.table.c_str())) {
        report.outcome = WriteOutcome::WriteFailed;
        result = kJournalWriteFailed;
        report.detail = "the remote refused the write; backup " + backup.file.string();
    } else if (const std::string readBack = device::ReadKeyCodeTable(ports.device);
               readBack.empty()) {
        report.outcome = WriteOutcome::VerifyFailed;
        result = kJournalVerifyFailed;
        report.detail =
            "the table cannot be read back after the write; backup " + backup.file.string();
    } else {
        // checksumAfter is set whenever a table was read back, even one that differs, so the
        // journal shows what the remote now holds.
        report.checksumAfter = TableChecksum(ImageOf(readBack));
        if (SameTable(ImageOf(readBack), source.table)) {
            report.outcome = WriteOutcome::Written;
        } else {
            report.outcome = WriteOutcome::VerifyFailed;
            result = kJournalVerifyFailed;
            report.detail =
                "the table read back differs from the one written; backup " + backup.file.string();
        }
    }
    // An error from Finish goes only into journalProblem. The outcome still reflects the remote,
    // and the started entry remains to show the attempt.
    report.journalProblem =
        ports.journal.Finish(*entry.id, result, report.checksumAfter, report.detail);
    return report;
}

}  // namespace kv::provisioning
