// The two workers against the built-in virtual remote, whose every transfer
// takes its time on the fake clock: a whole 7-second collection runs in a
// moment, and the real remote's locking is exercised under ThreadSanitizer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "device/CodeCollector.h"
#include "device/LinkWatcher.h"
#include "device/VirtualRemote.h"
#include "format/BasicInfo.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingLinkEvents.h"
#include "tests/support/RoomRemoteOperator.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestDispatcher.h"

namespace kv::device {
namespace {

class ThreadsOnVirtualRemoteTest : public ::testing::Test {
  protected:
    ThreadsOnVirtualRemoteTest() {
        VirtualRemote::Opened opened = VirtualRemote::Open(folder_.Path(), clock);
        remote = std::move(opened.remote);
        if (remote) {
            room = std::make_unique<test::RoomRemoteOperator>(*remote);
        }
    }
    ~ThreadsOnVirtualRemoteTest() override {
        collector.reset();
        watcher.reset();
        room.reset();
        remote.reset();
    }

    bool StartCollecting() {
        return StartCollection(collector, collectControl, CollectorPorts{*room, clock, ui},
                               [this](std::string collectedCode) {
                                   collector.reset();
                                   collected.push_back(std::move(collectedCode));
                               });
    }

    kv::test::TemporaryFolder folder_{"kv-threads"};
    test::FakeClock clock{{10, 15, 0}};
    test::TestDispatcher ui;
    std::unique_ptr<VirtualRemote> remote;
    std::unique_ptr<test::RoomRemoteOperator> room;
    std::atomic<int> collectControl{kCollectMayRun};
    std::vector<std::string> collected;
    std::unique_ptr<CodeCollector> collector;
    std::unique_ptr<LinkWatcher> watcher;
};

TEST_F(ThreadsOnVirtualRemoteTest, NothingPressedEndsAfterSevenSeconds) {
    ASSERT_NE(remote, nullptr);
    ASSERT_TRUE(StartCollecting());
    ASSERT_TRUE(ui.RunUntil([&] { return !collected.empty(); }));

    EXPECT_EQ(collected, std::vector<std::string>{""});
    EXPECT_EQ(clock.Stamps().back(), (TimeOfDay{10, 15, 7}));
}

TEST_F(ThreadsOnVirtualRemoteTest, PressedRoomKeyIsCapturedWhole) {
    ASSERT_NE(remote, nullptr);
    room->PressWhenListening({IrProtocol::Nec, 0x04, 0x08});
    ASSERT_TRUE(StartCollecting());
    ASSERT_TRUE(ui.RunUntil([&] { return !collected.empty(); }));

    ASSERT_EQ(collected.front().size(), kCaptureSize);
    EXPECT_NE(collected.front().find("7FFF"), std::string::npos);
    EXPECT_FALSE(remote->InCaptureMode());
    EXPECT_FALSE(remote->HoldsCaughtSignal());
}

// The technician's report: a press made while no key was being collected
// came out as the capture of the next key clicked.
TEST_F(ThreadsOnVirtualRemoteTest, PressBeforeTheCollectionIsNotItsCapture) {
    ASSERT_NE(remote, nullptr);
    ASSERT_TRUE(remote->PressRoomKey(IrProtocol::Nec, 0x04, 0x08));
    ASSERT_TRUE(StartCollecting());
    ASSERT_TRUE(ui.RunUntil([&] { return !collected.empty(); }));

    EXPECT_EQ(collected, std::vector<std::string>{""});
}

TEST_F(ThreadsOnVirtualRemoteTest, WatcherSeesAnUnplugAndTheSameRemoteBack) {
    ASSERT_NE(remote, nullptr);
    test::RecordingLinkEvents owner(
        format::ParseBasicInfo(format::WriteBasicInfo(DefaultRemoteIdentity())).identity);
    // The operator plugs the remote back in while the loss is reported.
    owner.OnReport([&](const std::string& line) {
        if (line == "lost") {
            remote->PlugIn();
        }
    });
    watcher = std::make_unique<LinkWatcher>(LinkWatcherPorts{*remote, clock, ui, owner});
    // A collection runs beside the watcher, as while learning.
    ASSERT_TRUE(StartCollecting());

    ASSERT_TRUE(ui.RunUntil([&] { return owner.Saw("up"); }));
    remote->Unplug();
    ASSERT_TRUE(ui.RunUntil([&] { return owner.Saw("restored") && !collected.empty(); }));

    const std::vector<std::string>& log = owner.Log();
    EXPECT_EQ(std::count(log.begin(), log.end(), "lost"), 1);
    // Restored after the loss; the passes that follow report the link up again.
    EXPECT_NE(std::find(std::find(log.begin(), log.end(), "lost"), log.end(), "restored"),
              log.end());
    EXPECT_TRUE(owner.ends.empty());
    // Ended by the unplug or by its time limit, with nothing pressed.
    EXPECT_EQ(collected, std::vector<std::string>{""});
}

}  // namespace
}  // namespace kv::device
