#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "workflow/Control.h"
#include "workflow/Dialogs.h"
#include "workflow/ImageButtonModel.h"

namespace kv::workflow {

inline constexpr const char* kWindowCaption = "自学习";
inline constexpr const char* kSoftwareVersion = "V 2.2";
// The program carries the remote's model string as its title.
inline constexpr const char* kRemoteModel = kAppTitle;

// The controls of the main window as plain state: what a renderer draws and
// what tests look at. Owned by the main window; the link watcher reaches it
// only through the UI dispatcher.
class WindowModel {
  public:
    WindowModel();
    WindowModel(const WindowModel&) = delete;
    WindowModel& operator=(const WindowModel&) = delete;

    // Listeners hear every change of every control, on the UI thread.
    using ListenerId = int;
    ListenerId AddListener(ControlListener listener);
    void RemoveListener(ListenerId id);

    // Window-level events: the window closed (the program then ends).
    using ClosedListener = std::function<void()>;
    void SetClosedListener(ClosedListener listener) { closedListener_ = std::move(listener); }
    bool Closed() const { return closed_; }
    void MarkClosed();

    // Every control in the window's component order.
    const std::vector<Control*>& Controls() const { return controls_; }
    // Every image button (command buttons and keys) in component order.
    const std::vector<ImageButtonModel*>& ImageButtons() const { return imageButtons_; }
    // The 41 key buttons in code order.
    const std::vector<ImageButtonModel*>& KeyButtons() const { return keyButtons_; }

    // nullptr when no control has this name.
    Control* Find(std::string_view name) const;
    ImageButtonModel* FindButton(std::string_view name) const;
    // The key button whose code is exactly this text; nullptr when none.
    ImageButtonModel* KeyByCode(std::string_view code) const;

  private:
    void Broadcast(const Control& control, ControlChange change) const;

    // Declared first: every control keeps a pointer to it.
    ControlListener dispatch_;

  public:
    Control background;
    Control remoteBox;
    Control hintPicture;
    Control learningAnimation;
    Control statusLine;
    Control learnedKeysPanel;
    Control learningPanel;
    Control deletingPanel;
    Control noLearnedKeyPanel;
    Control remoteModelLabel;
    Control softwareVersionLabel;
    Control firmwareVersionLabel;
    Control linkStateLabel;
    ImageButtonModel closeButton;
    ImageButtonModel updateButton;
    ImageButtonModel helpButton;
    ImageButtonModel learnButton;
    ImageButtonModel deleteButton;
    Control tableLog;
    Control captureLog;
    // Not of the designed window, and so not among Controls(): the seconds left to press the
    // room remote's key while a key is collected, in the free strip under the state panels,
    // with the control that cancels that key beside it.
    CountdownModel captureCountdown;

  private:
    std::vector<std::unique_ptr<ImageButtonModel>> keys_;
    std::vector<Control*> controls_;
    std::vector<ImageButtonModel*> imageButtons_;
    std::vector<ImageButtonModel*> keyButtons_;
    std::vector<std::pair<ListenerId, ControlListener>> listeners_;
    ListenerId nextListenerId_ = 1;
    ClosedListener closedListener_;
    bool closed_ = false;
};

}  // namespace kv::workflow
