#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "device/LinkWatcher.h"

namespace kv::workflow {

// Starts the window's two kinds of worker. The end handlers run on the UI
// thread after the worker's body has returned.
class WorkerThreads {
  public:
    virtual ~WorkerThreads() = default;

    // `events` hears what the watcher finds, up to its end; it must stay
    // alive until ReleaseAll.
    virtual void StartLinkWatcher(device::LinkEvents& events) = 0;
    // Asks the watcher to stop at the start of its next pass; does not wait.
    virtual void StopLinkWatcher() = 0;

    // One collection. The worker reads `collectControl` between polls;
    // `ticked` hears the whole seconds left of its capture window as they
    // change (device::CodeCollector::TickHandler); `ended` gets the raw
    // capture, or the empty text when none arrived.
    virtual void StartCollector(std::atomic<int>& collectControl,
                                std::function<void(int secondsLeft)> ticked,
                                std::function<void(std::string capture)> ended) = 0;

    // Stops and joins every worker; end handlers not yet run never run. Called
    // on the UI thread before the window's state goes away.
    virtual void ReleaseAll() = 0;
};

}  // namespace kv::workflow
