#include <fstream>
#include <system_error>

#include "workflow/KeyStates.h"
#include "workflow/MainWindowController.h"
#include "workflow/MainWindowTexts.h"

namespace kv::workflow {

namespace {

constexpr int kMinimumScreenWidth = 1024;
constexpr int kFallbackHeight = 768;
constexpr int kFallbackRefreshRate = 90;

void WriteFileQuietly(const std::filesystem::path& file, const std::string& data) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

}  // namespace

MainWindowController::MainWindowController(MainWindowPorts ports, MainWindowSettings settings)
    : ports_(ports), settings_(std::move(settings)), unwritten_(settings_.unwrittenCodesFolder) {}

MainWindowController::~MainWindowController() {
    // No worker may touch the window once it is gone.
    state_.collectControl = kCollectMustStop;
    ports_.threads.ReleaseAll();
}

DialogAnswer MainWindowController::Ask(const std::string& text, DialogButtons buttons) {
    return ports_.dialogs.Ask(text, kPromptCaption, buttons);
}

void MainWindowController::Tell(const std::string& text) {
    Ask(text, DialogButtons::Ok);
}

void MainWindowController::SetStatus(std::string text, bool repaint) {
    model_.statusLine.SetText(std::move(text));
    if (repaint) {
        model_.statusLine.Repaint();
    }
}

void MainWindowController::OnCreate() {
    IdentifyRemote();
    if (Mode() == WindowMode::Starting) {
        state_.mode = modes::Idle{};
        state_.appDir = settings_.programDir;
    }
}

void MainWindowController::OnShow() {
    if (Mode() == WindowMode::StartFailed) {
        Close();
        return;
    }
    // Once only: a watcher that found another remote is not started again.
    if (state_.linkWatch == LinkWatch::NotStarted || state_.linkWatch == LinkWatch::Ended) {
        state_.linkWatch = LinkWatch::Watching;
        ports_.threads.StartLinkWatcher(*this);
    }
    if (!LoadPictures()) {
        Tell(texts::kPicturesFailed);
        StartFailed();
        Close();
        return;
    }
    CheckScreen();
    ShowKeyStates(model_, state_.keyStates);
    model_.hintPicture.SetPicture(PictureRef::Named(pictures::kIdleHint));
    model_.deleteButton.SetPicture(PictureRef::Named(pictures::kDelete));
    UpdateDeleteButtons();
    ShowIdlePanel();
    model_.softwareVersionLabel.SetText(kSoftwareVersion);
    OfferUnwrittenCodes();
}

void MainWindowController::CheckScreen() {
    DisplayModes& display = ports_.displayModes;
    const int width = display.ScreenWidth();
    if (width >= kMinimumScreenWidth) {
        return;
    }
    Tell(texts::kResolutionIs + std::to_string(width) + "*" +
         std::to_string(display.ScreenHeight()) + "\r\n" + texts::kResolutionNeeded);
    if (display.ScreenWidth() >= kMinimumScreenWidth) {
        return;
    }
    std::optional<DisplayMode> mode = display.ReadMode(0);
    if (!mode) {
        return;
    }
    mode->fields = kModeWidthAndHeight;
    mode->width = kMinimumScreenWidth;
    mode->height = kFallbackHeight;
    display.ApplyMode(*mode, kApplyNow);
    // The current settings fill the same record; where they cannot be read,
    // the record keeps what was just applied.
    if (std::optional<DisplayMode> current = display.ReadCurrentMode()) {
        mode = current;
    }
    mode->refreshRate = kFallbackRefreshRate;
    display.ApplyMode(*mode, kApplyAndStore);
}

bool MainWindowController::LoadPictures() {
    PictureLibrary& pictures = ports_.pictures;
    if (!pictures.Open()) {
        pictures.Close();
        return false;
    }
    // The animation is extracted afresh at every start; a failure here only
    // leaves the learning animation without a movie.
    std::error_code ignored;
    std::filesystem::remove(settings_.animationFile, ignored);
    if (const std::string movie = pictures.AnimationData(); !movie.empty()) {
        WriteFileQuietly(settings_.animationFile, movie);
    }
    const bool loaded = pictures.LoadPictureSets();
    pictures.Close();
    return loaded;
}

bool MainWindowController::OnCloseRequest() {
    // Learning holds the window only while the remote it learns for is
    // there and watched: with another remote in its place there is nothing to
    // finish, and once the operator has chosen to close at the link's loss no
    // watcher is left to report a later one, even with the remote back.
    if (LearningOn() && state_.linkWatch == LinkWatch::Watching && ports_.device.link_state()) {
        Tell(texts::kStopLearningFirstToClose);
        return false;
    }
    state_.mode = modes::Closing{Mode() == WindowMode::StartFailed};
    model_.captureCountdown.Hide();
    if (state_.linkWatch == LinkWatch::Watching) {
        ports_.threads.StopLinkWatcher();
    }
    return true;
}

void MainWindowController::OnClose() {
    ports_.animation.Stop();
    // A collection still running must not outlast the window.
    state_.collectControl = kCollectMustStop;
    if (const auto* closing = std::get_if<modes::Closing>(&state_.mode);
        closing == nullptr || closing->startFailed) {
        return;
    }
    if (state_.codesDirty) {
        if (state_.linkWatch == LinkWatch::OtherRemote) {
            Tell(texts::kOtherRemoteNotWritten);
        } else {
            FinishLearning();
        }
    }
    // Still not in the remote (unplugged, the write failed, another remote):
    // kept for the next start with this remote.
    if (state_.codesDirty) {
        KeepUnwrittenCodes();
        if (unwritten_.Load(state_.remoteIdentity)) {
            Tell(texts::kUnwrittenKept);
        }
    }
    std::error_code ignored;
    std::filesystem::remove(settings_.animationFile, ignored);
}

void MainWindowController::Close() {
    if (model_.Closed()) {
        return;
    }
    if (!OnCloseRequest()) {
        return;
    }
    OnClose();
    model_.MarkClosed();
}

void MainWindowController::OnUpdateButtonClicked() {
    ports_.dialogs.ShowMessage(texts::kUpToDate);
}

}  // namespace kv::workflow
