#include "workflow/MainWindowController.h"
#include "workflow/MainWindowTexts.h"

namespace kv::workflow {

void MainWindowController::LinkChecked(bool connected) {
    model_.linkStateLabel.SetText(connected ? texts::kLinkUp : texts::kLinkDown);
}

bool MainWindowController::RemoteBack(const std::string& identity) {
    // A remote whose basic information cannot be read is not taken for the
    // one that was identified, whatever that identity holds.
    return !identity.empty() && identity == state_.remoteIdentity;
}

device::LinkLossReply MainWindowController::LinkLost() {
    SetRemoteAvailable(false);
    if (Ask(texts::kReconnectPrompt, DialogButtons::RetryCancel) != DialogAnswer::Cancel) {
        return device::LinkLossReply::KeepWatching;
    }
    return Ask(texts::kCloseProgramPrompt, DialogButtons::OkCancel) == DialogAnswer::Ok
               ? device::LinkLossReply::Close
               : device::LinkLossReply::KeepWatching;
}

void MainWindowController::LinkRestored() {
    // No look at the key states here: both buttons come back enabled.
    SetRemoteAvailable(true);
}

void MainWindowController::SetRemoteAvailable(bool available) {
    model_.remoteBox.SetVisible(available);
    model_.learnButton.SetEnabled(available);
    model_.deleteButton.SetEnabled(available);
}

void MainWindowController::WatchEnded(device::LinkWatchEnd why) {
    state_.linkWatch =
        why == device::LinkWatchEnd::OtherRemote ? LinkWatch::OtherRemote : LinkWatch::Ended;
    if (Mode() != WindowMode::Closing) {
        Close();
    }
}

}  // namespace kv::workflow
