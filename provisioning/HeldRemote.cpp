/*
 * Wraps a remote so that, once held, it reports a link and serves the basic information read at
 * Hold. Every other device call then returns false without reaching the remote.
 */
#include "provisioning/HeldRemote.h"

#include <algorithm>
#include <cstring>

namespace kv::provisioning {

void HeldRemote::Hold() {
    if (held_.load()) {
        return;
    }
    // The read happens outside the lock; only the store into basicInfo_ and then the flag happen
    // under it.
    std::string info = device::ReadBasicInfo(remote_);
    const std::lock_guard lock(mutex_);
    basicInfo_ = std::move(info);
    held_.store(true);
}

bool HeldRemote::link_state() {
    return held_.load() || remote_.link_state();
}

bool HeldRemote::RBasicInfo(char* buffer) {
    if (!held_.load()) {
        return remote_.RBasicInfo(buffer);
    }
    const std::lock_guard lock(mutex_);
    if (buffer == nullptr || basicInfo_.empty()) {
        return false;
    }
    // Copies at most kBasicInfoSize bytes; a shorter cache leaves the rest of buffer as it was.
    std::memcpy(buffer, basicInfo_.data(), std::min(basicInfo_.size(), device::kBasicInfoSize));
    return true;
}

bool HeldRemote::RCodeTypeDataKVhotel(char* buffer) {
    return !held_.load() && remote_.RCodeTypeDataKVhotel(buffer);
}

bool HeldRemote::SetCodeCarrierWave() {
    return !held_.load() && remote_.SetCodeCarrierWave();
}

bool HeldRemote::RCollectCodeInfo(char* buffer) {
    return !held_.load() && remote_.RCollectCodeInfo(buffer);
}

bool HeldRemote::WCodeDataKVHOTEL(const char* text) {
    return !held_.load() && remote_.WCodeDataKVHOTEL(text);
}

}  // namespace kv::provisioning
