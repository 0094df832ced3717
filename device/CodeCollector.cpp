#include "device/CodeCollector.h"

#include <utility>

namespace kv::device {
namespace {

constexpr int kSecondsPerDay = 24 * 60 * 60;

}  // namespace

int WholeSecondsBetween(const TimeOfDay& from, const TimeOfDay& to) {
    const int difference = to.SecondsSinceMidnight() - from.SecondsSinceMidnight();
    return ((difference % kSecondsPerDay) + kSecondsPerDay) % kSecondsPerDay;
}

CodeCollector::CodeCollector(CollectorPorts ports, const std::atomic<int>& collectControl,
                             EndHandler onEnd, TickHandler onTick)
    : ports_(ports),
      collectControl_(collectControl),
      onEnd_(std::move(onEnd)),
      onTick_(std::move(onTick)),
      worker_(ports.dispatcher) {
    worker_.Start([this](const std::stop_token& teardown) { Run(teardown); });
}

void CodeCollector::Run(const std::stop_token& teardown) {
    std::string collectedCode = Collect(teardown);
    // The capture and a copy of the handler travel with the task: the
    // handler usually destroys this object.
    worker_.Ui().Post([onEnd = onEnd_, collectedCode = std::move(collectedCode)]() mutable {
        if (onEnd) {
            onEnd(std::move(collectedCode));
        }
    });
}

bool CodeCollector::MustStop(const std::stop_token& teardown) const {
    return collectControl_.load() >= kCollectMustStop || teardown.stop_requested();
}

std::string CodeCollector::Collect(const std::stop_token& teardown) {
    const TimeOfDay start = ports_.clock.Now();
    if (!ports_.device.SetCodeCarrierWave()) {
        return {};
    }
    // The window shows the whole window when it starts the collection.
    int elapsedShown = 0;
    while (!MustStop(teardown)) {
        const int elapsed = WholeSecondsBetween(start, ports_.clock.Now());
        if (elapsed > kCollectSecondsLimit) {
            return {};
        }
        if (elapsed != elapsedShown) {
            elapsedShown = elapsed;
            Tick(elapsed);
        }
        // No pause between polls: the device call itself takes its time.
        std::string capture = ReadCapture(ports_.device);
        if (!capture.empty()) {
            return capture;
        }
        if (!ports_.device.link_state()) {
            return {};
        }
    }
    return {};
}

void CodeCollector::Tick(int secondsElapsed) {
    if (!onTick_) {
        return;
    }
    // Queued, never waited for: the count is only shown, and a count a teardown drops is
    // for a collection nobody looks at any more.
    worker_.Ui().Post(
        [onTick = onTick_, left = kCaptureWindowSeconds - secondsElapsed] { onTick(left); });
}

bool StartCollection(std::unique_ptr<CodeCollector>& collector, std::atomic<int>& collectControl,
                     CollectorPorts ports, CodeCollector::EndHandler onEnd,
                     CodeCollector::TickHandler onTick) {
    if (collector) {
        return false;
    }
    collectControl.store(kCollectMayRun);
    collector =
        std::make_unique<CodeCollector>(ports, collectControl, std::move(onEnd), std::move(onTick));
    return true;
}

}  // namespace kv::device
