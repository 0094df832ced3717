/*
 * Tests how the window identifies the remote when created. Failed links are retried or cancelled
 * through dialogs, then version and type fields are checked against refusal messages, and
 * unreadable info or tables are handled. Create() only runs identification; the test then calls
 * OnShow to see whether the window closes. A refusal or failure closes the window on show and
 * never starts the watcher. The identity the watcher later compares against is cut to the first
 * thirty characters.
 */
#include <gtest/gtest.h>

#include "tests/workflow/MainWindowFixture.h"
#include "workflow/MainWindowTexts.h"

namespace kv::workflow::testing {
namespace {

// The refusal texts embed this host, so the expected messages follow whatever texts::MakerHost
// returns.
const std::string kHost = texts::MakerHost();

// One identification attempt: the major, minor and type fields fed to BasicInfo, and the single
// dialog text expected.
struct VersionCase {
    const char* major;
    const char* minor;
    const char* type;
    std::string refusal;  // "" when the remote is accepted
};

// Lets gtest print a failing parameter as major/minor/type instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const VersionCase& c) {
    return out << c.major << "/" << c.minor << "/" << c.type;
}

// The three firmware messages differ only in wording, so each case pins which check produced its
// refusal.
const std::string kFirmwareA =
    "遥控器固件程序版本比较低，请到" + kHost + "网站下载最新的固件程序版本！";
const std::string kType =
    "自学习软件不支持改遥控器，请到" + kHost + "网站下载最新的该款自学习软件！";
const std::string kSoftware = "自学习软件版本比较低，请到" + kHost + "下载最新的该款自学习软件！";
const std::string kFirmwareB =
    "遥控器固件程序版本比较低，请到" + kHost + "下载最新的固件程序版本！";
const std::string kFirmwareC = "遥控器固件版本比较低，请到" + kHost + "下载最新的固件程序版本！";

class VersionCheckTest : public MainWindowTest,
                         public ::testing::WithParamInterface<VersionCase> {};

// Every case, accepted or refused, must still set the firmware label before any check can stop
// identification.
TEST_P(VersionCheckTest, RefusesWithItsMessageOrAccepts) {
    const VersionCase& c = GetParam();
    remote.SetBasicInfo(BasicInfo(c.major, c.minor, c.type));
    Create();
    // The firmware label is set for every remote that could be read.
    EXPECT_EQ(Model().firmwareVersionLabel.Text(), " 2.0");
    // The accepted path shows no dialog, sets the model label, stays open on show and loads the
    // preset key state.
    if (c.refusal.empty()) {
        EXPECT_TRUE(dialogs.shown.empty());
        EXPECT_EQ(Model().remoteModelLabel.Text(), "KV R207A");
        window->OnShow();
        EXPECT_FALSE(Model().Closed());
        EXPECT_EQ(ShownStates(), KeyStateList{"04|1"});
        return;
    }
    // A refusal is exactly one plain dialog, with nothing shown before or after it.
    EXPECT_EQ(dialogs.shown, std::vector<ShownDialog>{Plain(c.refusal)});
    // Nothing after the refusal: no model label, no table.
    EXPECT_EQ(Model().remoteModelLabel.Text(), "");
    EXPECT_TRUE(Model().tableLog.Lines().empty());
    // The window closes as soon as it is shown.
    window->OnShow();
    EXPECT_TRUE(Model().Closed());
    EXPECT_EQ(threads.watcherStarts, 0);
}

// Only 01/02/7315 is accepted. Type 8888 yields the firmware message kFirmwareA even with versions
// 00/00, and type 7316 yields kType; for type 7315, major 00 gives kFirmwareB, a higher major or
// minor gives kSoftware, and minor 01 gives kFirmwareC.
INSTANTIATE_TEST_SUITE_P(
    Cases, VersionCheckTest,
    ::testing::Values(
        VersionCase{"01", "02", "7315", ""}, VersionCase{"01", "02", "8888", kFirmwareA},
        VersionCase{"00", "00", "8888", kFirmwareA}, VersionCase{"01", "02", "7316", kType},
        VersionCase{"00", "02", "7315", kFirmwareB}, VersionCase{"02", "02", "7315", kSoftware},
        VersionCase{"01", "03", "7315", kSoftware}, VersionCase{"01", "01", "7315", kFirmwareC},
        // Type before versions, major before minor.
        VersionCase{"00", "03", "7316", kType}, VersionCase{"00", "03", "7315", kFirmwareB},
        VersionCase{"02", "01", "7315", kSoftware},
        // Either letter case reads: 0x0a is above 1.
        VersionCase{"0a", "02", "7315", kSoftware},
        // Versions that are not hexadecimal cannot be served.
        VersionCase{"0G", "02", "7315", kSoftware}, VersionCase{"01", " 2", "7315", kSoftware}));

// Three failed link checks, each answered Retry, show three dialogs. The idle callback passed in
// the settings runs once, and the window then opens normally.
TEST_F(MainWindowTest, RetryAsksAgainUntilTheRemoteIsThere) {
    remote.ScriptLinkStates({false, false, false});
    dialogs.Answer(DialogAnswer::Retry);
    dialogs.Answer(DialogAnswer::Retry);
    dialogs.Answer(DialogAnswer::Retry);
    int pumped = 0;
    // The window is built by hand because this test needs its own settings with a counting idle
    // callback.
    MainWindowPorts ports{remote,    dialogs,   pictures, display,
                          animation, converter, encoder,  threads};
    window = std::make_unique<MainWindowController>(
        ports, MainWindowSettings{"/opt/kvlearn/", AnimationFile(), [&pumped] { ++pumped; }});
    window->OnCreate();
    EXPECT_EQ(dialogs.shown.size(), 3u);
    EXPECT_EQ(pumped, 1);
    window->OnShow();
    EXPECT_FALSE(Model().Closed());
}

// After Retry then Cancel, identification stops before reading the firmware version. The close on
// show adds no further dialog.
TEST_F(MainWindowTest, CancelEndsIdentificationSilently) {
    remote.ScriptLinkStates({false, false});
    dialogs.Answer(DialogAnswer::Retry);
    dialogs.Answer(DialogAnswer::Cancel);
    Create();
    EXPECT_EQ(dialogs.shown.size(), 2u);
    EXPECT_TRUE(Model().firmwareVersionLabel.Text().empty());
    window->OnShow();
    EXPECT_TRUE(Model().Closed());
    EXPECT_EQ(dialogs.shown.size(), 2u);
}

// A nullopt field makes the fake remote fail that read.
struct ReadFailureCase {
    const char* name;
    std::optional<std::string> basicInfo;
    std::optional<std::string> table;
};

class ReadFailureTest : public MainWindowTest,
                        public ::testing::WithParamInterface<ReadFailureCase> {};

// Any read failure, or a table whose counts are not hexadecimal, closes the window on show with no
// dialog, no key states and no write.
TEST_P(ReadFailureTest, FailsWithoutAMessageAndWithoutKeyStates) {
    remote.SetBasicInfo(GetParam().basicInfo);
    remote.SetKeyCodeTable(GetParam().table);
    Create();
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(ShownStates().empty());
    window->OnShow();
    EXPECT_TRUE(Model().Closed());
    EXPECT_TRUE(remote.Writes().empty());
}

// The lambda uses each case's name as the test name's suffix.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadFailureTest,
    ::testing::Values(ReadFailureCase{"BasicInfo", std::nullopt, PresetTable()},
                      ReadFailureCase{"Table", BasicInfo("01", "02", "7315"), std::nullopt},
                      ReadFailureCase{"PairCountNotHex", BasicInfo("01", "02", "7315"), "0G00"},
                      ReadFailureCase{"EntryCountNotHex", BasicInfo("01", "02", "7315"),
                                      "00Z1048000000000"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// The basic info carries a 40-character identity. The watcher accepts thirty X's and refuses a
// string that differs only in its thirtieth character, so exactly the first thirty characters are
// compared.
TEST_F(MainWindowTest, IdentityIsTheFirstThirtyCharacters) {
    remote.SetBasicInfo(BasicInfo("01", "02", "7315", std::string(40, 'X')));
    Start();
    // Only that remote is taken back after an unplug.
    ASSERT_NE(threads.watcher, nullptr);
    EXPECT_TRUE(threads.watcher->RemoteBack(std::string(30, 'X')));
    EXPECT_FALSE(threads.watcher->RemoteBack(std::string(29, 'X') + 'Y'));
}

}  // namespace
}  // namespace kv::workflow::testing
