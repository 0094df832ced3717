/*
 * Round-trip and refusal tests for saved remote table files. A fixture table is made from the
 * learned table, written to text or disk, then parsed or loaded back. Every field must survive the
 * trip. Each bad input must be refused with one specific TableFileFault. Bad inputs are built by
 * editing the JSON of a good file, so each one differs from a valid file in a single way.
 * MakeTableFile is also checked to refuse tables that parsing would later reject.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "provisioning/TableFile.h"
#include "tests/provisioning/ProvisioningFixture.h"
#include "tests/support/CaseName.h"
#include "workflow/KeyStateEntries.h"

namespace kv::provisioning {
namespace {

using Json = nlohmann::json;

// Builds the reference file from the learned table plus 40 NUL characters, like a raw read buffer.
// The next test checks that MakeTableFile drops that filler. Styles are set afterwards, so the
// round trip must carry fields that MakeTableFile does not fill in.
TableFile MasterTable() {
    TableFileResult made = MakeTableFile({"KV R207A MASTER", "01", "02", "7315"},
                                         test::LearnedTable() + std::string(40, '\0'),
                                         "2026-12-11T08:00:00Z", "kvlearn");
    EXPECT_TRUE(made.file);
    TableFile file = made.file.value_or(TableFile{});
    file.styles = {{"00", "NEC"}, {"0A", "NEC"}};
    return file;
}

TEST(TableFileTest, KeepsEverythingThroughTextAndBack) {
    const TableFile saved = MasterTable();
    EXPECT_EQ(saved.table, test::LearnedTable()) << "the read buffer's filler is not kept";
    EXPECT_EQ(saved.keyStates, *workflow::KeyStatesFromTable(saved.table));
    EXPECT_TRUE(HoldsLearnedKeys(saved.keyStates));

    // Goes through the text form, not a copy, so any field that TableFileText leaves out or
    // ParseTableFile ignores shows up as a mismatch below.
    const TableFileResult read = ParseTableFile(TableFileText(saved));
    ASSERT_TRUE(read.file) << DescribeTableFileFault(read.fault) << ": " << read.detail;
    EXPECT_EQ(read.file->remote, saved.remote);
    EXPECT_EQ(read.file->table, saved.table);
    EXPECT_EQ(read.file->keyStates, saved.keyStates);
    EXPECT_EQ(read.file->styles, saved.styles);
    EXPECT_EQ(read.file->savedAt, saved.savedAt);
    EXPECT_EQ(read.file->program, saved.program);
}

TEST(TableFileTest, IdentityBytesThatCannotBePrintedStayApart) {
    // Trailing NULs and spaces are trimmed. Control bytes, high bytes and the backslash itself
    // become \xNN, so "A\x01\xFF\\" turns into A\x01\xFF\x5C. Forty printable characters are cut
    // to thirty.
    EXPECT_EQ(PrintableIdentity(std::string("KV 7\0\0", 6) + "  "), "KV 7");
    EXPECT_EQ(PrintableIdentity(std::string("A\x01\xFF\\", 4)), "A\\x01\\xFF\\x5C");
    EXPECT_EQ(PrintableIdentity(std::string(40, 'X')), std::string(30, 'X'));
}

// A damaged, foreign or unusable file, and why it is refused.
struct BadFileCase {
    const char* name;
    // Held as a function so each case builds its text only when its own test runs, not when the
    // suite is instantiated.
    std::function<std::string()> text;
    TableFileFault fault;
};

Json MasterJson() {
    return Json::parse(TableFileText(MasterTable()));
}

// Replaces one field, addressed by a JSON pointer, and leaves the checksum and key states as they
// were. Any table edit made this way must therefore fail the checksum check.
std::string WithField(const char* pointer, Json value) {
    Json document = MasterJson();
    document[Json::json_pointer(pointer)] = std::move(value);
    return document.dump();
}

// A table changed with its checksum made to fit, as a careless edit would do.
std::string WithTable(const std::string& table) {
    Json document = MasterJson();
    document["table"] = table;
    // The checksum and key states are recomputed from the new table. That leaves only the
    // writability check able to refuse it. A table whose key states cannot be derived gets an
    // empty list.
    document["checksum"] = TableChecksum(table);
    document["keyStates"] =
        workflow::KeyStatesFromTable(table).value_or(std::vector<std::string>{});
    return document.dump();
}

class BadTableFileTest : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(BadTableFileTest, IsRefusedWithItsReason) {
    const TableFileResult read = ParseTableFile(GetParam().text());
    EXPECT_FALSE(read.file);
    EXPECT_EQ(read.fault, GetParam().fault)
        << DescribeTableFileFault(read.fault) << ": " << read.detail;
}

// VersionAsText expects Damaged rather than NewerVersion, so the version's type is checked, not
// just its value. LargerThanAnyTableFile is only spaces, which would otherwise be Damaged, so the
// size limit must be checked before parsing. A wrong type code or a wrong minor version both count
// as OtherRemoteType.
INSTANTIATE_TEST_SUITE_P(
    Files, BadTableFileTest,
    ::testing::Values(
        BadFileCase{"Empty", [] { return std::string(); }, TableFileFault::Damaged},
        BadFileCase{"CutInHalf",
                    [] {
                        const std::string text = TableFileText(MasterTable());
                        // Half of a valid file is still text, but it is no longer complete JSON.
                        return text.substr(0, text.size() / 2);
                    },
                    TableFileFault::Damaged},
        BadFileCase{"NotJson", [] { return std::string("00 01 04 17\n"); },
                    TableFileFault::Damaged},
        BadFileCase{"OtherJson", [] { return std::string(R"({"styles": []})"); },
                    TableFileFault::Foreign},
        BadFileCase{"JsonArray", [] { return std::string("[1, 2]"); }, TableFileFault::Foreign},
        BadFileCase{"NewerFormat", [] { return WithField("/version", 2); },
                    TableFileFault::NewerVersion},
        BadFileCase{"VersionAsText", [] { return WithField("/version", "1"); },
                    TableFileFault::Damaged},
        BadFileCase{"TableMissing",
                    [] {
                        Json document = MasterJson();
                        document.erase("table");
                        return document.dump();
                    },
                    TableFileFault::Damaged},
        BadFileCase{"KeyStateNotText", [] { return WithField("/keyStates/0", 7); },
                    TableFileFault::Damaged},
        BadFileCase{"OldFirmwareRemote", [] { return WithField("/remote/typeCode", "8888"); },
                    TableFileFault::OtherRemoteType},
        BadFileCase{"OtherRemoteType", [] { return WithField("/remote/typeCode", "7316"); },
                    TableFileFault::OtherRemoteType},
        BadFileCase{"OtherMinorVersion", [] { return WithField("/remote/minorVersion", "03"); },
                    TableFileFault::OtherRemoteType},
        BadFileCase{"TableEditedWithoutItsChecksum",
                    [] {
                        std::string table = test::LearnedTable();
                        // Flips the last character between '0' and '1', so the table stays hex and
                        // keeps its length, but its checksum no longer fits.
                        table[table.size() - 1] = table.back() == '0' ? '1' : '0';
                        return WithField("/table", table);
                    },
                    TableFileFault::ChecksumMismatch},
        BadFileCase{"TableLargerThanTheRemote",
                    [] { return WithTable(test::LearnedTable() + std::string(12288, '0')); },
                    TableFileFault::TableNotWritable},
        BadFileCase{"TableNotHex", [] { return WithTable("0100XY"); },
                    TableFileFault::TableNotWritable},
        BadFileCase{"BlockPastTheEnd",
                    [] {
                        const std::string table = test::LearnedTable();
                        // Dropping the last 8 hex characters, 4 bytes, keeps the text valid hex
                        // and the checksum consistent. Only the table's own layout makes it
                        // unwritable.
                        return WithTable(table.substr(0, table.size() - 8));
                    },
                    TableFileFault::TableNotWritable},
        BadFileCase{"KeyStatesOfAnotherTable",
                    [] { return WithField("/keyStates", Json::array({"00|2"})); },
                    TableFileFault::KeyStatesMismatch},
        BadFileCase{"LargerThanAnyTableFile",
                    [] { return std::string(kMaxTableFileBytes + 1, ' '); },
                    TableFileFault::TooLarge}),
    test::CaseName());

TEST(TableFileTest, RefusesToMakeAFileOfATableTheRemoteCouldNotTakeBack) {
    // MakeTableFile applies the same table and remote-type checks as parsing, so it never produces
    // a file that would later be refused.
    EXPECT_EQ(MakeTableFile({"KV", "01", "02", "7315"}, "01ZZ", "", "kvcodes").fault,
              TableFileFault::TableNotWritable);
    EXPECT_EQ(MakeTableFile({"KV", "01", "02", "8888"}, test::LearnedTable(), "", "kvcodes").fault,
              TableFileFault::OtherRemoteType);
}

TEST(TableFileTest, SavesAtomicallyAndLoadsBack) {
    test::TemporaryFolder folder;
    const std::filesystem::path file = folder.Path() / "hotel.json";
    ASSERT_EQ(SaveTableFile(file, MasterTable()), TableFileFault::None);
    // SaveTableFile writes through a sibling ".tmp" file, which must be gone once the save
    // succeeds.
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
    const TableFileResult loaded = LoadTableFile(file);
    ASSERT_TRUE(loaded.file);
    EXPECT_EQ(loaded.file->table, test::LearnedTable());

    // A missing file is Unreadable, not Damaged. A save into a folder that does not exist reports
    // SaveFailed rather than throwing.
    EXPECT_EQ(LoadTableFile(folder.Path() / "missing.json").fault, TableFileFault::Unreadable);
    EXPECT_EQ(SaveTableFile(folder.Path() / "no-such-folder" / "t.json", MasterTable()),
              TableFileFault::SaveFailed);
}

}  // namespace
}  // namespace kv::provisioning
