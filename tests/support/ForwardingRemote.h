#pragma once

#include "device/RemoteDevice.h"

namespace kv::test {

// A remote that hands every call on to another one: tests derive from it to
// count, fail or change just the calls they are about.
class ForwardingRemote : public device::RemoteDevice {
  public:
    explicit ForwardingRemote(device::RemoteDevice& remote) : remote_(remote) {}

    bool link_state() override { return remote_.link_state(); }
    bool RBasicInfo(char* buffer) override { return remote_.RBasicInfo(buffer); }
    bool RCodeTypeDataKVhotel(char* buffer) override {
        return remote_.RCodeTypeDataKVhotel(buffer);
    }
    bool SetCodeCarrierWave() override { return remote_.SetCodeCarrierWave(); }
    bool RCollectCodeInfo(char* buffer) override { return remote_.RCollectCodeInfo(buffer); }
    bool WCodeDataKVHOTEL(const char* text) override { return remote_.WCodeDataKVHOTEL(text); }

  private:
    device::RemoteDevice& remote_;
};

}  // namespace kv::test
