#include <algorithm>

#include "format/KeyRecord.h"
#include "workflow/KeyCodeTable.h"
#include "workflow/KeyStates.h"
#include "workflow/MainWindowController.h"
#include "workflow/MainWindowTexts.h"

namespace kv::workflow {

void MainWindowController::OnDeleteButtonClicked() {
    if (LearningOn()) {
        Tell(texts::kStopLearningFirstToDelete);
        return;
    }
    if (Mode() != WindowMode::Deleting) {
        state_.mode = modes::Deleting{};
        model_.deletingPanel.Show();
        model_.learnedKeysPanel.Hide();
        model_.learningPanel.Hide();
        // One panel at a time, also when the link watcher enabled the
        // button with no learned key shown.
        model_.noLearnedKeyPanel.Hide();
        SetStatus(texts::kPickKeyToDelete, false);
        model_.deleteButton.SetPicture(PictureRef::Named(pictures::kStopDelete));
        return;
    }
    state_.mode = modes::Idle{};
    SetStatus({}, false);
    model_.deleteButton.SetPicture(PictureRef::Named(pictures::kDelete));
    ShowIdlePanel();
    if (state_.codesDirty) {
        SetStatus(texts::kFinishingDelete, true);
        WriteDeletions();
    }
}

void MainWindowController::WriteDeletions() {
    const WriteResult result = WriteTable(state_.keyCodeText);
    if (result == WriteResult::Written) {
        state_.keyCodeWork = state_.keyCodeText;
        state_.confirmedCodesUnwritten = false;
        // Codes kept from a failed write went out with this table: the kept
        // one is older, and would bring the deleted key back if offered.
        ForgetUnwrittenCodes();
        Tell(texts::kDeleteDone);
        SetStatus(texts::kDeleteDone, true);
    }
    // A refused table stays unwritten, so it must still count as pending; so do the confirmed
    // codes of a failed learning write that this failed one carried.
    state_.codesDirty = result == WriteResult::Refused ||
                        (result == WriteResult::Failed && state_.confirmedCodesUnwritten);
    ShowUnwrittenKeys();
}

void MainWindowController::DeleteKey(ImageButtonModel& key) {
    if (state_.keyStates.empty()) {
        Tell(texts::kNothingLearnedYet);
        return;
    }
    const auto entry = std::find_if(
        state_.keyStates.begin(), state_.keyStates.end(),
        [&key](const std::string& candidate) { return EntryCode(candidate) == key.code; });
    if (entry == state_.keyStates.end() || EntryState(*entry) == kStatePreset) {
        Tell(texts::kKeyNotLearned);
        return;
    }
    SetStatus({}, false);
    if (Ask(texts::kConfirmDelete, DialogButtons::YesNo) != DialogAnswer::Yes) {
        return;
    }
    auto merged = MergeKeyRecord(state_.keyCodeText, format::EmptyKeyRecord(key.code));
    if (!merged) {
        // The table read from the remote is damaged: nothing can be taken
        // out of it safely, so everything stays as it is.
        Tell(texts::kTableInvalid);
        return;
    }
    state_.keyCodeText = std::move(*merged);
    state_.codesDirty = true;
    SetStatus(texts::kKeyChosenForDelete, false);
    key.SetFaceEnabled(true);
    ShowKeyPicture(key, PictureSet::Normal);
    RemoveKeyState(state_.keyStates, key.code);
    ShowUnwrittenKeys();
    if (HasLearnedKey(state_.keyStates)) {
        return;
    }
    WriteDeletions();
    UpdateDeleteButtons();
    ShowIdlePanel();
}

}  // namespace kv::workflow
