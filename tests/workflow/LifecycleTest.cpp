/*
 * Drives the main window controller through its start, close and watcher-end paths over the
 * fixture's fakes, and checks what each path leaves behind: dialogs shown, watcher starts and
 * stops, picture loader calls, the animation file on disk and writes to the remote. Most cases
 * call Start, which runs OnCreate and then OnShow, and then press button handlers or end the fake
 * watcher through threads.EndWatcher. Codes that are learned, or left over by a failed write, link
 * most cases together. The tests check that such codes are offered again at close and written only
 * to the remote they were learned for. They also check that the codes are dropped, with a notice,
 * when another remote turns up.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/CaseName.h"
#include "tests/workflow/MainWindowFixture.h"
#include "workflow/MainWindowTexts.h"

namespace kv::workflow::testing {
namespace {

// Reads the whole file byte for byte, so the extracted animation can be compared exactly with the
// fake's content.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Overwrites the file in binary mode; the tests use it to plant a stale animation file before the
// window starts.
void WriteFile(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

TEST_F(MainWindowTest, StartShowsTheIdleWindow) {
    Start();
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_FALSE(Model().Closed());
    // Start launches the watcher once; later tests count its stops against this single start.
    EXPECT_EQ(threads.watcherStarts, 1);
    // The remote that may come back after an unplug: the first 30
    // characters of its basic information.
    ASSERT_NE(threads.watcher, nullptr);
    // The identity used for the match is the 8-character name padded with 22 spaces, making 8 + 22
    // = 30 characters, which matches; the bare 8 characters do not.
    EXPECT_TRUE(threads.watcher->RemoteBack(std::string("REMOTE-1") + std::string(22, ' ')));
    EXPECT_FALSE(threads.watcher->RemoteBack("REMOTE-1"));
    // The picture library is opened, loaded and closed during start, in that order, and nothing
    // else is called on it.
    EXPECT_EQ(pictures.calls, (std::vector<std::string>{"open", "load", "close"}));
    // The fake's animation bytes are extracted to the path given in the settings.
    EXPECT_EQ(ReadFile(AnimationFile()), "GIF89a-movie");
    EXPECT_EQ(Model().softwareVersionLabel.Text(), "V 2.2");
    // The leading space is part of the expected firmware label text.
    EXPECT_EQ(Model().firmwareVersionLabel.Text(), " 2.0");
    EXPECT_EQ(Model().remoteModelLabel.Text(), "KV R207A");
    // The table log holds the table read at start as its single line.
    EXPECT_EQ(Model().tableLog.Lines(), std::vector<std::string>{PresetTable()});
    EXPECT_EQ(Model().hintPicture.Picture(), PictureRef::Named("gifquillon"));
    // Key 04 is the one preset record in PresetTable, so it shows the preset picture at index 4.
    EXPECT_EQ(Key("04").Picture(), Pic(PictureSet::Preset, 4));
    // Nothing learned: the delete button is grey and the empty panel shows.
    EXPECT_FALSE(Model().deleteButton.Enabled());
    EXPECT_EQ(Model().deleteButton.Picture(), PictureRef::Named("deletehui"));
    EXPECT_TRUE(Model().noLearnedKeyPanel.Visible());
    for (const Control* panel :
         {&Model().learnedKeysPanel, &Model().learningPanel, &Model().deletingPanel}) {
        // Streaming the panel's name labels which panel failed the check.
        EXPECT_FALSE(panel->Visible()) << panel->Name();
    }
    // The encoder finds the style library in the program's folder.
    window->OnLearnButtonClicked();
    LearnKey("00");
    // The encoder is reached only through a finished collection, so learning is switched on and
    // key 00 learned before the program folder from the settings is checked.
    EXPECT_EQ(encoder.lastAppDir, "/opt/kvlearn/");
}

TEST_F(MainWindowTest, StartWithALearnedKeyOffersDeleting) {
    // WithLearned adds a learned record for 07 next to the preset 04; the listed states are in
    // code order, with 1 for preset and 2 for learned.
    remote.SetKeyCodeTable(WithLearned(PresetTable(), {"07"}));
    Start();
    EXPECT_EQ(ShownStates(), (KeyStateList{"04|1", "07|2"}));
    EXPECT_TRUE(Model().deleteButton.Enabled());
    EXPECT_EQ(Model().deleteButton.Picture(), PictureRef::Named("delete"));
    EXPECT_TRUE(Model().learnedKeysPanel.Visible());
    EXPECT_FALSE(Model().noLearnedKeyPanel.Visible());
    EXPECT_EQ(Key("07").Picture(), Pic(PictureSet::Learned, 7));
    // The learned key's face is disabled while the window is idle.
    EXPECT_FALSE(Key("07").FaceEnabled());
}

// With the remote unplugged and the retry prompt cancelled, the window stays open after OnCreate
// and closes only in OnShow. It closes before starting the watcher, loading pictures, writing or
// extracting the animation.
TEST_F(MainWindowTest, RefusedIdentificationClosesAtShowAndTouchesNothing) {
    remote.SetConnected(false);
    dialogs.Answer(DialogAnswer::Cancel);
    WriteFile(AnimationFile(), "left from before");
    Create();
    EXPECT_FALSE(Model().Closed());
    window->OnShow();
    EXPECT_TRUE(Model().Closed());
    EXPECT_EQ(dialogs.shown, (std::vector<ShownDialog>{Prompt("未检测到遥控器，请检查USB连接线",
                                                              DialogButtons::RetryCancel)}));
    EXPECT_EQ(threads.watcherStarts, 0);
    EXPECT_TRUE(pictures.calls.empty());
    EXPECT_TRUE(remote.Writes().empty());
    // The stale content survives, so extraction happens only after the remote has been identified.
    EXPECT_EQ(ReadFile(AnimationFile()), "left from before");
}

TEST_F(MainWindowTest, PicturesThatFailToLoadCloseTheWindowWithoutWriting) {
    // Makes the fake's picture sets fail to load.
    pictures.setsLoad = false;
    Start();
    EXPECT_EQ(dialogs.shown, (std::vector<ShownDialog>{Prompt("调用图片出错！")}));
    EXPECT_TRUE(Model().Closed());
    // The watcher started before the pictures is asked to stop by the close.
    EXPECT_EQ(threads.watcherStarts, 1);
    EXPECT_EQ(threads.watcherStops, 1);
    // The animation was extracted before the failure and stays.
    EXPECT_TRUE(std::filesystem::exists(AnimationFile()));
    // The picture library is still closed after the failed load.
    EXPECT_EQ(pictures.calls.back(), "close");
}

TEST_F(MainWindowTest, MissingAnimationDoesNotStopTheStart) {
    // An empty fake animation leads to the stale file being removed rather than kept, and the
    // window still opens.
    WriteFile(AnimationFile(), "old movie");
    pictures.animation.clear();
    Start();
    EXPECT_FALSE(Model().Closed());
    EXPECT_FALSE(std::filesystem::exists(AnimationFile()));
}

// One screen size and whether the window should warn about it.
struct ScreenCase {
    int width;
    int height;
    bool complains;
};

class ScreenCheckTest : public MainWindowTest, public ::testing::WithParamInterface<ScreenCase> {};

// Only a width below 1024 triggers the warning: 1023x768 and 800x1200 warn, while 1024x600 and
// 1280x200 do not, whatever their height.
TEST_P(ScreenCheckTest, OnlyTheWidthDecides) {
    display.width = GetParam().width;
    display.height = GetParam().height;
    // mode0 is what the fake reports when mode index 0 is read; current is the active mode.
    display.mode0 = DisplayMode{0x5C0000, 800, 600, 60};
    display.current = DisplayMode{0x5C0000, 1024, 768, 60};
    Start();
    if (!GetParam().complains) {
        EXPECT_TRUE(dialogs.shown.empty());
        EXPECT_TRUE(display.applied.empty());
        return;
    }
    EXPECT_EQ(dialogs.shown, (std::vector<ShownDialog>{Prompt(
                                 "你目前的显示器分辨率是" + std::to_string(GetParam().width) + "*" +
                                 std::to_string(GetParam().height) +
                                 "\r\n为了运行该软件，你的显示器分辨率至少要1024*768")}));
    // Only mode index 0 is read.
    EXPECT_EQ(display.readModes, std::vector<int>{0});
    ASSERT_EQ(display.applied.size(), 2u);
    // Two modes are applied in order. The first is 1024x768 at 60 with second value 0. The second
    // keeps the read modes' first field, with 1024x768 at 90 and second value 1.
    EXPECT_EQ(display.applied[0].first, (DisplayMode{0x180000, 1024, 768, 60}));
    EXPECT_EQ(display.applied[0].second, 0u);
    EXPECT_EQ(display.applied[1].first, (DisplayMode{0x5C0000, 1024, 768, 90}));
    EXPECT_EQ(display.applied[1].second, 1u);
}

INSTANTIATE_TEST_SUITE_P(Widths, ScreenCheckTest,
                         ::testing::Values(ScreenCase{1023, 768, true},
                                           ScreenCase{1024, 600, false},
                                           ScreenCase{800, 1200, true},
                                           ScreenCase{1280, 200, false}));

TEST_F(MainWindowTest, ScreenCheckSkipsTheSwitchWhenModeZeroCannotBeRead) {
    // mode0 is left unset here, so reading mode 0 fails; the warning still shows, but no mode is
    // applied and the window stays open.
    display.width = 1023;
    Start();
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(display.applied.empty());
    EXPECT_FALSE(Model().Closed());
}

// While learning with the remote connected, close is refused with a prompt and the watcher keeps
// running; once the remote is unplugged, the same click closes the window and stops the watcher
// once.
TEST_F(MainWindowTest, CloseWhileLearningIsRefusedOnlyWithTheRemoteConnected) {
    Start();
    window->OnLearnButtonClicked();
    window->OnCloseButtonClicked();
    EXPECT_FALSE(Model().Closed());
    EXPECT_EQ(dialogs.shown,
              (std::vector<ShownDialog>{Prompt("你正在学习，要退出系统请先停止学习！")}));
    EXPECT_EQ(threads.watcherStops, 0);

    remote.SetConnected(false);
    window->OnCloseButtonClicked();
    EXPECT_TRUE(Model().Closed());
    EXPECT_EQ(threads.watcherStops, 1);
}

// A plain close stops the animation once, deletes the extracted file and writes nothing.
TEST_F(MainWindowTest, NormalCloseRemovesTheAnimationFile) {
    Start();
    window->OnCloseButtonClicked();
    EXPECT_TRUE(Model().Closed());
    EXPECT_FALSE(std::filesystem::exists(AnimationFile()));
    EXPECT_EQ(animation.calls, std::vector<std::string>{"stop"});
    EXPECT_TRUE(remote.Writes().empty());
}

TEST_F(MainWindowTest, CloseWithUnwrittenCodesAsksAndWrites) {
    Start();
    window->OnLearnButtonClicked();
    LearnKey("00");
    remote.SetConnected(false);  // learning on, but unplugged: the close goes on
    dialogs.Answer(DialogAnswer::Yes);
    window->OnCloseButtonClicked();
    EXPECT_TRUE(Model().Closed());
    ASSERT_EQ(remote.Writes().size(), 1u);
    // The single write is the preset table with key 00's record merged in.
    EXPECT_EQ(MergeKeyRecord(PresetTable(), KeyRecord("00")), remote.Writes()[0]);
    EXPECT_EQ(dialogs.shown.back(), Prompt("自学习操作完成！"));
}

TEST_F(MainWindowTest, FailedWriteThenCloseAsksAgain) {
    Start();
    // After the failed write, key 00 still shows as learned (state 2) next to preset 04.
    LearnAndFailToWrite("00");
    EXPECT_EQ(ShownStates(), (KeyStateList{"00|2", "04|1"}));

    dialogs.Answer(DialogAnswer::Yes);
    window->OnCloseButtonClicked();
    // Answered Yes at close, the question leads to a second write with the same content as the
    // failed one.
    EXPECT_EQ(remote.Writes().size(), 2u);
    EXPECT_EQ(remote.Writes()[1], remote.Writes()[0]);
    // The confirmation question appears twice: once when learning stops and once at close.
    EXPECT_EQ(std::count(dialogs.shown.begin(), dialogs.shown.end(),
                         Prompt("你是否确认本次自学习的按键？", DialogButtons::YesNo)),
              2);
}

// Codes the operator confirmed stay offered after a failed write, whatever happens next
// without reaching the remote: a later run declined, a deletion whose write fails too.
class ConfirmedCodesTest : public MainWindowTest,
                           public ::testing::WithParamInterface<const char*> {};

TEST_P(ConfirmedCodesTest, AFailedWriteLeftStayPending) {
    Start();
    LearnAndFailToWrite("00");
    // Declining a later run that learned 02 must not discard the 00 confirmed earlier.
    if (std::string(GetParam()) == "later_run_declined") {
        window->OnLearnButtonClicked();
        LearnKey("02");
        dialogs.Answer(DialogAnswer::No);
        window->OnLearnButtonClicked();
    } else {
        // The deletion of 00 fails to write; writes are allowed again afterwards so that only the
        // pending codes decide the close.
        remote.SetWriteResult(false);
        window->OnDeleteButtonClicked();
        dialogs.Answer(DialogAnswer::Yes);
        window->OnKeyButtonClicked(Key("00"));
        remote.SetWriteResult(true);
    }
    EXPECT_TRUE(CloseOffersUnwrittenCodes());
}

INSTANTIATE_TEST_SUITE_P(After, ConfirmedCodesTest,
                         ::testing::Values("later_run_declined", "deletion_write_failed"));

// An OperatorClose end closes an open window on its own.
TEST_F(MainWindowTest, WatcherEndClosesTheWindowUnlessAlreadyClosing) {
    Start();
    threads.EndWatcher(device::LinkWatchEnd::OperatorClose);
    EXPECT_TRUE(Model().Closed());

    // Destroying the first controller before Start builds a second one on the same fakes, so the
    // animation calls add up across both windows.
    MainWindowTest::window.reset();
    Start();
    window->OnCloseButtonClicked();
    // A StopRequested end after a button close leaves the window closed and adds no third
    // animation stop.
    threads.EndWatcher(device::LinkWatchEnd::StopRequested);
    EXPECT_TRUE(Model().Closed());
    EXPECT_EQ(animation.calls, (std::vector<std::string>{"stop", "stop"}));
}

TEST_F(MainWindowTest, CloseChosenAtTheLinksLossEndsLearningWithTheRemoteBack) {
    Start();
    window->OnLearnButtonClicked();
    LearnKey("00");
    // The remote was plugged in again while the operator answered the loss's prompts with
    // "close": the watcher has ended, and the window must not stay open without it.
    dialogs.Answer(DialogAnswer::Yes);
    // Yes answers the confirmation raised by the closing end, so the learned code is written
    // before the window closes.
    threads.EndWatcher(device::LinkWatchEnd::OperatorClose);
    EXPECT_TRUE(Model().Closed());
    ASSERT_EQ(remote.Writes().size(), 1u);
    EXPECT_EQ(dialogs.shown.back(), Prompt("自学习操作完成！"));
}

// Notice that another remote is attached and the learned codes were not written to it.
const ShownDialog kOtherRemoteNotWritten =
    Prompt("连接的是另一个遥控器，本次自学习的按键编码未写入遥控器！");

TEST_F(MainWindowTest, AnotherRemoteEndsLearningAndGetsNoneOfItsCodes) {
    Start();
    window->OnLearnButtonClicked();
    LearnKey("00");
    // Clearing the dialog list keeps only what the watcher's end raises.
    dialogs.shown.clear();
    // The other remote is connected, and learning is on: the close goes on
    // all the same, since the remote it learned for is gone.
    threads.EndWatcher(device::LinkWatchEnd::OtherRemote);
    EXPECT_TRUE(Model().Closed());
    EXPECT_EQ(dialogs.shown, std::vector<ShownDialog>{kOtherRemoteNotWritten});
    EXPECT_TRUE(remote.Writes().empty());
}

// With learning on but nothing learned, the OtherRemote end closes the window without any notice.
TEST_F(MainWindowTest, AnotherRemoteWithNothingLearnedClosesSilently) {
    Start();
    window->OnLearnButtonClicked();
    threads.EndWatcher(device::LinkWatchEnd::OtherRemote);
    EXPECT_TRUE(Model().Closed());
    EXPECT_TRUE(dialogs.shown.empty());
}

// Codes left pending by a failed write are still not written when another remote appears; the
// write count stays at the one failed attempt.
TEST_F(MainWindowTest, CodesLeftByAFailedWriteNeverReachAnotherRemote) {
    Start();
    LearnAndFailToWrite("00");
    dialogs.shown.clear();

    threads.EndWatcher(device::LinkWatchEnd::OtherRemote);
    EXPECT_TRUE(Model().Closed());
    EXPECT_EQ(dialogs.shown, std::vector<ShownDialog>{kOtherRemoteNotWritten});
    EXPECT_EQ(remote.Writes().size(), 1u);
}

// How the confirmation of a learning run comes on screen.
struct ConfirmationCase {
    const char* name;
    bool unplugged;  // the close is only let through while learning when unplugged
    // Controller handler whose call raises the confirmation question.
    void (MainWindowController::*action)();
};

class ConfirmationTest : public MainWindowTest,
                         public ::testing::WithParamInterface<ConfirmationCase> {};

// The OtherRemote end arrives while the question is open. Even though Yes is then answered,
// nothing is written and the window closes with the notice.
TEST_P(ConfirmationTest, AnotherRemoteFoundMeanwhileGetsNoWrite) {
    Start();
    window->OnLearnButtonClicked();
    LearnKey("00");
    remote.SetConnected(!GetParam().unplugged);
    dialogs.shown.clear();
    // The question's own event loop runs the watcher's end before the
    // operator answers Yes.
    dialogs.whileShown = [this](const std::string& text) {
        if (text == "你是否确认本次自学习的按键？") {
            threads.EndWatcher(device::LinkWatchEnd::OtherRemote);
        }
    };
    dialogs.Answer(DialogAnswer::Yes);
    (*window.*GetParam().action)();
    EXPECT_TRUE(Model().Closed());
    EXPECT_TRUE(remote.Writes().empty());
    EXPECT_EQ(dialogs.shown, (std::vector<ShownDialog>{
                                 Prompt("你是否确认本次自学习的按键？", DialogButtons::YesNo),
                                 kOtherRemoteNotWritten}));
}

INSTANTIATE_TEST_SUITE_P(
    Moments, ConfirmationTest,
    ::testing::Values(
        ConfirmationCase{"StopLearning", false, &MainWindowController::OnLearnButtonClicked},
        ConfirmationCase{"CloseUnplugged", true, &MainWindowController::OnCloseButtonClicked}),
    test::CaseName());

// The update button gives the same plain message whether the window is idle or learning.
TEST_F(MainWindowTest, UpdateButtonAnswersWithAPlainMessageInEveryState) {
    Start();
    window->OnUpdateButtonClicked();
    window->OnLearnButtonClicked();
    window->OnUpdateButtonClicked();
    EXPECT_EQ(dialogs.shown, (std::vector<ShownDialog>{Plain("您的程序是最新的，不许更新！"),
                                                       Plain("您的程序是最新的，不许更新！")}));
}

// Destroying the controller releases the worker threads exactly once.
TEST_F(MainWindowTest, DestroyingTheWindowReleasesTheWorkers) {
    Start();
    window.reset();
    EXPECT_EQ(threads.releases, 1);
}

}  // namespace
}  // namespace kv::workflow::testing
