/*
 * Runs the link watcher's polling loop on its worker thread. Run repeats Pass until the stop flag,
 * teardown or an end reason, then posts WatchEnded without waiting for it. Each pass reads the
 * link and reports it; on the first connected pass after a loss, SameRemoteBack checks the
 * identity before the pause, and LinkRestored follows after it. While the link is lost,
 * WhileUnplugged asks the owner what to do once per pass. Any UI call that returns no result ends
 * the body with StopRequested.
 */
#include "device/LinkWatcher.h"

#include <utility>

#include "format/BasicInfo.h"

namespace kv::device {

LinkWatcher::LinkWatcher(LinkWatcherPorts ports) : ports_(ports), worker_(ports.dispatcher) {
    // Starting in the body means ports_ and stopRequested_ already exist when Run begins on the
    // worker.
    worker_.Start([this](const std::stop_token& teardown) { Run(teardown); });
}

void LinkWatcher::Run(const std::stop_token& teardown) {
    LinkFlags flags;
    LinkWatchEnd end = LinkWatchEnd::StopRequested;
    // The stop flag is read only here, so a pass that has begun runs to its end.
    while (!stopRequested_.load() && !teardown.stop_requested()) {
        if (auto reason = Pass(flags)) {
            end = *reason;
            break;
        }
    }
    // The owner's report may destroy this object while it runs, so the task
    // holds nothing of it.
    LinkEvents& events = ports_.events;
    worker_.Ui().Post([&events, end] { events.WatchEnded(end); });
}

std::optional<LinkWatchEnd> LinkWatcher::Pass(LinkFlags& flags) {
    LinkEvents& events = ports_.events;
    flags.lostNow = !ports_.device.link_state();
    const bool connected = !flags.lostNow;
    if (!worker_.Ui().Call([&events, connected] { events.LinkChecked(connected); })) {
        return LinkWatchEnd::StopRequested;
    }
    // This branch is taken only on the first connected pass after a loss, because the restore
    // branch below clears wasLost.
    if (!flags.lostNow && flags.wasLost) {
        const std::optional<bool> same = SameRemoteBack();
        if (!same) {
            return LinkWatchEnd::StopRequested;
        }
        if (!*same) {
            return LinkWatchEnd::OtherRemote;
        }
    }
    ports_.clock.Pause(kLinkPollInterval);
    if (flags.lostNow) {
        return WhileUnplugged(flags);
    }
    if (flags.wasLost) {
        flags.wasLost = false;
        if (!worker_.Ui().Call([&events] { events.LinkRestored(); })) {
            return LinkWatchEnd::StopRequested;
        }
    }
    return std::nullopt;
}

std::optional<LinkWatchEnd> LinkWatcher::WhileUnplugged(LinkFlags& flags) {
    LinkEvents& events = ports_.events;
    // This is set before the owner is asked, so the next connected pass checks which remote came
    // back.
    flags.wasLost = true;
    const std::optional<LinkLossReply> reply =
        worker_.Ui().Call<LinkLossReply>([&events] { return events.LinkLost(); });
    if (!reply) {
        return LinkWatchEnd::StopRequested;
    }
    if (*reply == LinkLossReply::Close) {
        return LinkWatchEnd::OperatorClose;
    }
    return std::nullopt;
}

std::optional<bool> LinkWatcher::SameRemoteBack() {
    // Read here, off the UI thread: the device call may take a while.
    const std::string identity = format::ParseBasicInfo(ReadBasicInfo(ports_.device)).identity;
    LinkEvents& events = ports_.events;
    return worker_.Ui().Call<bool>([&events, identity] { return events.RemoteBack(identity); });
}

}  // namespace kv::device
