#pragma once

#include <cstdint>
#include <mutex>
#include <optional>

#include "device/IrProtocol.h"
#include "device/VirtualRemote.h"
#include "tests/support/ForwardingRemote.h"

namespace kv::test {

// The operator in front of the virtual remote: the program talks to the
// remote through this, and a key aimed beforehand is pressed on the room
// remote the moment the learning remote starts listening, as a person does
// when the learning light comes on. The tests need no timing of their own.
class RoomRemoteOperator final : public ForwardingRemote {
  public:
    explicit RoomRemoteOperator(device::VirtualRemote& remote)
        : ForwardingRemote(remote), remote_(remote) {}

    struct Press {
        device::IrProtocol protocol;
        std::uint32_t address;
        std::uint32_t command;
    };
    // Pressed at the next entry into capture mode; once.
    void PressWhenListening(Press press) {
        const std::lock_guard lock(mutex_);
        aimed_ = press;
    }

    // The operator lowers the room remote: a key aimed and not pressed yet is
    // returned, and no longer pressed.
    std::optional<Press> Lower() {
        const std::lock_guard lock(mutex_);
        std::optional<Press> unpressed;
        unpressed.swap(aimed_);
        return unpressed;
    }

    bool SetCodeCarrierWave() override {
        if (!ForwardingRemote::SetCodeCarrierWave()) {
            return false;
        }
        std::optional<Press> press;
        {
            const std::lock_guard lock(mutex_);
            press.swap(aimed_);
        }
        if (press) {
            (void)remote_.PressRoomKey(press->protocol, press->address, press->command);
        }
        return true;
    }

  private:
    device::VirtualRemote& remote_;
    std::mutex mutex_;
    std::optional<Press> aimed_;
};

}  // namespace kv::test
