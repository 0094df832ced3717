#pragma once

#include <atomic>
#include <chrono>
#include <optional>
#include <stop_token>
#include <string>

#include "device/Clock.h"
#include "device/RemoteDevice.h"
#include "device/UiDispatcher.h"
#include "device/UiHandoff.h"

namespace kv::device {

// How often the link is looked at.
inline constexpr std::chrono::milliseconds kLinkPollInterval{200};

// Why the watcher's body returned.
enum class LinkWatchEnd {
    StopRequested,  // the close asked it to stop
    OperatorClose,  // the operator chose to close the program while unplugged
    OtherRemote,    // the remote that came back is another one, or cannot be read
};

// What the owner wants once the link is found lost.
enum class LinkLossReply {
    KeepWatching,  // look again next pass
    Close,         // the operator closes the program: the watcher ends
};

// What the watcher reports to its owner, who decides what the operator sees.
// Every call runs on the UI thread, and the watcher waits for it.
class LinkEvents {
  public:
    virtual ~LinkEvents() = default;

    // At every look at the link, with what it found.
    virtual void LinkChecked(bool connected) = 0;
    // The link is there again after a loss. `identity`: the identity field
    // of the remote's basic information, or empty when it cannot be read.
    // False when it is not the remote that was lost: the watcher then ends
    // at once.
    virtual bool RemoteBack(const std::string& identity) = 0;
    // The link was lost at this pass's look (reported after the pause, once
    // per pass while it stays lost).
    virtual LinkLossReply LinkLost() = 0;
    // The remote that was lost is back, a pause after RemoteBack.
    virtual void LinkRestored() = 0;
    // The body has returned. Not called once the watcher is being destroyed.
    virtual void WatchEnded(LinkWatchEnd why) = 0;
};

struct LinkWatcherPorts {
    RemoteDevice& device;
    Clock& clock;
    UiDispatcher& dispatcher;
    LinkEvents& events;
};

// The link watcher: looks at the link every 200 ms and reports what it finds;
// after a loss, it reads who came back.
//
// Every report runs on the UI thread and the watcher waits for it. They
// travel by the dispatcher's post() and a wait on a UiHandoff rather than by
// its blocking invoke(), because only that wait can be let go when the
// window closes (below). The end report is posted after the body has
// returned and is not waited for.
//
// Closing, in two steps:
//  - RequestStop() (the close query) only sets a flag that the watcher reads
//    at the start of each pass, so a report already on its way or running
//    (a question on screen) still completes, and the rest of that pass still
//    reaches the owner, which is alive until the close is done.
//  - Destroying the object (the owner does so on the UI thread before the
//    window goes) tears the UI handoff down and joins: reports still queued
//    never run, one the watcher waits for is let go, and the end report no
//    longer runs. The join therefore waits at most for one device call or
//    one pause, never for the UI thread, so it cannot deadlock with a
//    blocking dispatcher, and no thread touches the owner once it is gone.
class LinkWatcher {
  public:
    // Starts at once.
    explicit LinkWatcher(LinkWatcherPorts ports);
    ~LinkWatcher() = default;
    LinkWatcher(const LinkWatcher&) = delete;
    LinkWatcher& operator=(const LinkWatcher&) = delete;

    // Seen by the watcher at the start of its next pass; does not wait.
    void RequestStop() { stopRequested_.store(true); }

  private:
    // Both flags of the body live across passes.
    struct LinkFlags {
        bool lostNow = false;
        bool wasLost = false;
    };

    void Run(const std::stop_token& teardown);
    // One pass; an end reason when the body must return.
    std::optional<LinkWatchEnd> Pass(LinkFlags& flags);
    std::optional<LinkWatchEnd> WhileUnplugged(LinkFlags& flags);
    std::optional<bool> SameRemoteBack();

    LinkWatcherPorts ports_;
    std::atomic<bool> stopRequested_{false};
    // Last: it must stop before anything it uses goes away.
    UiWorkerThread worker_;
};

}  // namespace kv::device
