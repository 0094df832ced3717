/*
 * Tests LinkWatcher, which checks the remote's link on its own thread, pauses on the clock between
 * passes, and hands each report ("up", "down", "lost", "back <identity>", "restored") to its owner
 * through the UI dispatcher. FakeRemote scripts link states and the basic-info read, FakeClock
 * records every pause, and TestDispatcher runs queued reports on the test thread only when a test
 * steps it. RecordingLinkEvents logs the reports, answers each loss with the next queued
 * LinkLossReply, and records how the watch ended. The tests pin down the order of steps within a
 * pass, the owner's part in judging a returning remote, and teardown while a report is pending.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "device/LinkWatcher.h"
#include "tests/support/CaseName.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeRemote.h"
#include "tests/support/RecordingLinkEvents.h"
#include "tests/support/TestDispatcher.h"

namespace kv::device {
namespace {

using namespace std::chrono_literals;

// Exactly the 30 characters that identify the remote.
const std::string kIdentity = "KV R207A identity 000000000001";
// Identity first, then '|'-separated fields; the SameIdentityOtherVersion case shows that only the
// first 30 characters are compared.
const std::string kBasicInfo = kIdentity + "|0202|0A";

class LinkWatcherTest : public ::testing::Test {
  protected:
    // Every test starts with a readable basic info unless it sets its own.
    LinkWatcherTest() { remote.SetBasicInfo(kBasicInfo); }

    // There is no separate start call, so the watch is treated as running from construction;
    // nothing is reported until the test steps ui.
    void StartWatching() {
        watcher = std::make_unique<LinkWatcher>(LinkWatcherPorts{remote, clock, ui, owner});
    }

    // Steps the watcher until it is about to report a loss (the report
    // itself waits in the queue, not yet run).
    void RunToFirstLoss() {
        // "down" has been run on the UI thread; WaitForTask then blocks until the watcher has
        // queued its next report, which the check below shows is not yet "lost".
        ASSERT_TRUE(ui.RunUntil([&] { return owner.Saw("down"); }));
        ASSERT_TRUE(ui.WaitForTask());
        ASSERT_FALSE(owner.Saw("lost"));
    }

    test::FakeRemote remote;
    test::FakeClock clock;
    test::TestDispatcher ui;
    // The owner holds kIdentity as the remote it expects back, so the owner, not the watcher,
    // decides whether a returning remote is the same one.
    test::RecordingLinkEvents owner{kIdentity};
    // Last: goes first, while everything it uses is still there.
    std::unique_ptr<LinkWatcher> watcher;
};

// No link states are scripted, so every pass finds the remote connected and reports "up"; three
// reports are enough to see passes repeat.
TEST_F(LinkWatcherTest, ConnectedRemoteIsReportedUntilTheStopRequest) {
    StartWatching();
    ASSERT_TRUE(ui.RunUntil([&] { return owner.Log().size() == 3; }));
    watcher->RequestStop();
    ASSERT_TRUE(ui.RunUntil([&] { return !owner.ends.empty(); }));

    EXPECT_EQ(owner.ends, std::vector{LinkWatchEnd::StopRequested});
    EXPECT_EQ(owner.endThreads, std::vector{std::this_thread::get_id()});
    for (const std::string& line : owner.Log()) {
        EXPECT_EQ(line, "up");
    }
    // While the link never drops, the identity is never read.
    EXPECT_EQ(remote.BasicInfoReads(), 0);
    for (const auto pause : clock.Pauses()) {
        EXPECT_EQ(pause, kLinkPollInterval);
    }
}

// Pass one reports "up" and pauses, pass two reports "down" and pauses, and only then is "lost"
// reported, so two pauses come before the loss.
TEST_F(LinkWatcherTest, UnplugIsReportedAsALossAfterThePause) {
    remote.ScriptLinkStates({true, false});
    StartWatching();
    ASSERT_TRUE(ui.RunUntil([&] { return owner.Saw("lost"); }));

    EXPECT_EQ(owner.Log(), (std::vector<std::string>{"up", "down", "lost"}));
    EXPECT_EQ(clock.Pauses(), (std::vector{kLinkPollInterval, kLinkPollInterval}));
    EXPECT_TRUE(owner.ends.empty());
}

struct RemoteBackCase {
    const char* name;
    std::string basicInfo;
    bool readFails;
    std::string reported;  // the identity the owner hears
    bool sameRemote;       // the owner's verdict
};

class RemoteBackTest : public LinkWatcherTest,
                       public ::testing::WithParamInterface<RemoteBackCase> {};

TEST_P(RemoteBackTest, TheOwnerJudgesWhoCameBack) {
    const RemoteBackCase& c = GetParam();
    // An empty optional makes the read fail; the owner then hears an empty identity.
    remote.SetBasicInfo(c.readFails ? std::nullopt : std::optional<std::string>(c.basicInfo));
    remote.ScriptLinkStates({true, false, true});
    StartWatching();
    ASSERT_TRUE(ui.RunUntil([&] { return !owner.ends.empty() || owner.Saw("restored"); }));

    // The identity is read once, when the link comes back.
    EXPECT_EQ(remote.BasicInfoReads(), 1);
    // The identity is judged before the pass's pause: another remote ends
    // the watcher without it.
    EXPECT_EQ(clock.Pauses().size(), c.sameRemote ? 3u : 2u);
    // Pass three finds the link again: "up" is reported, then "back" with the identity read from
    // the first 30 characters of basic info.
    const std::vector<std::string> untilBack = {"up", "down", "lost", "up", "back " + c.reported};
    if (c.sameRemote) {
        std::vector<std::string> all = untilBack;
        all.emplace_back("restored");
        EXPECT_EQ(owner.Log(), all);
        EXPECT_TRUE(owner.ends.empty());
    } else {
        // Nothing is restored: the window is about to close.
        EXPECT_EQ(owner.Log(), untilBack);
        EXPECT_EQ(owner.ends, std::vector{LinkWatchEnd::OtherRemote});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Reconnection, RemoteBackTest,
    ::testing::Values(RemoteBackCase{"Same", kBasicInfo, false, kIdentity, true},
                      RemoteBackCase{"SameIdentityOtherVersion", kIdentity + "|0303|0B", false,
                                     kIdentity, true},
                      RemoteBackCase{"Another", "KV R207A identity 000000000002|0202|0A", false,
                                     "KV R207A identity 000000000002", false},
                      // The read buffer's zero filler completes the 30 characters.
                      RemoteBackCase{"ShorterIdentity", "KV R207A identity 00000000000", false,
                                     std::string("KV R207A identity 00000000000") + '\0', false},
                      RemoteBackCase{"Unreadable", kBasicInfo, true, "", false}),
    test::CaseName());

struct LossCase {
    const char* name;
    std::vector<LinkLossReply> replies;
    std::optional<LinkWatchEnd> end;
};

class LossReplyTest : public LinkWatcherTest, public ::testing::WithParamInterface<LossCase> {};

TEST_P(LossReplyTest, RepliesWhileUnplugged) {
    const LossCase& c = GetParam();
    // Every pass finds the remote unplugged, so each pass produces one "down" and one loss, and
    // each loss uses up one queued reply.
    remote.SetConnected(false);
    owner.QueueReplies(c.replies);
    StartWatching();
    // Recounts on each call, because the log grows while ui runs.
    const auto losses = [&] { return std::count(owner.Log().begin(), owner.Log().end(), "lost"); };
    ASSERT_TRUE(ui.RunUntil([&] {
        // With a Close reply the run ends on the end report; otherwise it ends once every reply
        // has been used on a loss.
        return c.end ? !owner.ends.empty()
                     : losses() == static_cast<std::ptrdiff_t>(c.replies.size());
    }));

    if (c.end) {
        EXPECT_EQ(owner.ends, std::vector{*c.end});
    } else {
        EXPECT_TRUE(owner.ends.empty());
    }
    // Each loss belongs to a pass of its own.
    EXPECT_EQ(std::count(owner.Log().begin(), owner.Log().end(), "down"), losses());
    EXPECT_EQ(losses(), static_cast<std::ptrdiff_t>(c.replies.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Replies, LossReplyTest,
    ::testing::Values(LossCase{"KeepWatchingReportsAgainNextPass",
                               {LinkLossReply::KeepWatching, LinkLossReply::KeepWatching},
                               std::nullopt},
                      LossCase{"CloseEndsTheWatcher",
                               {LinkLossReply::KeepWatching, LinkLossReply::Close},
                               LinkWatchEnd::OperatorClose}),
    test::CaseName());

struct PassOrderCase {
    const char* name;
    std::vector<bool> linkStates;
    std::string basicInfo;
    std::vector<LinkLossReply> replies;
    // Run until the watcher ends, else until the remote is restored.
    bool untilEnd;
    std::vector<std::string> steps;
};

class PassOrderTest : public LinkWatcherTest,
                      public ::testing::WithParamInterface<PassOrderCase> {};

TEST_P(PassOrderTest, StepsOfEachPassInOrder) {
    const PassOrderCase& c = GetParam();
    remote.ScriptLinkStates(c.linkStates);
    remote.SetBasicInfo(c.basicInfo);
    owner.QueueReplies(c.replies);
    // Reports as the UI thread ran them, with the pauses the watcher took in
    // between.
    std::vector<std::string> steps;
    std::size_t pausesSeen = 0;
    // Before each report is recorded, one "pause 200" is added for every pause the clock logged
    // since the previous report, so steps interleaves reports and pauses in the order they
    // happened.
    owner.OnReport([&](const std::string& line) {
        for (const std::size_t pauses = clock.Pauses().size(); pausesSeen < pauses; ++pausesSeen) {
            steps.emplace_back("pause 200");
        }
        steps.push_back(line);
    });
    StartWatching();
    ASSERT_TRUE(
        ui.RunUntil([&] { return c.untilEnd ? !owner.ends.empty() : owner.Saw("restored"); }));

    EXPECT_EQ(steps, c.steps);
    // No pause after the last step: the watcher is held at its next report,
    // or has ended.
    EXPECT_EQ(clock.Pauses().size(), pausesSeen);
    for (const auto pause : clock.Pauses()) {
        EXPECT_EQ(pause, 200ms);
    }
}

INSTANTIATE_TEST_SUITE_P(Passes, PassOrderTest,
                         ::testing::Values(PassOrderCase{"SameRemoteBack",
                                                         {true, false, true},
                                                         kBasicInfo,
                                                         {LinkLossReply::KeepWatching},
                                                         false,
                                                         {"up", "pause 200", "down", "pause 200",
                                                          "lost", "up", "back " + kIdentity,
                                                          "pause 200", "restored"}},
                                           PassOrderCase{"OtherRemoteBack",
                                                         {false, true},
                                                         "KV R207A identity 000000000002",
                                                         {LinkLossReply::KeepWatching},
                                                         true,
                                                         {"down", "pause 200", "lost", "up",
                                                          "back KV R207A identity 000000000002"}},
                                           PassOrderCase{"Close",
                                                         {false},
                                                         kBasicInfo,
                                                         {LinkLossReply::Close},
                                                         true,
                                                         {"down", "pause 200", "lost"}}),
                         test::CaseName());

// The stop is requested while "lost" is still queued; the watcher sees it only after that report
// has run and been answered.
TEST_F(LinkWatcherTest, StopRequestedDuringAReportIsSeenAfterIt) {
    remote.SetConnected(false);
    StartWatching();
    RunToFirstLoss();

    watcher->RequestStop();
    ASSERT_TRUE(ui.RunUntil([&] { return !owner.ends.empty(); }));

    EXPECT_EQ(owner.ends, std::vector{LinkWatchEnd::StopRequested});
    // No further pass after the loss was answered.
    EXPECT_EQ(remote.LinkStateCalls(), 1);
    EXPECT_EQ(owner.Log(), (std::vector<std::string>{"down", "lost"}));
}

// The "lost" report is queued but not yet run when the watcher is destroyed.
TEST_F(LinkWatcherTest, DestroyedWhileItsReportWaitsInTheQueue) {
    remote.SetConnected(false);
    StartWatching();
    RunToFirstLoss();

    // The UI thread joins while the watcher waits for it: this must return.
    watcher.reset();
    ui.RunPending();

    // The queued "lost" never reaches the owner, and no end is reported.
    EXPECT_EQ(owner.Log(), std::vector<std::string>{"down"});
    EXPECT_TRUE(owner.ends.empty());
}

// The watcher is destroyed from inside the owner's handling of "lost", before the Close reply can
// be acted on.
TEST_F(LinkWatcherTest, DestroyedWhileAReportRuns) {
    remote.SetConnected(false);
    owner.QueueReplies({LinkLossReply::Close});
    // The window closes inside the owner's answer (a message box's own
    // event loop).
    owner.OnReport([&](const std::string& line) {
        if (line == "lost") {
            watcher.reset();
        }
    });
    StartWatching();
    ASSERT_TRUE(ui.RunUntil([&] { return watcher == nullptr; }));
    ui.RunPending();

    // The reply went nowhere: no end report.
    EXPECT_TRUE(owner.ends.empty());
    EXPECT_EQ(owner.Log(), (std::vector<std::string>{"down", "lost"}));
}

}  // namespace
}  // namespace kv::device
