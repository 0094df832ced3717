#pragma once

#include <chrono>
#include <string>

namespace kv::provisioning {

// The date and time that backups and the journal are stamped with, passed in
// so that tests can stamp a whole clone run without waiting.
class WallClock {
  public:
    virtual ~WallClock() = default;
    virtual std::chrono::system_clock::time_point Now() = 0;
};

class SystemWallClock final : public WallClock {
  public:
    std::chrono::system_clock::time_point Now() override {
        return std::chrono::system_clock::now();
    }
};

// "2026-12-12T14:50:07Z": the journal's time, which sorts as text in time order.
std::string UtcStamp(std::chrono::system_clock::time_point time);
// "20261212T145007Z": the same to the second, for file names.
std::string CompactUtcStamp(std::chrono::system_clock::time_point time);

}  // namespace kv::provisioning
