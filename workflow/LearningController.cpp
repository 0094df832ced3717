#include "workflow/KeyStates.h"
#include "workflow/MainWindowController.h"
#include "workflow/MainWindowTexts.h"

namespace kv::workflow {

using device::DialogAnswer;
using device::DialogButtons;

namespace {

PictureRef KeyPicture(PictureSet set, const ImageButtonModel& key) {
    return PictureRef::FromSet(set, PictureIndex(key.code).value_or(0));
}

}  // namespace

void MainWindowController::ShowKeyPicture(ImageButtonModel& key, PictureSet set) {
    key.SetPicture(KeyPicture(set, key));
}

void MainWindowController::UpdateDeleteButtons() {
    if (HasLearnedKey(state_.keyStates)) {
        model_.deleteButton.SetEnabled(true);
        model_.deleteButton.SetPicture(PictureRef::Named(pictures::kDelete));
    } else {
        model_.deleteButton.SetEnabled(false);
        model_.deleteButton.SetPicture(PictureRef::Named(pictures::kDeleteGrey));
        state_.deleteMode = false;
    }
}

void MainWindowController::ShowIdlePanel() {
    const bool learned = HasLearnedKey(state_.keyStates);
    model_.learnedKeysPanel.SetVisible(learned);
    model_.noLearnedKeyPanel.SetVisible(!learned);
    model_.learningPanel.Hide();
    model_.deletingPanel.Hide();
}

void MainWindowController::OnLearnButtonClicked() {
    if (state_.deleteMode) {
        Tell(texts::kStopDeletingFirst);
        return;
    }
    state_.studyMode = !state_.studyMode;
    if (state_.studyMode) {
        model_.learnButton.SetFaceEnabled(false);
        model_.hintPicture.SetPicture(PictureRef::Named(pictures::kLearningHint));
        SetStatus(texts::kPickKeyToLearn, false);
        model_.learningPanel.Show();
        model_.learnedKeysPanel.Hide();
        model_.deletingPanel.Hide();
        model_.noLearnedKeyPanel.Hide();
        return;
    }
    StopLearning();
}

void MainWindowController::StopLearning() {
    model_.learningAnimation.Hide();
    ports_.animation.Stop();
    state_.collectControl = kCollectMustStop;
    // Whatever the stopped collection still brings back belongs to this run.
    state_.collectionStopped = true;
    model_.hintPicture.Show();
    SetStatus({}, false);
    model_.hintPicture.SetPicture(PictureRef::Named(pictures::kIdleHint));
    if (state_.codesDirty) {
        FinishLearning();
        CommitLearnedStates(state_.keyStates);
    }
    ShowIdlePanel();
    if (!state_.keyQueue.empty()) {
        ImageButtonModel& key = *state_.keyQueue.front();
        ShowKeyPicture(key, PictureSet::Normal);
        for (const std::string& entry : state_.keyStates) {
            if (EntryCode(entry) == key.code && IsLearnedState(EntryState(entry))) {
                key.SetFaceEnabled(false);
            }
        }
        state_.keyQueue.erase(state_.keyQueue.begin());
    }
    ShowKeyStates(model_, state_.keyStates);
    model_.learnButton.SetFaceEnabled(true);
}

void MainWindowController::OnKeyButtonClicked(ImageButtonModel& key) {
    // A key that is not enabled ignores the mouse.
    if (key.Enabled()) {
        HandleKeyClick(key);
    }
}

void MainWindowController::HandleKeyClick(ImageButtonModel& key) {
    if (state_.deleteMode) {
        DeleteKey(key);
    } else {
        LearnKey(key);
    }
}

void MainWindowController::LearnKey(ImageButtonModel& key) {
    if (!state_.keyQueue.empty()) {
        const std::string queued = state_.keyQueue.front()->path + texts::kKeySuffix;
        Tell(queued + texts::kBeingLearned + queued + texts::kClickStopToStop);
        return;
    }
    if (!state_.studyMode) {
        Tell(texts::kStartLearningFirst);
        return;
    }
    for (const std::string& entry : state_.keyStates) {
        if (EntryCode(entry) == key.code && IsLearnedState(EntryState(entry))) {
            if (Ask(key.path + texts::kAlreadyLearnedAsk, DialogButtons::YesNo) !=
                DialogAnswer::Yes) {
                return;
            }
            key.SetFaceEnabled(true);
            key.Repaint();
            break;
        }
    }
    ShowKeyPicture(key, PictureSet::Selected);
    SetStatus(texts::kReadyToLearn + key.path + texts::kSendCode, false);
    model_.hintPicture.Hide();
    ports_.animation.Load(settings_.animationFile.string());
    model_.learningAnimation.Show();
    ports_.animation.Play();
    state_.keyQueue.push_back(&key);
    StartCollector();
}

void MainWindowController::StartCollector() {
    // A stopped collection that has not ended yet keeps its place; the key
    // just queued then waits for its end and is asked for again.
    if (state_.collectorRunning) {
        return;
    }
    state_.collectControl = kCollectMayRun;
    state_.collectorRunning = true;
    state_.collectionStopped = false;
    ports_.threads.StartCollector(state_.collectControl, [this](std::string capture) {
        OnCaptureCollected(std::move(capture));
    });
}

}  // namespace kv::workflow
