#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "device/RemoteDevice.h"

namespace kv::provisioning {

// The main window's view of the remote, which the table tools can take away
// from it. Once held, the main window's side (its link watcher, collector and
// writes) sees the remote it identified, steadily connected, while other
// remotes come and go on the cable for the clone; and it can neither capture
// nor write, since its copy of the table no longer tells what a remote holds.
// Holding lasts until the program ends: the main window is closed after the
// tools have written.
class HeldRemote final : public device::RemoteDevice {
  public:
    explicit HeldRemote(device::RemoteDevice& remote) : remote_(remote) {}

    // Keeps the present basic information to answer with from now on.
    void Hold();
    bool Held() const { return held_.load(); }

    bool link_state() override;
    bool RBasicInfo(char* buffer) override;
    bool RCodeTypeDataKVhotel(char* buffer) override;
    bool SetCodeCarrierWave() override;
    bool RCollectCodeInfo(char* buffer) override;
    bool WCodeDataKVHOTEL(const char* text) override;

  private:
    device::RemoteDevice& remote_;
    std::atomic<bool> held_{false};
    std::mutex mutex_;
    std::string basicInfo_;
};

}  // namespace kv::provisioning
