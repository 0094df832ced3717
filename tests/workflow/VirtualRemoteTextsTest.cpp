/*
 * Checks that DescribeVirtualRemoteProblem gives the operator words for every virtual remote
 * fault: each fault listed gets its own non-empty text, a system detail is appended in full-width
 * parentheses, and a value no enumerator names falls back to a general message.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "device/VirtualRemote.h"
#include "workflow/VirtualRemoteTexts.h"

namespace kv::workflow {
namespace {

using device::VirtualRemoteFault;

// Only the faults listed here go through the distinctness check, so a fault added to the
// enumeration needs an entry here as well.
constexpr VirtualRemoteFault kEveryFault[] = {
    VirtualRemoteFault::FolderNotCreated,
    VirtualRemoteFault::LockNotOpened,
    VirtualRemoteFault::InUse,
    VirtualRemoteFault::FlashNotWritten,
    VirtualRemoteFault::NotListening,
    VirtualRemoteFault::SignalOutOfRange,
    VirtualRemoteFault::SignalNotSynthesised,
    VirtualRemoteFault::CaptureFileUnreadable,
    VirtualRemoteFault::CaptureFileTooLarge,
    VirtualRemoteFault::CaptureNotHex,
    VirtualRemoteFault::CaptureEmpty,
    VirtualRemoteFault::CaptureNotWholeWords,
    VirtualRemoteFault::CaptureTooLong,
};

// The operator tells the faults apart by their words alone.
TEST(VirtualRemoteTexts, EveryFaultHasWordsOfItsOwn) {
    std::set<std::string> seen;
    for (const VirtualRemoteFault fault : kEveryFault) {
        const std::string text = DescribeVirtualRemoteProblem({fault, {}});
        EXPECT_FALSE(text.empty());
        // insert reports false when an earlier fault already produced this text, so two faults
        // sharing words fail here and print the repeated text.
        EXPECT_TRUE(seen.insert(text).second) << text;
    }
}

TEST(VirtualRemoteTexts, NameTheFileAndTheSystemsReason) {
    const std::string text = DescribeVirtualRemoteProblem(
        {VirtualRemoteFault::CaptureFileUnreadable, "/tmp/absent.txt: No such file or directory"});
    // The detail is passed through unchanged after the message, inside full-width parentheses.
    EXPECT_EQ(text, "无法读取采集文件。（/tmp/absent.txt: No such file or directory）");
}

// A value no enumerator names (a damaged or newer caller) still gets words.
TEST(VirtualRemoteTexts, UnknownFaultStillGetsWords) {
    EXPECT_EQ(DescribeVirtualRemoteProblem({static_cast<VirtualRemoteFault>(99), {}}),
              "虚拟遥控器出错。");
}

}  // namespace
}  // namespace kv::workflow
