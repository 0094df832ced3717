/*
 * Runs the real link watcher and code collector behind the WorkerThreads interface, handing each
 * one the device, clock and UI dispatcher held here. Both workers are owned through unique
 * pointers. StopLinkWatcher only requests a stop and keeps the object, while ReleaseAll, which the
 * destructor also calls, drops both.
 */
#pragma once

#include <memory>

#include "device/Clock.h"
#include "device/CodeCollector.h"
#include "device/LinkWatcher.h"
#include "device/RemoteDevice.h"
#include "device/UiDispatcher.h"
#include "workflow/WorkerThreads.h"

namespace kv::workflow {

// The real workers: the link watcher and the code collector threads.
class DeviceWorkerThreads final : public WorkerThreads {
  public:
    DeviceWorkerThreads(device::RemoteDevice& device, device::Clock& clock,
                        device::UiDispatcher& dispatcher)
        : device_(device), clock_(clock), dispatcher_(dispatcher) {}
    ~DeviceWorkerThreads() override { ReleaseAll(); }

    void StartLinkWatcher(device::LinkEvents& events) override;
    void StopLinkWatcher() override;
    void StartCollector(std::atomic<int>& collectControl,
                        std::function<void(int secondsLeft)> ticked,
                        std::function<void(std::string capture)> ended) override;
    void ReleaseAll() override;

  private:
    device::RemoteDevice& device_;
    device::Clock& clock_;
    device::UiDispatcher& dispatcher_;
    std::unique_ptr<device::LinkWatcher> watcher_;
    // Reset by the collection's own end handler before the caller's ended runs, so a new
    // collection can be started from inside ended.
    std::unique_ptr<device::CodeCollector> collector_;
};

}  // namespace kv::workflow
