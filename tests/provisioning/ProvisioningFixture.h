#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "device/FactoryTable.h"
#include "device/VirtualRemote.h"
#include "format/HexText.h"
#include "provisioning/BackupStore.h"
#include "provisioning/Journal.h"
#include "provisioning/TableWriter.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeWallClock.h"
#include "tests/support/KeyCodeTableTexts.h"
#include "tests/support/TemporaryFolder.h"
#include "workflow/KeyCodeTable.h"

namespace kv::test {

using testsupport::LearnedKeyRecord;

// The factory table with TV/POWER and TV/1 learned, as a technician leaves
// the first remote of a hotel.
inline std::string LearnedTable() {
    const std::string withPower =
        workflow::MergeKeyRecord(device::FactoryKeyCodeTable(),
                                 LearnedKeyRecord("00", "1A2B3C4D5E6F", "80C1828384858687"))
            .value();
    return workflow::MergeKeyRecord(withPower, LearnedKeyRecord("0A", "1A2B3C4D5E6F", "9091929394"))
        .value();
}

// A virtual remote, a journal and backups in a temporary folder, on fake
// clocks: a whole run takes no real time.
class ProvisioningFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        device::VirtualRemote::Opened opened =
            device::VirtualRemote::Open(folder_.Path() / "virtual-remote", clock_);
        ASSERT_TRUE(opened.remote) << (opened.problem ? opened.problem->detail : std::string());
        remote_ = std::move(opened.remote);
        provisioning::SqliteJournal::Opened journal =
            provisioning::SqliteJournal::Open(JournalFile(), 0);
        ASSERT_TRUE(journal.journal) << journal.error;
        journal_ = std::move(journal.journal);
    }

    std::filesystem::path JournalFile() const { return folder_.Path() / "journal.sqlite"; }

    provisioning::ProvisioningPorts Ports() {
        return {*remote_, *journal_, backups_, wallClock_, "kvcodes"};
    }

    // The learned table as read from a remote, ready to be cloned.
    provisioning::TableFile LearnedTableFile() {
        provisioning::TableFileResult made =
            provisioning::MakeTableFile({"KV R207A MASTER", "01", "02", "7315"}, LearnedTable(),
                                        "2026-12-11T08:00:00Z", "kvlearn");
        EXPECT_TRUE(made.file) << provisioning::DescribeTableFileFault(made.fault);
        return made.file.value_or(provisioning::TableFile{});
    }

    std::vector<provisioning::JournalEntry> JournalEntries() const {
        const provisioning::SqliteJournal::Listed listed = journal_->List();
        EXPECT_EQ(listed.error, "");
        return listed.entries;
    }

    TemporaryFolder folder_;
    FakeClock clock_;
    FakeWallClock wallClock_;
    std::unique_ptr<device::VirtualRemote> remote_;
    std::unique_ptr<provisioning::SqliteJournal> journal_;
    provisioning::BackupStore backups_{folder_.Path() / "backups"};
};

}  // namespace kv::test
