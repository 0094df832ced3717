// What the operator sees of the link watcher's reports. The texts are spelt
// out here, leading spaces included, rather than taken from the window's
// own constants.
#include <gtest/gtest.h>

#include "tests/support/CaseName.h"
#include "tests/workflow/MainWindowFixture.h"

namespace kv::workflow::testing {
namespace {

using device::LinkLossReply;

class LinkReportsTest : public MainWindowTest {
  protected:
    void SetUp() override {
        Start();
        dialogs.shown.clear();
        ASSERT_NE(threads.watcher, nullptr);
    }
    device::LinkEvents& Watcher() { return *threads.watcher; }

    // The remote picture and the two work buttons, as the operator sees them.
    void ExpectRemoteAvailable(bool available) {
        EXPECT_EQ(Model().remoteBox.Visible(), available);
        EXPECT_EQ(Model().learnButton.Enabled(), available);
        EXPECT_EQ(Model().deleteButton.Enabled(), available);
    }
};

TEST_F(LinkReportsTest, EveryLookShowsTheLinkState) {
    Watcher().LinkChecked(false);
    EXPECT_EQ(Model().linkStateLabel.Text(), " 遥控器连接断开");
    Watcher().LinkChecked(true);
    EXPECT_EQ(Model().linkStateLabel.Text(), " 遥控器连接正常");
    EXPECT_TRUE(dialogs.shown.empty());
}

struct LossCase {
    const char* name;
    std::vector<DialogAnswer> answers;
    LinkLossReply reply;
};

class LinkLossTest : public LinkReportsTest, public ::testing::WithParamInterface<LossCase> {};

TEST_P(LinkLossTest, TakesTheRemoteAwayAndAsksTheOperator) {
    const LossCase& c = GetParam();
    for (const DialogAnswer answer : c.answers) {
        dialogs.Answer(answer);
    }
    EXPECT_EQ(Watcher().LinkLost(), c.reply);

    ExpectRemoteAvailable(false);
    std::vector<ShownDialog> expected = {
        Prompt("未检测到遥控器，请重新连接遥控器！", DialogButtons::RetryCancel)};
    if (c.answers.size() > 1) {
        expected.push_back(Prompt("您需要关闭自学习软件吗！", DialogButtons::OkCancel));
    }
    EXPECT_EQ(dialogs.shown, expected);
    EXPECT_TRUE(dialogs.AllAnswersUsed());
    // The watcher's answer alone closes nothing: its end does.
    EXPECT_FALSE(Model().Closed());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, LinkLossTest,
    ::testing::Values(
        LossCase{"Retry", {DialogAnswer::Retry}, LinkLossReply::KeepWatching},
        LossCase{"CancelThenOk", {DialogAnswer::Cancel, DialogAnswer::Ok}, LinkLossReply::Close},
        LossCase{"CancelThenCancel",
                 {DialogAnswer::Cancel, DialogAnswer::Cancel},
                 LinkLossReply::KeepWatching}),
    test::CaseName());

TEST_F(LinkReportsTest, OnlyTheIdentifiedRemoteIsTakenBack) {
    const std::string identity = "REMOTE-1" + std::string(22, ' ');
    EXPECT_TRUE(Watcher().RemoteBack(identity));
    EXPECT_FALSE(Watcher().RemoteBack("REMOTE-2" + std::string(22, ' ')));
    EXPECT_FALSE(Watcher().RemoteBack(identity.substr(0, 29)));
    // One whose basic information cannot be read.
    EXPECT_FALSE(Watcher().RemoteBack(""));
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(LinkReportsTest, RestoredRemoteGetsBothButtonsBackWithNothingLearned) {
    dialogs.Answer(DialogAnswer::Retry);
    Watcher().LinkLost();
    Watcher().LinkRestored();
    // The delete button comes back even though no key is learned.
    ExpectRemoteAvailable(true);
}

}  // namespace
}  // namespace kv::workflow::testing
