#pragma once

#include <chrono>
#include <mutex>

#include "provisioning/WallClock.h"

namespace kv::test {

// A calendar that moves on by a fixed step each time it is read, so that
// every stamp of a run differs and follows the one before.
class FakeWallClock final : public provisioning::WallClock {
  public:
    using TimePoint = std::chrono::system_clock::time_point;

    // 2026-12-11 09:00:00 UTC.
    explicit FakeWallClock(TimePoint start = TimePoint(std::chrono::seconds(1796979600)),
                           std::chrono::seconds step = std::chrono::seconds(1))
        : now_(start), step_(step) {}

    TimePoint Now() override {
        std::lock_guard lock(mutex_);
        const TimePoint now = now_;
        now_ += step_;
        return now;
    }

  private:
    std::mutex mutex_;
    TimePoint now_;
    std::chrono::seconds step_;
};

}  // namespace kv::test
