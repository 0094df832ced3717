#include "workflow/DeviceWorkerThreads.h"

namespace kv::workflow {

void DeviceWorkerThreads::StartLinkWatcher(device::LinkEvents& events) {
    // The watcher object stays until ReleaseAll: its end report runs on the
    // UI thread from inside the watcher's own handoff.
    watcher_ = std::make_unique<device::LinkWatcher>(
        device::LinkWatcherPorts{device_, clock_, dispatcher_, events});
}

void DeviceWorkerThreads::StopLinkWatcher() {
    if (watcher_) {
        watcher_->RequestStop();
    }
}

void DeviceWorkerThreads::StartCollector(std::atomic<int>& collectControl,
                                         std::function<void(int secondsLeft)> ticked,
                                         std::function<void(std::string capture)> ended) {
    device::CollectorPorts ports{device_, clock_, dispatcher_};
    device::StartCollection(
        collector_, collectControl, ports,
        [this, ended = std::move(ended)](std::string capture) {
            // The collector hands its end handler over as a copy, so
            // releasing it here is safe.
            collector_.reset();
            ended(std::move(capture));
        },
        std::move(ticked));
}

void DeviceWorkerThreads::ReleaseAll() {
    collector_.reset();
    watcher_.reset();
}

}  // namespace kv::workflow
