/*
 * Drives the kvcodes device and journal commands against a virtual remote whose data lives in the
 * test's own folder, then checks exit codes, messages and the files left behind. LearnedTableFile
 * writes a table file built from test::LearnedTable. Device appends the flags that keep each
 * device command on that virtual remote. Each test first makes the table file, then runs device
 * commands, then inspects the journal or data folder. The journal holds only what earlier device
 * commands recorded.
 */
#include <gtest/gtest.h>

#include "provisioning/TableFile.h"
#include "tests/provisioning/ProvisioningFixture.h"
#include "tests/tools/KvcodesRun.h"

namespace kv::tools::testing {
namespace {

// kvcodes on the virtual remote, with its data (virtual remote, backups,
// journal) in the test's own folder.
class DeviceCommandTest : public KvcodesTest {
  protected:
    // Builds a table file around test::LearnedTable with identity KV R207A MASTER and the fields
    // 01, 02 and 7315. It returns what Write returns for hotel.json, which the tests pass on the
    // command line as the file's path.
    std::string LearnedTableFile() const {
        const provisioning::TableFileResult made =
            provisioning::MakeTableFile({"KV R207A MASTER", "01", "02", "7315"},
                                        test::LearnedTable(), "2026-12-11T08:00:00Z", "kvlearn");
        EXPECT_TRUE(made.file);
        return Write("hotel.json", provisioning::TableFileText(*made.file));
    }
    RunResult Device(const std::string& arguments) const {
        // The suffix puts every device run on the virtual remote, with its data under data, the
        // same folder the journal runs are given.
        return Run("device " + arguments + " --virtual --data data");
    }
};

TEST_F(DeviceCommandTest, ClonesATableFileIntoVirtualRemotesAndJournalsEachWrite) {
    const std::string file = LearnedTableFile();
    const RunResult clone = Device("clone " + file + " --count 3");
    EXPECT_EQ(clone.exitCode, 0) << clone.err;
    for (const char* line : {"remote 1 done: KV R207A VIRTUAL 000001, written and verified",
                             "remote 2 done: KV R207A VIRTUAL 000002, written and verified",
                             "remote 3 done: KV R207A VIRTUAL 000003, written and verified",
                             "3 remotes done, 0 failed"}) {
        EXPECT_NE(clone.out.find(line), std::string::npos) << line << "\n" << clone.out;
    }
    const RunResult read = Device("read-table");
    ASSERT_EQ(read.exitCode, 0) << read.err;
    const provisioning::TableFileResult held = provisioning::ParseTableFile(read.out);
    ASSERT_TRUE(held.file);
    EXPECT_EQ(held.file->table, test::LearnedTable());
    // The three clones leave the last identity, 000003, on the virtual remote, so read-table gives
    // back the learned table under that identity.
    EXPECT_EQ(held.file->remote.identity, "KV R207A VIRTUAL 000003");

    const RunResult journal = Run("journal --csv --data data");
    EXPECT_EQ(journal.exitCode, 0) << journal.err;
    EXPECT_EQ(std::count(journal.out.begin(), journal.out.end(), '\n'), 4) << journal.out;
    // The row carries the file's 7315 and its 01 and 02 joined as 01.02, so the journal records
    // which file was cloned.
    EXPECT_NE(journal.out.find(",written,KV R207A VIRTUAL 000002,7315,01.02,"), std::string::npos)
        << journal.out;
    // A date after every write finds no rows and exits 1, while a word that is not a date is
    // refused with 2.
    EXPECT_EQ(Run("journal --data data --since 2999-01-01").exitCode, 1);
    EXPECT_EQ(Run("journal --data data --since yesterday").exitCode, 2);
}

TEST_F(DeviceCommandTest, RefusesADamagedFileBeforeTouchingTheRemote) {
    const std::string file = LearnedTableFile();
    std::string text = ReadFile(file);
    // Halving the text cuts the file in the middle, so it no longer parses.
    text.resize(text.size() / 2);
    Write("cut.json", text);
    const RunResult write = Device("write-table cut.json");
    EXPECT_EQ(write.exitCode, 2);
    EXPECT_NE(write.err.find("damaged"), std::string::npos) << write.err;
    EXPECT_NE(write.err.find("nothing written"), std::string::npos) << write.err;
    // No journal database means the refusal happened before any device step ran.
    EXPECT_FALSE(std::filesystem::exists(PathOf("data/journal.sqlite")));
}

TEST_F(DeviceCommandTest, FailedWriteExitsWithOneAndNamesTheBackup) {
    const std::string file = LearnedTableFile();
    std::filesystem::create_directories(PathOf("data/virtual-remote"));
    // This switch file in the virtual remote's folder makes the table write fail. The folder is
    // created first so the file has somewhere to go.
    Write("data/virtual-remote/switches", "table-write-fails 1\n");
    const RunResult write = Device("write-table " + file);
    EXPECT_EQ(write.exitCode, 1);
    EXPECT_NE(write.err.find(
                  "remote failed: KV R207A VIRTUAL 000001: the remote refused the write; backup "),
              std::string::npos)
        << write.err;
    // The backup name is the identity with spaces turned to underscores, followed by a dash.
    EXPECT_NE(write.err.find("data/backups/KV_R207A_VIRTUAL_000001-"), std::string::npos)
        << write.err;
    const RunResult journal = Run("journal --data data");
    EXPECT_NE(journal.out.find("write failed"), std::string::npos) << journal.out;
}

}  // namespace
}  // namespace kv::tools::testing
