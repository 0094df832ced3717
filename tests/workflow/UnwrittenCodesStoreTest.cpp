// The file of learned codes not yet in the remote: one per remote, only
// tables the remote could take come back out of it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/CaseName.h"
#include "tests/support/TemporaryFolder.h"
#include "workflow/UnwrittenCodes.h"

namespace kv::workflow {
namespace {

// A whole table that the store takes and gives back unchanged. Its first 9 characters serve below
// as a file cut short.
const std::string kTable =
    "0001"
    "00CF0A00040E0002"
    "11223344"
    "5566";
// An identity padded with spaces, used as is. The second identity below differs only in its last
// digit.
const std::string kOurs = "KV R207A VIRTUAL 000001        ";

// Every test gets a new temporary folder, with the store in its unwritten subfolder.
class UnwrittenCodesStoreTest : public ::testing::Test {
  protected:
    test::TemporaryFolder folder_;
    UnwrittenCodes store_{folder_.Path() / "unwritten"};
};

TEST_F(UnwrittenCodesStoreTest, KeepsTheTableForItsRemoteUntilRemoved) {
    ASSERT_TRUE(store_.Save(kOurs, kTable));
    EXPECT_EQ(store_.Load(kOurs), kTable);
    // A table saved for one remote is never given to another.
    EXPECT_EQ(store_.Load("KV R207A VIRTUAL 000002        "), std::nullopt);
    store_.Remove(kOurs);
    EXPECT_EQ(store_.Load(kOurs), std::nullopt);
}

// Identities are whatever the remote reports: each gives a file name of its
// own inside the folder.
TEST_F(UnwrittenCodesStoreTest, AnyIdentityHasAFileOfItsOwnInTheFolder) {
    // Path parts, an embedded NUL, non-UTF-8 bytes, reserved filename characters and the empty
    // string must each still map inside the folder.
    const std::string identities[] = {
        kOurs, "../../etc/passwd", std::string("a\0b", 3), std::string("a\0c", 3), "\xff\xfe/\\:*?",
        ""};
    for (const std::string& identity : identities) {
        const auto file = store_.FileFor(identity);
        EXPECT_EQ(file.parent_path(), folder_.Path() / "unwritten");
        // The substring is empty, so every identity saves the same table.
        ASSERT_TRUE(store_.Save(identity, kTable + identity.substr(0, 0)));
    }
    // Identities that differ only after a NUL still get separate files.
    EXPECT_NE(store_.FileFor(std::string("a\0b", 3)), store_.FileFor(std::string("a\0c", 3)));
    // Six files for six identities: none collided, none landed elsewhere.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.Path() / "unwritten"),
                            std::filesystem::directory_iterator()),
              std::size(identities));
}

struct DamagedCase {
    const char* name;
    std::string content;
};

class DamagedUnwrittenFile : public UnwrittenCodesStoreTest,
                             public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedUnwrittenFile, GivesNothingAndIsRemoved) {
    ASSERT_TRUE(store_.Save(kOurs, kTable));
    // Saving first puts the file where FileFor says, then its content is replaced.
    std::ofstream(store_.FileFor(kOurs), std::ios::binary | std::ios::trunc) << GetParam().content;
    EXPECT_EQ(store_.Load(kOurs), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(store_.FileFor(kOurs)));
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedUnwrittenFile,
                         ::testing::Values(DamagedCase{"empty", ""},
                                           DamagedCase{"cut_short", kTable.substr(0, 9)},
                                           DamagedCase{"not_hex", "0001zz"},
                                           DamagedCase{"binary", std::string("\0\xff\x01", 3)},
                                           DamagedCase{"too_large", std::string(20000, '0')}),
                         test::CaseName());

// A store with an empty folder path saves nothing and loads nothing.
TEST(UnwrittenCodesWithoutFolder, KeepsNothing) {
    const UnwrittenCodes store{{}};
    EXPECT_FALSE(store.Save(kOurs, kTable));
    EXPECT_EQ(store.Load(kOurs), std::nullopt);
}

}  // namespace
}  // namespace kv::workflow
