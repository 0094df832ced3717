#pragma once

#include <optional>

#include "provisioning/TableWriter.h"

namespace kv::provisioning {

// What one look at the link found.
struct CloneEvent {
    enum class Kind {
        RemoteHandled,  // a remote was plugged in and dealt with: see report
        RemoteRemoved,  // the remote just handled was unplugged; waiting for the next
    };
    Kind kind = Kind::RemoteHandled;
    int number = 0;  // the remote's place in the run, from 1
    WriteReport report;
};

// Writes one table into one remote after another: each remote plugged in is
// written and verified once, then the session waits for it to be unplugged
// and for the next one. It does not wait by itself: the owner calls Poll()
// every 200 ms or so (a command-line loop with a pause, a window's timer), so
// a test can run a whole clone without waiting.
class CloneSession {
  public:
    CloneSession(ProvisioningPorts ports, TableFile source,
                 OverwriteLearnedKeys overwriteLearnedKeys = {});

    // The remote plugged in now is left alone: the session starts by
    // waiting for it to be unplugged (it is where the table came from).
    void SkipPresentRemote() { waitingForUnplug_ = true; }

    // Looks at the link once; writes into a remote that has just come.
    std::optional<CloneEvent> Poll();

    int RemotesSeen() const { return seen_; }
    int RemotesDone() const { return done_; }  // written, or holding the table already
    int RemotesFailed() const { return seen_ - done_; }
    const TableFile& Source() const { return source_; }
    // The last remote handled, when there was one.
    const std::optional<WriteReport>& Last() const { return last_; }

  private:
    ProvisioningPorts ports_;
    TableFile source_;
    OverwriteLearnedKeys overwriteLearnedKeys_;
    bool waitingForUnplug_ = false;
    int seen_ = 0;
    int done_ = 0;
    std::optional<WriteReport> last_;
};

}  // namespace kv::provisioning
