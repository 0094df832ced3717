#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "device/RemoteDevice.h"
#include "format/BasicInfo.h"
#include "tests/support/FakeRemote.h"
#include "tests/support/ScriptedDialogs.h"
#include "workflow/AnimationPlayer.h"
#include "workflow/Dialogs.h"
#include "workflow/DisplayModes.h"
#include "workflow/ExternalConverter.h"
#include "workflow/KeyRecordEncoder.h"
#include "workflow/PictureLibrary.h"
#include "workflow/WorkerThreads.h"

namespace kv::workflow::testing {

// The one message box script and remote of the tests, as the window's tests
// use them: the record of a box is what the operator saw, without the answer,
// and an unforeseen question answers Cancel; the remote keeps the table the
// test set, whatever is written, and a scripted run of link answers goes back
// to the state the test plugged in.
using test::DialogScriptOptions;
using test::FakeRemote;
using test::FakeRemoteOptions;
using test::Plain;
using test::Prompt;
using test::ScriptedDialogs;
using test::ShownDialog;

inline constexpr FakeRemoteOptions kWindowRemote{
    FakeRemoteOptions::AcceptedWrite::LeavesTable,
    FakeRemoteOptions::AfterLinkScript::BackToConnected};
inline constexpr DialogScriptOptions kOperatorSawDialogs{DialogScriptOptions::RecordAnswers::No,
                                                         DialogScriptOptions::Unanswered::Cancel};

// The basic information of a remote with these version and type fields.
inline std::string BasicInfo(const std::string& major, const std::string& minor,
                             const std::string& type, const std::string& identity = "REMOTE-1") {
    return format::WriteBasicInfo({identity, major, minor, type});
}

class FakePictures final : public PictureLibrary {
  public:
    bool Open() override {
        calls.emplace_back("open");
        return opens;
    }
    std::string AnimationData() override { return animation; }
    bool LoadPictureSets() override {
        calls.emplace_back("load");
        return setsLoad;
    }
    void Close() override { calls.emplace_back("close"); }

    bool opens = true;
    bool setsLoad = true;
    std::string animation = "GIF89a-movie";
    std::vector<std::string> calls;
};

class FakeDisplayModes final : public DisplayModes {
  public:
    int ScreenWidth() override { return width; }
    int ScreenHeight() override { return height; }
    std::optional<DisplayMode> ReadMode(int index) override {
        readModes.push_back(index);
        return mode0;
    }
    std::optional<DisplayMode> ReadCurrentMode() override { return current; }
    bool ApplyMode(const DisplayMode& mode, std::uint32_t flags) override {
        applied.emplace_back(mode, flags);
        return true;
    }

    int width = 1280;
    int height = 1024;
    std::optional<DisplayMode> mode0;
    std::optional<DisplayMode> current;
    std::vector<int> readModes;
    std::vector<std::pair<DisplayMode, std::uint32_t>> applied;
};

class FakeAnimation final : public AnimationPlayer {
  public:
    void Load(const std::string& movieFile) override { calls.push_back("load " + movieFile); }
    void Play() override {
        calls.emplace_back("play");
        playing = true;
    }
    void Stop() override {
        calls.emplace_back("stop");
        playing = false;
    }
    bool playing = false;
    std::vector<std::string> calls;
};

// Hands out a scripted key record and remembers what it was given.
class FakeEncoder final : public KeyRecordEncoder {
  public:
    Result<inference::LearnedKey> Encode(std::string_view captureBody, int keyCode,
                                         const std::string& appDir) override {
        bodies.emplace_back(captureBody);
        keyCodes.push_back(keyCode);
        lastAppDir = appDir;
        std::string record = reply ? reply(keyCode) : std::string();
        if (record.empty()) {
            return Fail("no style fits");
        }
        inference::LearnedKey learned;
        learned.record = std::move(record);
        learned.takenBy = "scripted";
        learned.explanation = "code style: scripted";
        return learned;
    }
    std::function<std::string(int keyCode)> reply;
    std::vector<std::string> bodies;
    std::vector<int> keyCodes;
    std::string lastAppDir;
};

class FakeConverter final : public ExternalConverter {
  public:
    bool Available() override { return installed; }
    std::string Convert(const std::string& request) override {
        requests.push_back(request);
        return reply;
    }
    std::string LastTakenBy() const override { return takenBy; }
    bool installed = false;
    std::string reply;
    std::string takenBy;
    std::vector<std::string> requests;
};

// Workers that do nothing by themselves: the test ends them.
class FakeThreads final : public WorkerThreads {
  public:
    void StartLinkWatcher(device::LinkEvents& events) override {
        ++watcherStarts;
        watcher = &events;
    }
    void StopLinkWatcher() override { ++watcherStops; }
    void StartCollector(std::atomic<int>& collectControl, std::function<void(int)> ticked,
                        std::function<void(std::string)> ended) override {
        ++collectorStarts;
        control = &collectControl;
        collectorTicked = std::move(ticked);
        collectorEnded = std::move(ended);
    }
    void ReleaseAll() override { ++releases; }

    // The running collection ends with this capture ("" for none).
    void EndCollection(std::string capture) {
        ASSERT_TRUE(collectorEnded) << "no collection runs";
        auto ended = std::move(collectorEnded);
        collectorEnded = nullptr;
        ended(std::move(capture));
    }
    bool CollectionRuns() const { return static_cast<bool>(collectorEnded); }
    // The running collection's count of the seconds left.
    void Tick(int secondsLeft) {
        ASSERT_TRUE(collectorTicked) << "no collection was started";
        collectorTicked(secondsLeft);
    }

    // The watcher reports its end.
    void EndWatcher(device::LinkWatchEnd why) {
        ASSERT_NE(watcher, nullptr) << "no watcher was started";
        watcher->WatchEnded(why);
    }

    int watcherStarts = 0;
    int watcherStops = 0;
    int collectorStarts = 0;
    int releases = 0;
    // Who hears the watcher's reports.
    device::LinkEvents* watcher = nullptr;
    std::function<void(std::string)> collectorEnded;
    std::function<void(int)> collectorTicked;
    std::atomic<int>* control = nullptr;
};

// A key record of the remote's layout for a key: header, a first part of
// `first` bytes and a second part of `second` bytes, filled with `fill`.
inline std::string KeyRecord(const std::string& code, int first = 4, int second = 5,
                             char fill = 'A') {
    auto hex2 = [](int v) {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        return std::string{kDigits[(v >> 4) & 0xF], kDigits[v & 0xF]};
    };
    return "0001" + code + "C70A00" + hex2(first) + hex2(first + 10) + "00" + hex2(second) +
           std::string(2 * static_cast<std::size_t>(first), fill) +
           std::string(2 * static_cast<std::size_t>(second), 'B');
}

}  // namespace kv::workflow::testing
