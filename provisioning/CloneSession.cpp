#include "provisioning/CloneSession.h"

namespace kv::provisioning {

CloneSession::CloneSession(ProvisioningPorts ports, TableFile source,
                           OverwriteLearnedKeys overwriteLearnedKeys)
    : ports_(std::move(ports)),
      source_(std::move(source)),
      overwriteLearnedKeys_(std::move(overwriteLearnedKeys)) {}

std::optional<CloneEvent> CloneSession::Poll() {
    const bool connected = ports_.device.link_state();
    if (waitingForUnplug_) {
        if (connected) {
            return std::nullopt;
        }
        waitingForUnplug_ = false;
        return CloneEvent{CloneEvent::Kind::RemoteRemoved, seen_, {}};
    }
    if (!connected) {
        return std::nullopt;
    }
    WriteReport report = WriteTableIntoRemote(ports_, source_, overwriteLearnedKeys_);
    if (report.outcome == WriteOutcome::NoRemote) {
        // Gone again before its basic information could be read: not a
        // remote of the run yet.
        return std::nullopt;
    }
    // Whatever happened, this remote is not written again until it has been
    // unplugged: a failed one is put aside by the operator and reported.
    waitingForUnplug_ = true;
    ++seen_;
    if (Succeeded(report.outcome)) {
        ++done_;
    }
    last_ = report;
    return CloneEvent{CloneEvent::Kind::RemoteHandled, seen_, std::move(report)};
}

}  // namespace kv::provisioning
