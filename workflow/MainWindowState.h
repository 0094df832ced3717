#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>

#include "device/CodeCollector.h"
#include "inference/KeyFields.h"
#include "workflow/ImageButtonModel.h"
#include "workflow/KeyStates.h"

namespace kv::workflow {

// What collection may do: the controller writes it, the collector only reads.
using device::kCollectMayRun;
using device::kCollectMustStop;

// What the main window is doing. Learning and deleting exclude each other,
// and a key is being collected only while learning.
enum class WindowMode {
    Starting,     // created; the remote not identified yet
    StartFailed,  // identification or picture loading failed: the window closes unwritten
    Idle,
    Learning,    // learning is on, waiting for a key to be clicked
    Collecting,  // learning is on and a key's code is being collected
    Deleting,
    Closing,  // a close was accepted
};

// The data each mode holds, in the order of WindowMode.
namespace modes {
struct Starting {};
struct StartFailed {};
struct Idle {};
struct Learning {};
struct Collecting {
    // The key whose code is awaited; a button of the window model, not owned.
    ImageButtonModel* key;
};
struct Deleting {};
struct Closing {
    // The start had failed: nothing is offered for writing.
    bool startFailed;
};
}  // namespace modes

using ModeData = std::variant<modes::Starting, modes::StartFailed, modes::Idle, modes::Learning,
                              modes::Collecting, modes::Deleting, modes::Closing>;

inline WindowMode ModeOf(const ModeData& data) {
    return static_cast<WindowMode>(data.index());
}

// The link watcher's part in the window's life.
enum class LinkWatch {
    NotStarted,
    Watching,
    Ended,
    // It ended because another remote (or one it cannot read) came back where
    // ours was: the codes of this window are not for it.
    OtherRemote,
};

// The collector's part: at most one runs.
enum class Collection {
    None,
    Running,
    // Learning was switched off while it ran: what it brings back is for no
    // key, not even one queued since.
    Stopped,
    // The operator cancelled the key it collected for, learning staying on:
    // what it brings back is for no key, and a key clicked since gets a
    // collection of its own as soon as this one has ended.
    Cancelled,
};

// How a key was learned in this run of the program, kept with the code it describes so that
// it is told only while the learning table still holds that code.
struct HowLearned {
    std::string storedCode;  // StoredCodeOf the learning table, as it was learned
    std::string takenBy;     // the style's name, "inferred", or "external converter"
    std::optional<inference::KeyFields> fields;
};

// The state the main window shares between start-up, the link watcher and
// the learning workflow. Everything except `collectControl` is touched on the
// UI thread only.
struct MainWindowState {
    ModeData mode;
    // Learned or deleted codes not yet written to the remote; in any mode.
    bool codesDirty = false;
    // Codes the operator confirmed whose write failed: they stay pending, whatever later run
    // is declined or deletion fails to be written, until a write takes them to the remote.
    bool confirmedCodesUnwritten = false;
    LinkWatch linkWatch = LinkWatch::NotStarted;
    Collection collection = Collection::None;
    // Why identification ended the start-up without a message box, for the
    // program's log; empty otherwise.
    std::string silentStartFailure;

    // First 30 characters of the remote's basic information; fixed once read.
    std::string remoteIdentity;
    // Folder of the running program, with its trailing separator.
    std::string appDir;

    // Read by the collector thread between its polls.
    std::atomic<int> collectControl{kCollectMayRun};

    // The remote's table as the last write sent it (or as read at start-up).
    std::string keyCodeText;
    // The learning copy that captures are merged into.
    std::string keyCodeWork;
    // What the remote is known to hold: the table read at start-up, then the one the last
    // successful write sent. A learned key whose code differs from it is not in the remote yet.
    std::string remoteTable;

    KeyStateList keyStates;
    KeyStateList keyStateBackups;
    // By key code.
    std::map<std::string, HowLearned, std::less<>> howLearned;
};

}  // namespace kv::workflow
