#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "device/RemoteDevice.h"
#include "workflow/AnimationPlayer.h"
#include "workflow/CaptureHistory.h"
#include "workflow/Dialogs.h"
#include "workflow/DisplayModes.h"
#include "workflow/ExternalConverter.h"
#include "workflow/KeyRecordEncoder.h"
#include "workflow/MainWindowState.h"
#include "workflow/PictureLibrary.h"
#include "workflow/UnwrittenCodes.h"
#include "workflow/WindowModel.h"
#include "workflow/WorkerThreads.h"

namespace kv::workflow {

// What the main window reaches outside itself.
struct MainWindowPorts {
    device::RemoteDevice& device;
    Dialogs& dialogs;
    PictureLibrary& pictures;
    DisplayModes& displayModes;
    AnimationPlayer& animation;
    ExternalConverter& converter;
    KeyRecordEncoder& encoder;
    WorkerThreads& threads;
};

struct MainWindowSettings {
    // Folder of the running program, with its trailing separator; the style
    // library is looked for there.
    std::string programDir;
    // Where the learning animation is extracted at start-up and removed again
    // on a normal close.
    std::filesystem::path animationFile;
    // Lets the toolkit process pending window messages (the splash repaints
    // during identification). May be empty.
    std::function<void()> processPendingEvents;
    // Where learned codes not yet in the remote are kept between runs; empty:
    // they are not kept.
    std::filesystem::path unwrittenCodesFolder{};
};

// The main window's behaviour without a window toolkit: start-up and close,
// identification, the learning controller, collected-code handling, writes
// and delete mode. It drives the window model and the ports; the desktop
// program renders the model and turns clicks into the handlers below. Every
// handler runs on the UI thread. It also hears the link watcher's reports
// and decides what the operator sees of them.
class MainWindowController final : private device::LinkEvents {
  public:
    MainWindowController(MainWindowPorts ports, MainWindowSettings settings);
    ~MainWindowController() override;
    MainWindowController(const MainWindowController&) = delete;
    MainWindowController& operator=(const MainWindowController&) = delete;

    WindowModel& Model() { return model_; }
    // The captures of this run, for the signal view.
    const CaptureHistory& Captures() const { return captures_; }
    // The table that learned codes are merged into: what switching learning
    // off would write, for the signal view.
    const std::string& LearningTable() const { return state_.keyCodeWork; }
    // Neither learning nor deleting, and nothing waits to be written: the
    // remote may be written by something else (the table tools).
    bool IdleWithNothingToWrite() const {
        return ModeOf(state_.mode) == WindowMode::Idle && !state_.codesDirty;
    }

    // The identity of the remote the window identified; empty before.
    const std::string& RemoteIdentity() const { return state_.remoteIdentity; }
    // Why the start-up ended without a message box saying so; empty when it
    // did not end so.
    const std::string& SilentStartFailure() const { return state_.silentStartFailure; }

    // Lifecycle.
    void OnCreate();
    void OnShow();
    bool OnCloseRequest();
    void OnClose();
    // Any close request: the query, and the close itself when it is allowed.
    // The model reports Closed() afterwards.
    void Close();
    void OnCloseButtonClicked() { Close(); }
    void OnUpdateButtonClicked();

    // Learning.
    void OnLearnButtonClicked();
    void HandleKeyClick(ImageButtonModel& key);
    // A click on the named key button, when it takes clicks.
    void OnKeyButtonClicked(ImageButtonModel& key);
    void OnCaptureCollected(std::string capture);
    // The collector's count of the seconds left to press the room remote's key.
    void OnCollectionTick(int secondsLeft);
    // The operator gives up the key being collected (Esc, or the control beside the
    // countdown): learning stays on, whatever that collection still brings back is dropped,
    // and the next key clicked is collected as usual. Nothing while no key is collected.
    void OnCancelCollectionClicked();
    bool FinishLearning();
    void UpdateDeleteButtons();
    void ShowIdlePanel();

    // Deleting.
    void OnDeleteButtonClicked();

    // What the link watcher reports, for a watcher that runs elsewhere than
    // in the window's own workers (tests and tools).
    device::LinkEvents& LinkReports() { return *this; }

    // How the key's code in the learning table was learned in this run (the style and, where
    // its fields give them, address and command), in the operator's words, such as
    // "NEC，地址 0x04，命令 0x08"; empty when it was not learned in this run.
    std::string HowLearnedText(std::string_view code) const;

    // Exposed for tests and the tools: identification on its own.
    void IdentifyRemote();
    bool LoadPictures();

  private:
    // The link watcher's reports.
    void LinkChecked(bool connected) override;
    bool RemoteBack(const std::string& identity) override;
    device::LinkLossReply LinkLost() override;
    void LinkRestored() override;
    // Closes the window unless a close is under way. When another remote
    // came back, nothing is ever written to it.
    void WatchEnded(device::LinkWatchEnd why) override;
    // The remote picture and the two work buttons, together.
    void SetRemoteAvailable(bool available);

    WindowMode Mode() const { return ModeOf(state_.mode); }
    bool LearningOn() const {
        return Mode() == WindowMode::Learning || Mode() == WindowMode::Collecting;
    }
    // The key whose code is being collected, or none.
    ImageButtonModel* CollectingKey() const;
    // The collected key has had its answer: learning goes on without it.
    void KeyLeavesQueue();
    // `silentReason`: why, when no message box says it (for the program's log).
    void StartFailed(std::string silentReason = {}) {
        state_.mode = modes::StartFailed{};
        state_.silentStartFailure = std::move(silentReason);
    }

    // Message box with the prompt caption and the given buttons.
    DialogAnswer Ask(const std::string& text, DialogButtons buttons);
    void Tell(const std::string& text);
    void SetStatus(std::string text, bool repaint);

    bool RefuseRemote(const std::string& basicInfo);
    void CheckScreen();

    void ShowKeyPicture(ImageButtonModel& key, PictureSet set);
    void LearnKey(ImageButtonModel& key);
    void StopLearning();
    void StartCollector();
    void DropQueuedKey(ImageButtonModel& key);
    void CaptureFailed(ImageButtonModel& key);
    // The key goes back to the picture of its state and leaves the queue, the hint picture
    // asks for a key, with `status` on the status line.
    void GiveBackQueuedKey(ImageButtonModel& key, const char* status);
    void AppendExplanation(const std::string& explanation);
    std::string ConvertExternally(ImageButtonModel& key, std::string captureText);
    void KeyNotRecognised(ImageButtonModel& key);
    void DiscardLearningRun();
    // Marks the learned keys whose code the remote does not hold yet, and only those; every
    // learned key's tooltip says how it was learned and whether it is in the remote yet.
    void ShowUnwrittenKeys();
    // Keeps how the key's new code was learned, and logs it.
    void RememberHowLearned(const ImageButtonModel& key, std::string takenBy,
                            const std::string& record);

    void DeleteKey(ImageButtonModel& key);
    enum class WriteResult { Written, Failed, Refused };
    WriteResult WriteTable(const std::string& table);
    void WriteDeletions();

    // Learned codes not yet in the remote, kept on the disk for this remote.
    void KeepUnwrittenCodes();
    void ForgetUnwrittenCodes();
    void OfferUnwrittenCodes();

    MainWindowPorts ports_;
    MainWindowSettings settings_;
    WindowModel model_;
    MainWindowState state_;
    CaptureHistory captures_;
    UnwrittenCodes unwritten_;
};

}  // namespace kv::workflow
