/*
 * Tests writing a source key code table into virtual remotes. In the clone test, a CloneSession is
 * polled repeatedly; it writes each newly plugged remote once and reports both the remote and its
 * removal. In the other tests, WriteTableIntoRemote handles a single remote. FaultyCable forwards
 * to the virtual remote but can unplug it mid-write or store other text, and JournalLock holds the
 * journal database in an exclusive transaction. After each fault the tests check the outcome
 * reported, the remote's flash, the per-remote backups and the journal entries together.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <optional>

#include "provisioning/CloneSession.h"
#include "tests/provisioning/ProvisioningFixture.h"
#include "tests/support/CaseName.h"
#include "tests/support/ForwardingRemote.h"

namespace kv::provisioning {
namespace {

using device::RemoteOperation;

// The virtual remote, with faults it cannot make by itself: the cable pulled
// while a write is under way, a remote that stores something else.
class FaultyCable final : public test::ForwardingRemote {
  public:
    // The remote is kept as well as forwarded to, because unplugging is done on the remote itself,
    // not through the forwarding interface.
    explicit FaultyCable(device::VirtualRemote& remote)
        : ForwardingRemote(remote), remote_(remote) {}

    // One-shot: the write that sees it clears it, so later writes reach a plugged remote again.
    bool unplugDuringNextWrite = false;
    // An empty string means the text sent is forwarded unchanged.
    std::string storeInstead;  // when set, the remote stores this rather than the text sent

    // The unplug happens before forwarding, so the write itself meets an unplugged remote. When
    // storeInstead is set, the remote keeps that text, and the caller's read-back differs from
    // what it sent.
    bool WCodeDataKVHOTEL(const char* text) override {
        if (unplugDuringNextWrite) {
            unplugDuringNextWrite = false;
            remote_.Unplug();
        }
        return ForwardingRemote::WCodeDataKVHOTEL(storeInstead.empty() ? text
                                                                       : storeInstead.c_str());
    }

  private:
    device::VirtualRemote& remote_;
};

class CloneRunTest : public test::ProvisioningFixture {
  protected:
    // The plugged remote's identity in the printable form that backup folders and journal entries
    // are keyed by.
    std::string Identity() const { return PrintableIdentity(remote_->Identity().identity); }
};

// Fifty remotes are cloned from one table. Two of them fail: 17 is unplugged by the cable during
// its write, and 34 has its table write set to fail. Both must still be backed up once and
// journalled, and both must keep their factory table.
TEST_F(CloneRunTest, ClonesOneLearnedTableIntoFiftyRemotesInARow) {
    constexpr int kRemotes = 50;
    constexpr int kUnpluggedDuringWrite = 17;
    constexpr int kWriteFault = 34;
    const TableFile source = LearnedTableFile();
    const std::string factory = device::FactoryKeyCodeTable();
    FaultyCable cable(*remote_);
    ProvisioningPorts ports{cable, *journal_, backups_, wallClock_, "kvcodes"};
    CloneSession session(ports, source);

    // Unplugged before the first poll, so the session starts with no remote and its poll must
    // report nothing.
    remote_->Unplug();
    EXPECT_FALSE(session.Poll()) << "no remote plugged in yet";

    std::vector<std::string> identities;
    for (int n = 1; n <= kRemotes; ++n) {
        SCOPED_TRACE("remote " + std::to_string(n));
        remote_->PlugInAnother();
        identities.push_back(Identity());
        // Reset on every remote, so the write fault applies to remote 34 alone.
        remote_->SetFailing(RemoteOperation::TableWrite, n == kWriteFault);
        cable.unplugDuringNextWrite = n == kUnpluggedDuringWrite;
        const bool faulty = n == kUnpluggedDuringWrite || n == kWriteFault;

        const std::optional<CloneEvent> handled = session.Poll();
        ASSERT_TRUE(handled);
        EXPECT_EQ(handled->kind, CloneEvent::Kind::RemoteHandled);
        EXPECT_EQ(handled->number, n);
        EXPECT_EQ(handled->report.outcome,
                  faulty ? WriteOutcome::WriteFailed : WriteOutcome::Written);
        EXPECT_EQ(handled->report.info.remote.identity, identities.back());
        // A failed write must leave the factory table in flash, not a partial or source table.
        EXPECT_EQ(remote_->FlashText(), faulty ? factory : source.table);

        // Each remote's factory table is backed up once, in its own folder.
        const std::vector<std::filesystem::path> backups = backups_.List(identities.back());
        ASSERT_EQ(backups.size(), 1U);
        EXPECT_EQ(handled->report.backup, backups[0]);
        const TableFileResult backup = LoadTableFile(backups[0]);
        ASSERT_TRUE(backup.file) << DescribeTableFileFault(backup.fault);
        EXPECT_EQ(backup.file->table, factory);
        EXPECT_EQ(backup.file->remote.identity, identities.back());

        // Remote 17 was already unplugged by the cable, so the poll right after its report must be
        // its removal.
        if (n != kUnpluggedDuringWrite) {
            EXPECT_FALSE(session.Poll()) << "a remote is written once while it stays plugged in";
            remote_->Unplug();
        }
        const std::optional<CloneEvent> removed = session.Poll();
        ASSERT_TRUE(removed);
        EXPECT_EQ(removed->kind, CloneEvent::Kind::RemoteRemoved);
        EXPECT_FALSE(session.Poll()) << "waiting for the next remote";
    }
    EXPECT_EQ(session.RemotesSeen(), kRemotes);
    // With 2 faulty remotes, 48 are done, and done plus failed equals the 50 seen.
    EXPECT_EQ(session.RemotesDone(), kRemotes - 2);
    EXPECT_EQ(session.RemotesFailed(), 2);

    // There is one entry per remote, in plug order, each later than the one before. checksumAfter
    // is empty only for the failed writes.
    const std::vector<JournalEntry> journal = JournalEntries();
    ASSERT_EQ(journal.size(), static_cast<std::size_t>(kRemotes));
    for (int n = 1; n <= kRemotes; ++n) {
        SCOPED_TRACE("journal entry " + std::to_string(n));
        const JournalEntry& entry = journal[static_cast<std::size_t>(n - 1)];
        const bool faulty = n == kUnpluggedDuringWrite || n == kWriteFault;
        EXPECT_EQ(entry.identity, identities[static_cast<std::size_t>(n - 1)]);
        EXPECT_EQ(entry.typeCode, "7315");
        EXPECT_EQ(entry.majorVersion, "01");
        EXPECT_EQ(entry.minorVersion, "02");
        EXPECT_EQ(entry.program, "kvcodes");
        EXPECT_EQ(entry.checksumBefore, TableChecksum(factory));
        EXPECT_EQ(entry.result, faulty ? kJournalWriteFailed : kJournalWritten);
        EXPECT_EQ(entry.checksumAfter, faulty ? "" : TableChecksum(source.table));
        if (n > 1) {
            EXPECT_LT(journal[static_cast<std::size_t>(n - 2)].time, entry.time);
        }
    }
}

// One remote meeting one fault or refusal: what it is told, what reaches its
// flash, the backups and the journal.
struct RemoteCase {
    const char* name;
    std::function<void(device::VirtualRemote&, FaultyCable&)> arrange;
    // The lock is taken after arrange and held only while WriteTableIntoRemote runs.
    bool journalLocked;  // another program holds the journal's database locked
    // Handed to WriteTableIntoRemote. The learned-key cases pass Declines or Agrees; the rest
    // leave it empty.
    OverwriteLearnedKeys overwriteLearnedKeys;
    WriteOutcome outcome;
    const char* journalResult;  // nullptr: no entry
    bool written;               // the remote holds the source table afterwards
    // Backups expected under the remote's identity after the write.
    std::size_t backups;
};

// Another connection to the journal's database inside a write transaction,
// as another program writing to it would be.
class JournalLock {
  public:
    // A second connection that opens an exclusive transaction holds the database locked against
    // the journal's own writes. Failures are EXPECTs, so a broken lock shows up without ending the
    // test inside a constructor.
    explicit JournalLock(const std::filesystem::path& journal) {
        EXPECT_EQ(::sqlite3_open(journal.c_str(), &db_), SQLITE_OK);
        EXPECT_EQ(::sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    // Closing the connection with its transaction still open rolls the transaction back and
    // releases the lock.
    ~JournalLock() { ::sqlite3_close(db_); }
    // Not copyable, so each opened connection is closed exactly once.
    JournalLock(const JournalLock&) = delete;
    JournalLock& operator=(const JournalLock&) = delete;

  private:
    sqlite3* db_ = nullptr;
};

class OneRemoteTest : public CloneRunTest, public ::testing::WithParamInterface<RemoteCase> {};

// before is taken after arrange, so it is the flash as the case left it. The lock exists only
// around the write and is released before JournalEntries reads the database. An unwritten remote
// must keep that flash, except on a verify fault, where the cable stored other text.
TEST_P(OneRemoteTest, IsWrittenOnlyWhenEverythingBeforeTheWriteSucceeded) {
    const RemoteCase& test = GetParam();
    FaultyCable cable(*remote_);
    ProvisioningPorts ports{cable, *journal_, backups_, wallClock_, "kvlearn"};
    const TableFile source = LearnedTableFile();
    test.arrange(*remote_, cable);
    const std::string before = remote_->FlashText();
    std::optional<JournalLock> lock;
    if (test.journalLocked) {
        lock.emplace(JournalFile());
    }

    const WriteReport report = WriteTableIntoRemote(ports, source, test.overwriteLearnedKeys);
    lock.reset();

    EXPECT_EQ(report.outcome, test.outcome) << report.detail;
    EXPECT_EQ(remote_->FlashText() == source.table, test.written);
    if (!test.written && report.outcome != WriteOutcome::VerifyFailed) {
        EXPECT_EQ(remote_->FlashText(), before);
    }
    EXPECT_EQ(backups_.List(Identity()).size(), test.backups);
    const std::vector<JournalEntry> journal = JournalEntries();
    if (test.journalResult == nullptr) {
        EXPECT_TRUE(journal.empty());
    } else {
        ASSERT_EQ(journal.size(), 1U);
        EXPECT_EQ(journal[0].result, test.journalResult);
        EXPECT_EQ(journal[0].program, "kvlearn");
    }
    // Whenever a backup was made, the detail must give its path, so an operator can restore it.
    if (!report.backup.empty()) {
        EXPECT_NE(report.detail.find(report.backup.string()), std::string::npos)
            << "a failure names the backup that undoes it";
    }
}

// Leaves the fixture's remote as it is.
void Nothing(device::VirtualRemote&, FaultyCable&) {}

// Writes directly to the remote, bypassing the cable: a factory table merged with one learned key
// record. The later write then meets learned keys and must consult overwriteLearnedKeys.
void LearnedRemote(device::VirtualRemote& remote, FaultyCable&) {
    const std::string learned =
        workflow::MergeKeyRecord(device::FactoryKeyCodeTable(),
                                 test::LearnedKeyRecord("04", "AABBCCDD", "0102030405"))
            .value();
    ASSERT_TRUE(remote.WCodeDataKVHOTEL(learned.c_str()));
}

void Unplugged(device::VirtualRemote& remote, FaultyCable&) {
    remote.Unplug();
}
// Same leading version fields as the journalled remotes but a different last field; the case
// expects a refusal with no backup.
void OldFirmware(device::VirtualRemote& remote, FaultyCable&) {
    remote.PlugInAs({"KV R207A OLD", "01", "02", "8888"});
}
// Differs from the journalled remotes only in the third field, 03 instead of 02; this too must be
// refused.
void NewerMinorVersion(device::VirtualRemote& remote, FaultyCable&) {
    remote.PlugInAs({"KV R207A NEWER", "01", "03", "7315"});
}
void TableReadFails(device::VirtualRemote& remote, FaultyCable&) {
    remote.SetFailing(RemoteOperation::TableRead, true);
}
void TableWriteFails(device::VirtualRemote& remote, FaultyCable&) {
    remote.SetFailing(RemoteOperation::TableWrite, true);
}
// The cable stores the factory table whatever is sent, so reading back after the write cannot
// match the source.
void StoresSomethingElse(device::VirtualRemote&, FaultyCable& cable) {
    cable.storeInstead = device::FactoryKeyCodeTable();
}
// Fixed operator answers for the learned-key cases.
bool Declines(const RemoteSummary&) {
    return false;
}
bool Agrees(const RemoteSummary&) {
    return true;
}

// Across the cases, a backup exists only once the table was read and the write was allowed.
// Refusals, read failures and a declined overwrite make none. A locked journal stops the write
// after the backup and leaves no entry.
INSTANTIATE_TEST_SUITE_P(
    Faults, OneRemoteTest,
    ::testing::Values(RemoteCase{"FactoryRemoteIsWritten",
                                 Nothing,
                                 false,
                                 {},
                                 WriteOutcome::Written,
                                 kJournalWritten,
                                 true,
                                 1},
                      RemoteCase{"UnpluggedRemoteIsNoRemote",
                                 Unplugged,
                                 false,
                                 {},
                                 WriteOutcome::NoRemote,
                                 nullptr,
                                 false,
                                 0},
                      RemoteCase{"OldFirmwareIsRefused",
                                 OldFirmware,
                                 false,
                                 {},
                                 WriteOutcome::Refused,
                                 kJournalRefused,
                                 false,
                                 0},
                      RemoteCase{"NewerMinorVersionIsRefused",
                                 NewerMinorVersion,
                                 false,
                                 {},
                                 WriteOutcome::Refused,
                                 kJournalRefused,
                                 false,
                                 0},
                      RemoteCase{"UnreadableTableIsNeitherBackedUpNorWritten",
                                 TableReadFails,
                                 false,
                                 {},
                                 WriteOutcome::ReadFailed,
                                 kJournalReadFailed,
                                 false,
                                 0},
                      RemoteCase{"LockedJournalStopsTheWrite",
                                 Nothing,
                                 true,
                                 {},
                                 WriteOutcome::JournalFailed,
                                 nullptr,
                                 false,
                                 1},
                      RemoteCase{"WriteFaultIsJournalled",
                                 TableWriteFails,
                                 false,
                                 {},
                                 WriteOutcome::WriteFailed,
                                 kJournalWriteFailed,
                                 false,
                                 1},
                      RemoteCase{"DifferentReadBackIsAVerifyFault",
                                 StoresSomethingElse,
                                 false,
                                 {},
                                 WriteOutcome::VerifyFailed,
                                 kJournalVerifyFailed,
                                 false,
                                 1},
                      RemoteCase{"LearnedKeysAreKeptWhenTheOperatorDeclines", LearnedRemote, false,
                                 Declines, WriteOutcome::Declined, kJournalDeclined, false, 0},
                      RemoteCase{"LearnedKeysAreOverwrittenWhenTheOperatorAgrees", LearnedRemote,
                                 false, Agrees, WriteOutcome::Written, kJournalWritten, true, 1}),
    test::CaseName());

// A second write of the same table is not made: no new backup, but still a journal entry, whose
// checksumBefore already matches the source.
TEST_F(CloneRunTest, RemoteHoldingTheTableAlreadyIsNotWrittenAgain) {
    ProvisioningPorts ports = Ports();
    const TableFile source = LearnedTableFile();
    ASSERT_EQ(WriteTableIntoRemote(ports, source).outcome, WriteOutcome::Written);
    const WriteReport again = WriteTableIntoRemote(ports, source);
    EXPECT_EQ(again.outcome, WriteOutcome::AlreadyHeld);
    EXPECT_EQ(backups_.List(Identity()).size(), 1U);
    const std::vector<JournalEntry> journal = JournalEntries();
    ASSERT_EQ(journal.size(), 2U);
    EXPECT_EQ(journal[1].result, kJournalAlreadyHeld);
    EXPECT_EQ(journal[1].checksumBefore, TableChecksum(source.table));
}

// Writes alternate between two tables, so each write changes the flash and counts as Written, not
// AlreadyHeld. After 25 writes, the backup list must equal the last 20 made, in the order they
// were made.
TEST_F(CloneRunTest, KeepsTheNewestTwentyBackupsOfARemote) {
    ProvisioningPorts ports = Ports();
    TableFile source = LearnedTableFile();
    const std::string other =
        workflow::MergeKeyRecord(source.table,
                                 test::LearnedKeyRecord("04", "AABBCCDD", "0102030405"))
            .value();
    // Same remote and save time as the source, but the table holds one extra learned key.
    TableFile second = *MakeTableFile(source.remote, other, source.savedAt, "kvcodes").file;
    std::vector<std::filesystem::path> made;
    for (int i = 0; i < 25; ++i) {
        const WriteReport report = WriteTableIntoRemote(ports, i % 2 == 0 ? source : second);
        ASSERT_EQ(report.outcome, WriteOutcome::Written);
        made.push_back(report.backup);
    }
    const std::vector<std::filesystem::path> kept = backups_.List(Identity());
    EXPECT_EQ(kept, std::vector<std::filesystem::path>(made.end() - 20, made.end()));
}

}  // namespace
}  // namespace kv::provisioning
