#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "device/LinkWatcher.h"

namespace kv::test {

// The owner of a link watcher, as a log of what it heard, one line per
// report ("up", "down", "back <identity>", "lost", "restored"). It takes the
// remote back when the identity is `identity`, and answers each loss from a
// script (KeepWatching when the script is empty). Reports arrive on the UI
// thread, which in tests is the test's own.
class RecordingLinkEvents final : public device::LinkEvents {
  public:
    explicit RecordingLinkEvents(std::string identity) : identity_(std::move(identity)) {}

    void QueueReplies(std::vector<device::LinkLossReply> replies) {
        replies_.insert(replies_.end(), replies.begin(), replies.end());
    }
    // Runs inside each report, after it was logged.
    void OnReport(std::function<void(const std::string& line)> hook) {
        onReport_ = std::move(hook);
    }

    void LinkChecked(bool connected) override { Record(connected ? "up" : "down"); }
    bool RemoteBack(const std::string& identity) override {
        Record("back " + identity);
        return !identity.empty() && identity == identity_;
    }
    device::LinkLossReply LinkLost() override {
        Record("lost");
        if (replies_.empty()) {
            return device::LinkLossReply::KeepWatching;
        }
        const device::LinkLossReply reply = replies_.front();
        replies_.pop_front();
        return reply;
    }
    void LinkRestored() override { Record("restored"); }
    void WatchEnded(device::LinkWatchEnd why) override {
        ends.push_back(why);
        endThreads.push_back(std::this_thread::get_id());
    }

    const std::vector<std::string>& Log() const { return log_; }
    bool Saw(const std::string& line) const {
        return std::find(log_.begin(), log_.end(), line) != log_.end();
    }

    std::vector<device::LinkWatchEnd> ends;
    std::vector<std::thread::id> endThreads;

  private:
    void Record(const std::string& line) {
        log_.push_back(line);
        if (onReport_) {
            onReport_(line);
        }
    }

    std::string identity_;
    std::deque<device::LinkLossReply> replies_;
    std::function<void(const std::string&)> onReport_;
    std::vector<std::string> log_;
};

}  // namespace kv::test
