/*
 * Tests for the virtual remote, which keeps its key-code table in flash.hex, its identity in an
 * identity file and its cable and failure switches in a switches file, all inside the folder it is
 * opened on. Each test gets a fresh temporary folder, writes any file it wants before calling
 * Open, and then drives the remote through its calls or reads the files back. The suites cover
 * surviving restarts, setting damaged files aside, refusing a second user of the folder even from
 * another process, capture mode handing out one press at a time, per-operation failure switches,
 * transfer pauses on the fake clock, and calls from several threads at once.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "device/FactoryTable.h"
#include "device/RemoteDevice.h"
#include "device/VirtualRemote.h"
#include "format/BasicInfo.h"
#include "format/CaptureText.h"
#include "format/KeyRecord.h"
#include "tests/support/CaseName.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TemporaryFolder.h"
#include "workflow/KeyCodeTable.h"
#include "workflow/KeyStateEntries.h"

namespace kv::device {
namespace {

namespace fs = std::filesystem;

// Reduces a problem to its fault kind, so cases compare against a VirtualRemoteFault enumerator
// without its detail text; an empty optional stays empty, which is how an accepted call is told
// apart from a refused one.
std::optional<VirtualRemoteFault> FaultOf(const std::optional<VirtualRemoteProblem>& problem) {
    return problem ? std::optional(problem->fault) : std::nullopt;
}

// Binary mode keeps zero bytes and line endings as they are. A file that cannot be opened reads as
// an empty string, because the stream gives end-of-file at once.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream truncates or creates the file and is closed at the end of the statement, so
// a remote opened on the next line already sees the whole text.
void WriteFile(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// The bytes of a read, up to the first zero: what the remote actually sent.
std::string UpToFirstZero(const std::string& text) {
    // When there is no zero, find returns npos and substr(0, npos) keeps the whole string;
    // "AB\0\0" gives "AB".
    return text.substr(0, text.find('\0'));
}

// A table with one learned key 00, built as the program's merge lays it out:
// pair count 0, one entry, a 4-byte first block at 10 and a 2-byte second at 14.
const std::string kLearnedTable =
    "0001"
    "00CF0A00040E0002"
    "11223344"
    "5566";

// Fixture for most suites. The folder starts empty, so the first Open finds no flash, identity or
// switches file, and the fake clock lets transfer pauses be checked instead of waited for.
class VirtualRemoteTest : public testing::Test {
  protected:
    // Expects the open to succeed, so a test that wants a refusal calls VirtualRemote::Open
    // itself. The ideal receiver makes each capture equal to SynthesiseCapture with
    // kIdealReceiver, which many tests compare against. The result is null when opening failed,
    // which is why tests assert on it before dereferencing.
    std::unique_ptr<VirtualRemote> Open() {
        VirtualRemote::Opened opened = VirtualRemote::Open(folder_.Path(), clock_);
        EXPECT_EQ(opened.problem, std::nullopt);
        if (opened.remote) {
            opened.remote->SetReceiver(kIdealReceiver);
        }
        return std::move(opened.remote);
    }
    // The on-disk table; tests read it directly to check what was saved, apart from FlashText,
    // which reports the copy held by the open remote.
    fs::path FlashFile() const { return folder_.Path() / "flash.hex"; }

    test::TemporaryFolder folder_{"virtual-remote"};
    test::FakeClock clock_;
};

TEST_F(VirtualRemoteTest, FirstUseHoldsTheFactoryTableWithPresetsAndOnePair) {
    const auto remote = Open();
    ASSERT_TRUE(remote);
    const std::string table = ReadKeyCodeTable(*remote);
    // A table read always returns the full flash size, with the stored text at its start.
    ASSERT_EQ(table.size(), kKeyCodeTableSize);
    EXPECT_EQ(UpToFirstZero(table), FactoryKeyCodeTable());
    // Searching for a non-zero byte from the end of the factory text and finding none shows the
    // rest of the flash is zero-filled.
    EXPECT_EQ(table.find_first_not_of('\0', FactoryKeyCodeTable().size()), std::string::npos);
    EXPECT_EQ(table.substr(0, 6), "010417");  // one pair: IPTV/VOL+ shares TV/ VOL+'s code
    EXPECT_TRUE(IsStorableKeyCodeTable(FactoryKeyCodeTable()));
    // The pair's second key is hidden; the other presets show as preset keys.
    EXPECT_EQ(workflow::KeyStatesFromTable(table),
              (std::vector<std::string>{"00|1", "02|1", "04|1", "0A|1", "0B|1"}));
    // The factory table is written to disk on first use, not just held in memory.
    EXPECT_EQ(ReadFile(FlashFile()), FactoryKeyCodeTable());
}

TEST_F(VirtualRemoteTest, WrittenTableSurvivesARestart) {
    {
        const auto remote = Open();
        ASSERT_TRUE(remote);
        // The write takes a zero-terminated string; c_str supplies the terminator.
        ASSERT_TRUE(remote->WCodeDataKVHOTEL(kLearnedTable.c_str()));
        EXPECT_EQ(remote->FlashText(), kLearnedTable);
    }
    const auto restarted = Open();
    ASSERT_TRUE(restarted);
    EXPECT_EQ(UpToFirstZero(ReadKeyCodeTable(*restarted)), kLearnedTable);
    // One entry shown as "00|2" where the factory presets showed "|1": the learned key replaces
    // the whole factory table.
    EXPECT_EQ(workflow::KeyStatesFromTable(ReadKeyCodeTable(*restarted)),
              std::vector<std::string>{"00|2"});
}

TEST_F(VirtualRemoteTest, SaveKilledHalfWayLeavesTheOldTable) {
    {
        const auto remote = Open();
        // The first save succeeds and puts kLearnedTable on disk; the half-written temporary file
        // is then added by hand.
        ASSERT_TRUE(remote->WCodeDataKVHOTEL(kLearnedTable.c_str()));
    }
    // What a crash during the next save leaves: a half-written temporary file.
    WriteFile(folder_.Path() / "flash.hex.tmp", FactoryKeyCodeTable().substr(0, 37));
    const auto restarted = Open();
    ASSERT_TRUE(restarted);
    EXPECT_EQ(restarted->FlashText(), kLearnedTable);
    // Opening removes the leftover temporary file and keeps flash.hex, so a save only changes the
    // table once it is complete.
    EXPECT_FALSE(fs::exists(folder_.Path() / "flash.hex.tmp"));
}

TEST_F(VirtualRemoteTest, FailedSaveIsReportedAndKeepsTheOldTable) {
    const auto remote = Open();
    ASSERT_TRUE(remote->WCodeDataKVHOTEL(kLearnedTable.c_str()));
    // The temporary file cannot be created where a folder of that name stands.
    fs::create_directory(folder_.Path() / "flash.hex.tmp");
    EXPECT_FALSE(remote->WCodeDataKVHOTEL(FactoryKeyCodeTable().c_str()));
    // Both the remote's copy and the file keep the previous table after the refused write.
    EXPECT_EQ(UpToFirstZero(ReadKeyCodeTable(*remote)), kLearnedTable);
    EXPECT_EQ(ReadFile(FlashFile()), kLearnedTable);
}

// One damaged flash file: a label for the case and the exact bytes written as flash.hex before
// opening.
struct DamagedFlashCase {
    const char* name;
    std::string content;
};

class DamagedFlashTest : public VirtualRemoteTest,
                         public testing::WithParamInterface<DamagedFlashCase> {};

// Only an edit from outside can damage the flash file; the remote starts
// from the factory table and keeps the damaged file for a look.
TEST_P(DamagedFlashTest, IsSetAsideForTheFactoryTable) {
    // Written before Open, because the flash file is read when the remote opens.
    WriteFile(FlashFile(), GetParam().content);
    const auto remote = Open();
    ASSERT_TRUE(remote);
    EXPECT_EQ(remote->FlashText(), FactoryKeyCodeTable());
    EXPECT_EQ(ReadFile(FlashFile()), FactoryKeyCodeTable());
    // The damaged bytes are kept unchanged as flash.hex.damaged, even when the damaged file was
    // empty.
    EXPECT_EQ(ReadFile(folder_.Path() / "flash.hex.damaged"), GetParam().content);
}

// Non-hex characters, an empty file, an entry that claims bytes past the end of the text, and a
// file three times the flash size.
INSTANTIATE_TEST_SUITE_P(Files, DamagedFlashTest,
                         testing::Values(DamagedFlashCase{"not_hex", "0104ZZ"},
                                         DamagedFlashCase{"empty", ""},
                                         DamagedFlashCase{"entry_past_the_end",
                                                          "0001"
                                                          "00CF0A0004"},
                                         DamagedFlashCase{"larger_than_the_flash",
                                                          std::string(3 * kKeyCodeTableSize, '0')}),
                         test::CaseName());

TEST_F(VirtualRemoteTest, ResetToFactoryForgetsLearnedKeys) {
    const auto remote = Open();
    ASSERT_TRUE(remote->WCodeDataKVHOTEL(kLearnedTable.c_str()));
    // The reset is saved at once: the file holds the factory table again, not the learned one.
    ASSERT_TRUE(remote->ResetToFactory());
    EXPECT_EQ(ReadFile(FlashFile()), FactoryKeyCodeTable());
}

// What the program writes is what the remote stores: tables rebuilt by the
// program's merge (shared first blocks, a block too short to be stored, a
// removed pair) are all accepted and read back unchanged.
TEST_F(VirtualRemoteTest, StoresTheTablesTheProgramBuilds) {
    const auto remote = Open();
    // The factory table itself passes the program's own writability check, so the merges below
    // start from an accepted table.
    EXPECT_TRUE(format::IsWritableKeyCodeTable(FactoryKeyCodeTable()));
    const std::vector<std::string> records{
        // key 00: a 4-byte first part and a 10-byte second part
        "000100C70A00040E000A"
        "11223344"
        "0102030405060708090A",
        // key 02: the same first part, its own 3-byte second part
        "000102C70A00040E000311223344"
        "AABBCC",
        // key 07: a 3-byte first part
        "000107C70A00030D0002"
        "556677"
        "8899",
        // key 04 removed, and with it its pair and the partner's entry
        format::EmptyKeyRecord("04"),
    };
    // Each merge builds on the previous result, so the four records apply in order; the last
    // removes key 04 and its pair, which is why 04 is absent from the final states while the
    // presets 0A and 0B stay at 1.
    std::string table = FactoryKeyCodeTable();
    for (const std::string& record : records) {
        SCOPED_TRACE(record);
        // On refusal, the error is turned into text for the failure message instead of being
        // printed as a raw value.
        const auto merged = workflow::MergeKeyRecord(table, record);
        ASSERT_TRUE(merged.has_value()) << workflow::DescribeMergeRefusal(merged.error());
        table = *merged;
        EXPECT_TRUE(IsStorableKeyCodeTable(table));
        ASSERT_TRUE(remote->WCodeDataKVHOTEL(table.c_str()));
        // Reading back up to the first zero gives exactly the text written, so the remote neither
        // rewrites nor pads what it stores.
        EXPECT_EQ(UpToFirstZero(ReadKeyCodeTable(*remote)), table);
    }
    EXPECT_EQ(workflow::KeyStatesFromTable(ReadKeyCodeTable(*remote)),
              (std::vector<std::string>{"00|2", "02|2", "07|2", "0A|1", "0B|1"}));
}

// One table the remote must refuse, with a label for the case.
struct RefusedTableCase {
    const char* name;
    std::string text;
};

class RefusedTableTest : public VirtualRemoteTest,
                         public testing::WithParamInterface<RefusedTableCase> {};

// A table the remote could not play is refused, and the flash keeps the old one.
TEST_P(RefusedTableTest, WriteFailsAndTheFlashIsUnchanged) {
    const auto remote = Open();
    // For the empty case, c_str still yields a terminated zero-length string, so the refusal comes
    // from the content, not from a missing terminator.
    EXPECT_FALSE(remote->WCodeDataKVHOTEL(GetParam().text.c_str()));
    EXPECT_EQ(remote->FlashText(), FactoryKeyCodeTable());
    // The file on disk is also unchanged, so a refused table never reaches a save.
    EXPECT_EQ(ReadFile(FlashFile()), FactoryKeyCodeTable());
}

// Cases: empty text; a G inside a block; kLearnedTable with one extra digit, giving an odd count;
// a pair count of 03 with no pairs after it; an entry cut short; kLearnedTable changed in one
// digit of its entry so its second block runs past the data; and four characters plus a flash's
// worth of zeros, four more than the flash holds.
INSTANTIATE_TEST_SUITE_P(Tables, RefusedTableTest,
                         testing::Values(RefusedTableCase{"empty", ""},
                                         RefusedTableCase{"not_hex",
                                                          "0001"
                                                          "00CF0A00040E0002"
                                                          "1122334G"
                                                          "5566"},
                                         RefusedTableCase{"odd_length", kLearnedTable + "5"},
                                         RefusedTableCase{"pairs_cut_short", "0300"},
                                         RefusedTableCase{"entries_cut_short",
                                                          "0001"
                                                          "00CF0A0004"},
                                         RefusedTableCase{"block_past_the_end",
                                                          "0001"
                                                          "00CF0A00040E0003"
                                                          "11223344"
                                                          "5566"},
                                         RefusedTableCase{
                                             "larger_than_the_flash",
                                             "0000" + std::string(kKeyCodeTableSize, '0')}),
                         test::CaseName());

TEST_F(VirtualRemoteTest, WriteReadsNoFurtherThanTheFlashSize) {
    const auto remote = Open();
    // No terminating zero within reach: only one character past the flash is looked at.
    std::vector<char> unterminated(kKeyCodeTableSize + 1, '0');
    EXPECT_FALSE(remote->WCodeDataKVHOTEL(unterminated.data()));
    // A null pointer is refused with false, like the too-long text.
    EXPECT_FALSE(remote->WCodeDataKVHOTEL(nullptr));
}

TEST_F(VirtualRemoteTest, SecondUserOfTheSameRemoteIsRefusedUntilTheFirstCloses) {
    auto first = Open();
    ASSERT_TRUE(first);
    // Opened in the same process while the first remote is still alive; the refusal says why
    // through its fault kind.
    const VirtualRemote::Opened second = VirtualRemote::Open(folder_.Path(), clock_);
    EXPECT_FALSE(second.remote);
    EXPECT_EQ(FaultOf(second.problem), VirtualRemoteFault::InUse);
    first.reset();
    // Destroying the first remote frees the folder, so the next open succeeds.
    EXPECT_TRUE(VirtualRemote::Open(folder_.Path(), clock_).remote);
}

// The lock holds between programs too, not only between objects of one.
TEST_F(VirtualRemoteTest, AnotherProcessIsRefusedWhileTheRemoteIsOpen) {
    const auto remote = Open();
    ASSERT_TRUE(remote);
    // After fork the child holds its own copy of the parent's objects but not the lock, which
    // belongs to the parent's open remote.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // In the child: open the same folder with a fresh clock, and exit with 0 if the remote opened
    // or 3 if refused. _exit leaves without running exit handlers or flushing the stdio buffers
    // copied from the parent.
    if (child == 0) {
        test::FakeClock clock;
        ::_exit(VirtualRemote::Open(folder_.Path(), clock).remote ? 0 : 3);
    }
    int status = 0;
    // Waiting for this child gives its status; WIFEXITED rules out a crash, and 3, rather than 0,
    // shows the open was refused.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
}

TEST_F(VirtualRemoteTest, UnusableFolderIsRefusedWithItsName) {
    // A plain file where a folder is needed makes the remote's folder impossible to create under
    // it.
    WriteFile(folder_.Path() / "plain-file", "x");
    const VirtualRemote::Opened opened =
        VirtualRemote::Open(folder_.Path() / "plain-file" / "remote", clock_);
    EXPECT_FALSE(opened.remote);
    ASSERT_TRUE(opened.problem);
    EXPECT_EQ(opened.problem->fault, VirtualRemoteFault::FolderNotCreated);
    // The detail names the blocking path, so the user can tell which folder could not be made.
    EXPECT_NE(opened.problem->detail.find("plain-file"), std::string::npos)
        << opened.problem->detail;
}

TEST_F(VirtualRemoteTest, IdentitySettingsChangeTheNextBasicInfoRead) {
    const auto remote = Open();
    // With no identity file, the basic info is the text written for DefaultRemoteIdentity.
    EXPECT_EQ(ReadBasicInfo(*remote), format::WriteBasicInfo(DefaultRemoteIdentity()));
    const RemoteIdentity oldFirmware{"KV OLD", "01", "02", "8888"};
    // The change shows at once, in both Identity and the next basic-info read.
    remote->SetIdentity(oldFirmware);
    EXPECT_EQ(remote->Identity(), oldFirmware);
    EXPECT_EQ(ReadBasicInfo(*remote), format::WriteBasicInfo(oldFirmware));
}

// Identification runs at start-up, so a refusal can only be tried when the
// identity set before is still there at the next start.
TEST_F(VirtualRemoteTest, IdentitySurvivesARestart) {
    const RemoteIdentity newerSoftware{"KV R207A VIRTUAL 000001", "01", "03", "7315"};
    {
        const auto remote = Open();
        remote->SetIdentity(newerSoftware);
    }
    // The unique_ptr returned by Open lives until the end of this statement, so dereferencing it
    // here is valid.
    EXPECT_EQ(ReadBasicInfo(*Open()), format::WriteBasicInfo(newerSoftware));
}

// One damaged identity file: a label and the bytes written before opening.
struct DamagedIdentityCase {
    const char* name;
    std::string content;
};

class DamagedIdentityTest : public VirtualRemoteTest,
                            public testing::WithParamInterface<DamagedIdentityCase> {};

TEST_P(DamagedIdentityTest, GivesTheNewRemotesIdentity) {
    WriteFile(folder_.Path() / "identity", GetParam().content);
    // Any damaged identity file makes the remote report the default identity.
    EXPECT_EQ(Open()->Identity(), DefaultRemoteIdentity());
}

// Cases: only two lines; a file whose first four lines end at byte 257 but which goes on; and
// exactly four lines of 246+1+3+3+5 = 258 bytes, one past what over_the_limit's four lines fill,
// so even a well-formed identity is refused once it passes that length.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedIdentityTest,
    testing::Values(
        DamagedIdentityCase{"two_lines", "KV\n01\n"},
        // Its first 257 bytes are four whole lines: a reader that cut the file to
        // what it read would take them for an identity.
        DamagedIdentityCase{"over_the_limit", std::string(245, 'K') + "\n01\n02\n7315\nmore\n"},
        DamagedIdentityCase{"just_over_the_limit", std::string(246, 'K') + "\n01\n02\n7315\n"}),
    test::CaseName());

TEST_F(VirtualRemoteTest, UnpluggedRemoteAnswersNothingUntilPluggedBack) {
    const auto remote = Open();
    // Capture mode is entered first, so the check below shows that unplugging also leaves capture
    // mode.
    ASSERT_TRUE(remote->SetCodeCarrierWave());
    remote->Unplug();
    EXPECT_FALSE(remote->IsPlugged());
    EXPECT_FALSE(remote->link_state());
    EXPECT_FALSE(remote->InCaptureMode());
    // While unplugged, every read comes back empty and every write is refused.
    EXPECT_EQ(ReadBasicInfo(*remote), "");
    EXPECT_EQ(ReadKeyCodeTable(*remote), "");
    EXPECT_FALSE(remote->SetCodeCarrierWave());
    EXPECT_FALSE(remote->WCodeDataKVHOTEL(kLearnedTable.c_str()));
    // The refused write left the remote's copy at the factory table.
    EXPECT_EQ(remote->FlashText(), FactoryKeyCodeTable());

    // Plugging back in restores the link and the same identity.
    remote->PlugIn();
    EXPECT_TRUE(remote->link_state());
    EXPECT_EQ(ReadBasicInfo(*remote), format::WriteBasicInfo(DefaultRemoteIdentity()));
}

TEST_F(VirtualRemoteTest, AnotherRemotePluggedInHasAnotherIdentity) {
    auto remote = Open();
    // The opening of the basic info, kept to compare with what the next remote reports.
    const std::string before = ReadBasicInfo(*remote).substr(0, 30);
    remote->Unplug();
    RemoteIdentity other = DefaultRemoteIdentity();
    other.identity = "KV R207A VIRTUAL 000002";
    // Plugging in another identity is remembered, so the next open of the folder reports it.
    remote->PlugInAs(other);
    EXPECT_TRUE(remote->link_state());
    EXPECT_NE(ReadBasicInfo(*remote).substr(0, 30), before);
    EXPECT_EQ(remote->Identity(), other);
    remote.reset();
    EXPECT_EQ(Open()->Identity(), other);
}

TEST_F(VirtualRemoteTest, EachRemotePluggedInFromTheFactoryIsANewOneWithTheFactoryTable) {
    auto remote = Open();
    // A learned table: the factory table with key 0A removed. value() throws if the merge is
    // refused, which fails the test.
    const std::string learned =
        workflow::MergeKeyRecord(FactoryKeyCodeTable(), format::EmptyKeyRecord("0A")).value();
    ASSERT_TRUE(remote->WCodeDataKVHOTEL(learned.c_str()));
    remote->SetIdentity({"KV R207A VIRTUAL 000099", "01", "03", "8888"});
    remote->Unplug();
    // Numbering goes on from the current identity: after 000099 the new remote is 000100, with
    // firmware fields "01", "02", "7315" and the factory table, not the learned one.
    EXPECT_EQ(remote->PlugInAnother(),
              (RemoteIdentity{"KV R207A VIRTUAL 000100", "01", "02", "7315"}));
    EXPECT_TRUE(remote->link_state());
    EXPECT_EQ(remote->FlashText(), FactoryKeyCodeTable());
    EXPECT_EQ(remote->PlugInAnother().identity, "KV R207A VIRTUAL 000101");
    remote->SetIdentity({"HOTEL A", "01", "02", "7315"});
    // From an identity outside the numbered series, the next new remote starts at 000001.
    EXPECT_EQ(remote->PlugInAnother().identity, "KV R207A VIRTUAL 000001");
    remote.reset();
    // The renumbered identity is written to disk, so it holds at the next open as well.
    EXPECT_EQ(Open()->Identity().identity, "KV R207A VIRTUAL 000001") << "kept for the next start";
}

// One operation to set failing, with a label for the case.
struct FaultCase {
    const char* name;
    RemoteOperation operation;
};

// Runs all five operations once and reports each result, so one case can check that only the
// chosen switch makes its own operation fail.
class FaultSwitchTest : public VirtualRemoteTest, public testing::WithParamInterface<FaultCase> {
  protected:
    // Whether each operation succeeds, in the order of RemoteOperation.
    std::vector<bool> Outcomes(VirtualRemote& remote) {
        // When the capture-mode switch is on, this returns false and the remote is not listening;
        // the block below enters capture mode anyway.
        const bool captureMode = remote.SetCodeCarrierWave();
        if (!captureMode) {
            // A press is caught only in capture mode; enter it with the
            // switch off so that the capture's own switch is what is tried.
            remote.SetFailing(RemoteOperation::CaptureMode, false);
            remote.SetCodeCarrierWave();
            remote.SetFailing(RemoteOperation::CaptureMode, true);
        }
        // The press is accepted in every case, because capture mode was entered one way or the
        // other.
        EXPECT_EQ(remote.PressRoomKey(IrProtocol::Nec, 0x04, 0x08), std::nullopt);
        // A capture counts as delivered when the read is not empty.
        const bool capture = !ReadCapture(remote).empty();
        // The write goes last, so the reads before it see the table as it was at the start of the
        // call.
        return {captureMode, capture, !ReadBasicInfo(remote).empty(),
                !ReadKeyCodeTable(remote).empty(), remote.WCodeDataKVHOTEL(kLearnedTable.c_str())};
    }
};

TEST_P(FaultSwitchTest, FailsOnlyItsOperationUntilSwitchedOff) {
    const auto remote = Open();
    // The operation's enum value is its index in the outcome vector.
    const auto failing = static_cast<std::size_t>(GetParam().operation);
    remote->SetFailing(GetParam().operation, true);
    EXPECT_TRUE(remote->IsFailing(GetParam().operation));
    std::vector<bool> expected(kRemoteOperationCount, true);
    expected[failing] = false;
    EXPECT_EQ(Outcomes(*remote), expected);
    // A failing operation leaves the link up; only the cable switches change the link state.
    EXPECT_TRUE(remote->link_state());

    remote->SetFailing(GetParam().operation, false);
    // Outcomes enters capture mode again on its own, so the second run also covers capture after
    // the first run's capture was handed out.
    EXPECT_EQ(Outcomes(*remote), std::vector<bool>(kRemoteOperationCount, true));
}

INSTANTIATE_TEST_SUITE_P(Operations, FaultSwitchTest,
                         testing::Values(FaultCase{"capture_mode", RemoteOperation::CaptureMode},
                                         FaultCase{"capture", RemoteOperation::Capture},
                                         FaultCase{"basic_info", RemoteOperation::BasicInfo},
                                         FaultCase{"table_read", RemoteOperation::TableRead},
                                         FaultCase{"table_write", RemoteOperation::TableWrite}),
                         test::CaseName());

// Identification runs once, at start-up: an unplugged cable or a failing
// read can only meet it when the switch set before is there at the next start.
TEST_F(VirtualRemoteTest, CableAndFaultSwitchesSurviveARestart) {
    {
        // State left for the next start: unplugged, with BasicInfo, TableRead and Capture failing.
        // TableWrite is switched on and then off to show that the last setting is the one kept.
        const auto remote = Open();
        remote->Unplug();
        remote->SetFailing(RemoteOperation::BasicInfo, true);
        remote->SetFailing(RemoteOperation::TableWrite, true);
        remote->SetFailing(RemoteOperation::TableWrite, false);
        remote->SetFailing(RemoteOperation::TableRead, true);
        remote->SetFailing(RemoteOperation::Capture, true);
    }
    {
        const auto restarted = Open();
        EXPECT_FALSE(restarted->IsPlugged());
        EXPECT_FALSE(restarted->link_state());
        std::vector<bool> failing;
        failing.reserve(kRemoteOperationCount);
        for (int i = 0; i < kRemoteOperationCount; ++i) {
            failing.push_back(restarted->IsFailing(static_cast<RemoteOperation>(i)));
        }
        // In enum order, CaptureMode, Capture, BasicInfo, TableRead, TableWrite: only the three
        // switches left on are set.
        EXPECT_EQ(failing, (std::vector<bool>{false, true, true, true, false}));
        restarted->PlugIn();
        EXPECT_TRUE(restarted->link_state());
        // Plugged back in, the link is up, but the BasicInfo switch still makes the read empty.
        EXPECT_EQ(ReadBasicInfo(*restarted), "");
    }
    // The read faults that stop a start-up hold for one start only; the
    // cable and the other faults stay as they were left.
    const auto again = Open();
    // The PlugIn made in the previous session was saved, so this start is plugged in.
    EXPECT_TRUE(again->IsPlugged());
    EXPECT_FALSE(again->IsFailing(RemoteOperation::BasicInfo));
    EXPECT_FALSE(again->IsFailing(RemoteOperation::TableRead));
    // Capture failing is kept across the restart, unlike the two read switches.
    EXPECT_TRUE(again->IsFailing(RemoteOperation::Capture));
    EXPECT_EQ(ReadBasicInfo(*again), format::WriteBasicInfo(DefaultRemoteIdentity()));
    // With TableRead no longer failing, the table read returns data again.
    EXPECT_FALSE(ReadKeyCodeTable(*again).empty());
}

TEST_F(VirtualRemoteTest, AnotherRemotePluggedInIsPluggedAfterARestart) {
    {
        const auto remote = Open();
        remote->Unplug();
        // Plugging in a different identity also marks the remote as plugged, and this is saved.
        remote->PlugInAs({"KV R207A VIRTUAL 000002", "01", "02", "7315"});
    }
    EXPECT_TRUE(Open()->IsPlugged());
}

// Joins copies of text; a count of zero or less gives an empty string.
std::string Repeated(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) {
        all += text;
    }
    return all;
}

// One damaged switches file: a label and the bytes written before opening.
struct DamagedSwitchesCase {
    const char* name;
    std::string content;
};

class DamagedSwitchesTest : public VirtualRemoteTest,
                            public testing::WithParamInterface<DamagedSwitchesCase> {};

// Only an edit from outside (or a disk gone bad) damages the file: the
// remote then starts as a new one, plugged in with nothing failing, and
// its next change writes a sound file again.
TEST_P(DamagedSwitchesTest, GiveAPluggedRemoteWithNothingFailing) {
    // Written before Open, because the switches are read when the remote opens.
    WriteFile(folder_.Path() / "switches", GetParam().content);
    {
        const auto remote = Open();
        ASSERT_TRUE(remote);
        EXPECT_TRUE(remote->IsPlugged());
        for (int i = 0; i < kRemoteOperationCount; ++i) {
            EXPECT_FALSE(remote->IsFailing(static_cast<RemoteOperation>(i))) << i;
        }
        // Changing one switch makes the remote write the file again; the reopen below reads back
        // exactly that one failing switch, plugged in.
        remote->SetFailing(RemoteOperation::Capture, true);
    }
    const auto restarted = Open();
    EXPECT_TRUE(restarted->IsPlugged());
    EXPECT_TRUE(restarted->IsFailing(RemoteOperation::Capture));
    EXPECT_FALSE(restarted->IsFailing(RemoteOperation::BasicInfo));
}

// Cases: an unknown switch name, a value of 2, a missing value, a last line without its newline,
// raw bytes, and 60 lines of 12 bytes (720 bytes). The binary text gives its length, 15, because
// the literal holds a zero byte that would otherwise end it: 12 characters of "unplugged 1\n",
// then zero, 0xff and a newline.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedSwitchesTest,
    testing::Values(DamagedSwitchesCase{"unknown_switch", "unplugged 1\nsomething 1\n"},
                    DamagedSwitchesCase{"value_not_0_or_1", "unplugged 1\nbasic-info-fails 2\n"},
                    DamagedSwitchesCase{"no_value", "unplugged\n"},
                    DamagedSwitchesCase{"last_line_cut_short", "basic-info-fails 1\nunplugged 1"},
                    DamagedSwitchesCase{"binary", std::string("unplugged 1\n\0\xff\n", 15)},
                    DamagedSwitchesCase{"too_long", Repeated("unplugged 1\n", 60)}),
    test::CaseName());

TEST_F(VirtualRemoteTest, CaptureModeCatchesTheNextPressedKeyAndHandsItOutOnce) {
    const auto remote = Open();
    // Outside capture mode, a capture read is empty.
    EXPECT_EQ(ReadCapture(*remote), "") << "no capture outside capture mode";
    ASSERT_TRUE(remote->SetCodeCarrierWave());
    EXPECT_TRUE(remote->InCaptureMode());
    // An accepted press returns an empty optional.
    ASSERT_EQ(remote->PressRoomKey(IrProtocol::Nec, 0x04, 0x08), std::nullopt);
    // The remote stops listening once it has caught a signal.
    EXPECT_FALSE(remote->InCaptureMode());
    // The caught signal is held until it is read.
    EXPECT_TRUE(remote->HoldsCaughtSignal());
    const std::string capture = ReadCapture(*remote);
    // Every capture read is exactly kCaptureSize long, zero-padded after the signal's words.
    ASSERT_EQ(capture.size(), kCaptureSize);
    const std::string words =
        SynthesiseCapture({IrProtocol::Nec, 0x04, 0x08, 0, false}, kIdealReceiver);
    EXPECT_EQ(UpToFirstZero(capture), words);
    EXPECT_EQ(capture.find_first_not_of('\0', words.size()), std::string::npos);
    // The whole padded buffer converts to hex, including the trailing zeros.
    EXPECT_TRUE(format::CaptureToHex(capture).has_value());

    // The read above handed the signal out, so nothing is held now.
    EXPECT_FALSE(remote->HoldsCaughtSignal());
    EXPECT_EQ(ReadCapture(*remote), "") << "handed out once";
}

// A press that the remote was not listening for is lost: it can never turn
// up as the capture of a later key.
struct StalePressCase {
    // Prepares the remote before the test enters capture mode. Each case is a captureless lambda,
    // which converts to this plain function pointer.
    const char* name;
    void (*beforeCaptureMode)(VirtualRemote& remote);
};

class StalePressTest : public VirtualRemoteTest,
                       public testing::WithParamInterface<StalePressCase> {};

// After the case's preparation, entering capture mode must start with nothing held; a JVC press
// then has to come back as itself, not as the NEC press from the preparation.
TEST_P(StalePressTest, IsNotCapturedInTheNextCaptureMode) {
    const auto remote = Open();
    GetParam().beforeCaptureMode(*remote);
    ASSERT_TRUE(remote->SetCodeCarrierWave());
    EXPECT_FALSE(remote->HoldsCaughtSignal());
    EXPECT_EQ(ReadCapture(*remote), "");
    // The next press is caught as itself.
    ASSERT_EQ(remote->PressRoomKey(IrProtocol::Jvc, 0x03, 0x12), std::nullopt);
    EXPECT_EQ(UpToFirstZero(ReadCapture(*remote)),
              SynthesiseCapture({IrProtocol::Jvc, 0x03, 0x12, 0, false}, kIdealReceiver));
}

INSTANTIATE_TEST_SUITE_P(
    Presses, StalePressTest,
    testing::Values(
        StalePressCase{"before_any_capture_mode",
                       [](VirtualRemote& remote) {
                           // Pressed without ever entering capture mode.
                           EXPECT_EQ(FaultOf(remote.PressRoomKey(IrProtocol::Nec, 0x04, 0x08)),
                                     VirtualRemoteFault::NotListening);
                       }},
        StalePressCase{"after_the_capture_was_handed_out",
                       [](VirtualRemote& remote) {
                           // A press caught and read; a second press is then made once capture
                           // mode has ended with the delivery.
                           ASSERT_TRUE(remote.SetCodeCarrierWave());
                           ASSERT_EQ(remote.PressRoomKey(IrProtocol::Nec, 0x04, 0x08),
                                     std::nullopt);
                           ASSERT_NE(ReadCapture(remote), "");
                           EXPECT_EQ(FaultOf(remote.PressRoomKey(IrProtocol::Nec, 0x04, 0x09)),
                                     VirtualRemoteFault::NotListening);
                       }},
        StalePressCase{"caught_but_never_collected",
                       [](VirtualRemote& remote) {
                           // A press caught but never read; the test's own SetCodeCarrierWave must
                           // drop it.
                           ASSERT_TRUE(remote.SetCodeCarrierWave());
                           ASSERT_EQ(remote.PressRoomKey(IrProtocol::Nec, 0x04, 0x08),
                                     std::nullopt);
                       }},
        StalePressCase{"several_presses_while_not_listening",
                       [](VirtualRemote& remote) {
                           // Four refused presses in a row must not pile up for later.
                           for (int press = 0; press < 4; ++press) {
                               EXPECT_EQ(FaultOf(remote.PressRoomKey(IrProtocol::Nec, 0x04, 0x08)),
                                         VirtualRemoteFault::NotListening);
                           }
                       }},
        StalePressCase{"capture_file_while_not_listening",
                       [](VirtualRemote& remote) {
                           // A queued raw capture is refused outside capture mode, like a press.
                           EXPECT_EQ(FaultOf(remote.QueueRawCapture("8100 0300 8200 7FFF")),
                                     VirtualRemoteFault::NotListening);
                       }},
        StalePressCase{"caught_then_unplugged_and_plugged_back",
                       [](VirtualRemote& remote) {
                           // A caught press is dropped by unplugging and plugging back in, before
                           // any read.
                           ASSERT_TRUE(remote.SetCodeCarrierWave());
                           ASSERT_EQ(remote.PressRoomKey(IrProtocol::Nec, 0x04, 0x08),
                                     std::nullopt);
                           remote.Unplug();
                           remote.PlugIn();
                           EXPECT_FALSE(remote.HoldsCaughtSignal());
                       }}),
    test::CaseName());

// Within one capture mode, only the first press is caught.
TEST_F(VirtualRemoteTest, OnlyTheFirstPressOfACaptureModeIsCaught) {
    const auto remote = Open();
    ASSERT_TRUE(remote->SetCodeCarrierWave());
    ASSERT_EQ(remote->PressRoomKey(IrProtocol::Sony12, 0x01, 0x0C), std::nullopt);
    // The second press is refused because catching the first ended capture mode.
    EXPECT_EQ(FaultOf(remote->PressRoomKey(IrProtocol::Jvc, 0x03, 0x12)),
              VirtualRemoteFault::NotListening);
    EXPECT_EQ(UpToFirstZero(ReadCapture(*remote)),
              SynthesiseCapture({IrProtocol::Sony12, 0x01, 0x0C, 0, false}, kIdealReceiver));
    // A new capture mode is needed before the JVC press can be caught.
    ASSERT_TRUE(remote->SetCodeCarrierWave());
    ASSERT_EQ(remote->PressRoomKey(IrProtocol::Jvc, 0x03, 0x12), std::nullopt);
    EXPECT_EQ(UpToFirstZero(ReadCapture(*remote)),
              SynthesiseCapture({IrProtocol::Jvc, 0x03, 0x12, 0, false}, kIdealReceiver));
}

// RC5 presses of the same key, each in its own capture mode.
TEST_F(VirtualRemoteTest, Rc5ToggleFlipsWithEveryPress) {
    const auto remote = Open();
    std::vector<std::string> captures;
    for (int press = 0; press < 3; ++press) {
        ASSERT_TRUE(remote->SetCodeCarrierWave());
        ASSERT_EQ(remote->PressRoomKey(IrProtocol::Rc5, 0x05, 0x0C), std::nullopt);
        captures.push_back(UpToFirstZero(ReadCapture(*remote)));
    }
    // The first and second captures differ while the first and third match, so the toggle
    // alternates with every press.
    EXPECT_NE(captures[0], captures[1]);
    EXPECT_EQ(captures[0], captures[2]);
}

TEST_F(VirtualRemoteTest, ReceiverJitterDiffersFromPressToPress) {
    const auto remote = Open();
    // The default receiver model replaces the fixture's ideal one, so captures are no longer
    // exact.
    remote->SetReceiver(ReceiverModel{});
    ASSERT_TRUE(remote->SetCodeCarrierWave());
    ASSERT_EQ(remote->PressRoomKey(IrProtocol::Nec, 0x04, 0x08), std::nullopt);
    const std::string first = ReadCapture(*remote);
    ASSERT_TRUE(remote->SetCodeCarrierWave());
    ASSERT_EQ(remote->PressRoomKey(IrProtocol::Nec, 0x04, 0x08), std::nullopt);
    // The same key pressed twice gives two different captures.
    EXPECT_NE(ReadCapture(*remote), first);
}

TEST_F(VirtualRemoteTest, RefusedPressIsNotCaught) {
    const auto remote = Open();
    ASSERT_TRUE(remote->SetCodeCarrierWave());
    // An address of 0x100 is refused as out of range.
    EXPECT_EQ(FaultOf(remote->PressRoomKey(IrProtocol::Nec, 0x100, 0x08)),
              VirtualRemoteFault::SignalOutOfRange);
    // One frame more than kMaxSignalFrames is refused the same way.
    EXPECT_EQ(FaultOf(remote->PressRoomKey(IrProtocol::Nec, 0x04, 0x08, kMaxSignalFrames + 1)),
              VirtualRemoteFault::SignalOutOfRange);
    EXPECT_FALSE(remote->HoldsCaughtSignal());
    // A refused press leaves capture mode on, ready for a valid one.
    EXPECT_TRUE(remote->InCaptureMode());
}

TEST_F(VirtualRemoteTest, CaptureFileIsDeliveredAsItsWords) {
    const auto remote = Open();
    // Words separated by spaces, a newline and a carriage return, with the last word in lower
    // case.
    WriteFile(folder_.Path() / "capture.txt", "8100 0300\n8200 7fff\r\n");
    ASSERT_TRUE(remote->SetCodeCarrierWave());
    ASSERT_EQ(remote->LoadCaptureFile(folder_.Path() / "capture.txt"), std::nullopt);
    // The words are joined without separators and put in upper case: "8100 0300\n8200 7fff\r\n"
    // gives "8100030082007FFF".
    EXPECT_EQ(UpToFirstZero(ReadCapture(*remote)), "8100030082007FFF");
}

// One capture file to refuse: a label, its bytes, and the fault expected.
struct BadCaptureFileCase {
    const char* name;
    std::string content;
    VirtualRemoteFault fault;
};

class BadCaptureFileTest : public VirtualRemoteTest,
                           public testing::WithParamInterface<BadCaptureFileCase> {};

TEST_P(BadCaptureFileTest, IsRefusedWithAReason) {
    const auto remote = Open();
    WriteFile(folder_.Path() / "capture.txt", GetParam().content);
    ASSERT_TRUE(remote->SetCodeCarrierWave());
    EXPECT_EQ(FaultOf(remote->LoadCaptureFile(folder_.Path() / "capture.txt")), GetParam().fault);
    // A refused file leaves nothing held, so a later read does not deliver part of it.
    EXPECT_FALSE(remote->HoldsCaughtSignal());
}

// Cases: empty and whitespace-only files, an X in a word, a last word of three digits,
// kCaptureSize+4 digits, too many for the capture buffer, and a 70 KiB file refused for its size.
INSTANTIATE_TEST_SUITE_P(
    Files, BadCaptureFileTest,
    testing::Values(BadCaptureFileCase{"empty", "", VirtualRemoteFault::CaptureEmpty},
                    BadCaptureFileCase{"blank", " \n\t", VirtualRemoteFault::CaptureEmpty},
                    BadCaptureFileCase{"not_hex", "8100 03X0", VirtualRemoteFault::CaptureNotHex},
                    BadCaptureFileCase{"broken_word", "8100 030",
                                       VirtualRemoteFault::CaptureNotWholeWords},
                    BadCaptureFileCase{"larger_than_the_buffer", std::string(kCaptureSize + 4, '1'),
                                       VirtualRemoteFault::CaptureTooLong},
                    BadCaptureFileCase{"far_too_large", std::string(std::size_t{70} * 1024, '1'),
                                       VirtualRemoteFault::CaptureFileTooLarge}),
    test::CaseName());

TEST_F(VirtualRemoteTest, MissingCaptureFileIsRefusedWithItsName) {
    const auto remote = Open();
    // Loaded without entering capture mode; the missing file is still reported as unreadable, not
    // as NotListening.
    const CatchOutcome missed = remote->LoadCaptureFile(folder_.Path() / "absent.txt");
    ASSERT_TRUE(missed);
    EXPECT_EQ(missed->fault, VirtualRemoteFault::CaptureFileUnreadable);
    // The detail names the missing file.
    EXPECT_NE(missed->detail.find("absent.txt"), std::string::npos) << missed->detail;
}

// Every call takes the time of a USB transfer, so back-to-back polls wait
// instead of spinning.
TEST_F(VirtualRemoteTest, EveryCallPausesForItsTransfer) {
    // Three transfer times given at open in place of the defaults, so each pause below can be
    // matched to its call.
    const TransferTimes times{std::chrono::milliseconds(2), std::chrono::milliseconds(6),
                              std::chrono::milliseconds(30)};
    const auto remote =
        VirtualRemote::Open(folder_.Path(), clock_, DefaultRemoteIdentity(), times).remote;
    ASSERT_TRUE(remote);
    remote->link_state();
    ReadBasicInfo(*remote);
    ReadKeyCodeTable(*remote);
    remote->SetCodeCarrierWave();
    ReadCapture(*remote);
    remote->WCodeDataKVHOTEL(kLearnedTable.c_str());
    using std::chrono::milliseconds;
    // Six calls, six pauses: link state, basic info, table read and entering capture mode each
    // take 2 ms, the capture read 6 ms and the table write 30 ms.
    EXPECT_EQ(clock_.Pauses(),
              (std::vector<milliseconds>{milliseconds(2), milliseconds(2), milliseconds(2),
                                         milliseconds(2), milliseconds(6), milliseconds(30)}));
}

// The watcher, the collector and the UI call at once; the control window
// presses keys meanwhile. Every press caught is delivered exactly once, whole.
TEST_F(VirtualRemoteTest, CallsFromSeveralThreadsAtOnce) {
    const auto remote = Open();
    // Forty presses, each of which has to come through the collector thread exactly once.
    constexpr int kPresses = 40;
    std::atomic<int> delivered{0};
    std::atomic<bool> pressing{true};
    const std::string expected =
        SynthesiseCapture({IrProtocol::Nec, 0x04, 0x08, 0, false}, kIdealReceiver);
    std::atomic<int> wrong{0};
    {
        // The three jthreads join when this block ends, after pressing is false; set later, the
        // collector would never leave its loop and the join would hang.
        std::jthread collector([&] {
            // Polls until the pressing is over, then once more for the
            // last press; capture mode is entered again only after a
            // delivery, so no caught press is thrown away unread.
            remote->SetCodeCarrierWave();
            for (bool last = false; !last;) {
                // Read before the capture is polled, so a press made just before pressing turns
                // false still gets one more poll.
                last = !pressing;
                const std::string capture = ReadCapture(*remote);
                if (!capture.empty()) {
                    delivered++;
                    // Counts captures whose words differ from the expected press; the comparison
                    // adds one or zero.
                    wrong += UpToFirstZero(capture) != expected;
                    // Capture mode is entered again only after a delivery, and the main thread
                    // presses only while the remote listens, so presses and deliveries alternate
                    // one for one.
                    remote->SetCodeCarrierWave();
                }
            }
        });
        // Polls link state and basic info 200 times while presses and table writes go on.
        std::jthread watcher([&] {
            for (int i = 0; i < 200; ++i) {
                remote->link_state();
                ReadBasicInfo(*remote);
            }
        });
        // Fifty read-and-write rounds alternating two tables; the last round, i = 49, is odd and
        // writes the factory table, which the check at the end relies on.
        std::jthread ui([&] {
            for (int i = 0; i < 50; ++i) {
                ReadKeyCodeTable(*remote);
                remote->WCodeDataKVHOTEL(i % 2 == 0 ? kLearnedTable.c_str()
                                                    : FactoryKeyCodeTable().c_str());
            }
        });
        // The control window's presses, each once the remote listens again.
        for (int i = 0; i < kPresses; ++i) {
            // Waits for the collector to enter capture mode again, so the press below is always
            // accepted.
            while (!remote->InCaptureMode()) {
                std::this_thread::yield();
            }
            ASSERT_EQ(remote->PressRoomKey(IrProtocol::Nec, 0x04, 0x08), std::nullopt);
        }
        pressing = false;
    }
    // Exactly forty deliveries, none lost and none handed out twice.
    EXPECT_EQ(delivered, kPresses);
    EXPECT_EQ(wrong, 0);
    // The flash ends on the UI thread's last write, the factory table.
    EXPECT_EQ(remote->FlashText(), FactoryKeyCodeTable());
}

// One environment for the default-folder lookup and the folder expected from it.
struct FolderCase {
    const char* name;
    const char* xdgDataHome;  // null: unset
    const char* home;
    const char* expected;
};

// Saves XDG_DATA_HOME and HOME before each case and puts them back afterwards, so other tests see
// the environment as it was.
class DefaultFolderTest : public testing::TestWithParam<FolderCase> {
  protected:
    void SetUp() override {
        Remember("XDG_DATA_HOME", savedXdg_);
        Remember("HOME", savedHome_);
    }
    void TearDown() override {
        Restore("XDG_DATA_HOME", savedXdg_);
        Restore("HOME", savedHome_);
    }

  private:
    // An unset variable leaves saved empty, which makes Restore unset it again.
    static void Remember(const char* name, std::optional<std::string>& saved) {
        if (const char* value = std::getenv(name)) {
            saved = value;
        }
    }
    static void Restore(const char* name, const std::optional<std::string>& saved) {
        if (saved) {
            ::setenv(name, saved->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    std::optional<std::string> savedXdg_;
    std::optional<std::string> savedHome_;
};

TEST_P(DefaultFolderTest, FollowsTheUsersDataFolder) {
    // A null setting means the variable is removed for this case.
    if (GetParam().xdgDataHome != nullptr) {
        ::setenv("XDG_DATA_HOME", GetParam().xdgDataHome, 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
    ::setenv("HOME", GetParam().home, 1);
    // The folder is worked out from the environment as it stands when the call is made.
    EXPECT_EQ(DefaultVirtualRemoteFolder(), fs::path(GetParam().expected));
}

// An absolute XDG_DATA_HOME is used with kvlearn/virtual-remote appended; when it is unset or
// relative, HOME's .local/share is used instead.
INSTANTIATE_TEST_SUITE_P(
    Environment, DefaultFolderTest,
    testing::Values(FolderCase{"xdg", "/data/alice", "/home/alice",
                               "/data/alice/kvlearn/virtual-remote"},
                    FolderCase{"unset", nullptr, "/home/alice",
                               "/home/alice/.local/share/kvlearn/virtual-remote"},
                    // A relative setting is ignored, as the XDG rules ask.
                    FolderCase{"relative", "data", "/home/alice",
                               "/home/alice/.local/share/kvlearn/virtual-remote"}),
    test::CaseName());

}  // namespace
}  // namespace kv::device
