/*
 * Drives the learning side of the main window: learning is switched on and off, one key at a time
 * is queued for a capture, and the background collector is started. state_.mode goes from Idle to
 * Learning, to Collecting (which holds the queued key) and back. The collector thread receives
 * state_.collectControl when it starts, and its tick and capture callbacks come back into this
 * controller. Stopping learning runs FinishLearning when codes are dirty, then commits the
 * unwritten states and redraws the key pictures.
 */
#include "workflow/KeyStates.h"
#include "workflow/MainWindowController.h"
#include "workflow/MainWindowTexts.h"

namespace kv::workflow {

namespace {

PictureRef KeyPicture(PictureSet set, const ImageButtonModel& key) {
    // A code with no picture index shows picture 0 of the set.
    return PictureRef::FromSet(set, PictureIndex(key.code).value_or(0));
}

}  // namespace

ImageButtonModel* MainWindowController::CollectingKey() const {
    const auto* collecting = std::get_if<modes::Collecting>(&state_.mode);
    // There is a queued key only in Collecting mode; every other mode gives nullptr.
    return collecting != nullptr ? collecting->key : nullptr;
}

void MainWindowController::KeyLeavesQueue() {
    model_.captureCountdown.Hide();
    // Only Collecting drops back to Learning; Idle and Deleting are left as they are.
    if (Mode() == WindowMode::Collecting) {
        state_.mode = modes::Learning{};
    }
}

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
        // Once no learned key is left, deleting mode ends as well, since there is nothing to
        // delete.
        if (Mode() == WindowMode::Deleting) {
            state_.mode = modes::Idle{};
        }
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
    if (Mode() == WindowMode::Deleting) {
        Tell(texts::kStopDeletingFirst);
        return;
    }
    // A second click on the learn button while learning is on stops learning.
    if (LearningOn()) {
        StopLearning();
        return;
    }
    state_.mode = modes::Learning{};
    model_.learnButton.SetFaceEnabled(false);
    model_.hintPicture.SetPicture(PictureRef::Named(pictures::kLearningHint));
    SetStatus(texts::kPickKeyToLearn, false);
    model_.learningPanel.Show();
    model_.learnedKeysPanel.Hide();
    model_.deletingPanel.Hide();
    model_.noLearnedKeyPanel.Hide();
}

void MainWindowController::StopLearning() {
    // The key whose code had not arrived yet, if any, gets its face back below.
    ImageButtonModel* queued = CollectingKey();
    state_.mode = modes::Idle{};
    model_.captureCountdown.Hide();
    model_.learningAnimation.Hide();
    ports_.animation.Stop();
    // Tells the collector thread to stop, through the control value it was given when it started.
    state_.collectControl = kCollectMustStop;
    // Whatever the stopped collection still brings back belongs to this run.
    if (state_.collection == Collection::Running) {
        // Only a running collection becomes Stopped; a Cancelled one keeps that state.
        state_.collection = Collection::Stopped;
    }
    model_.hintPicture.Show();
    SetStatus({}, false);
    model_.hintPicture.SetPicture(PictureRef::Named(pictures::kIdleHint));
    // Commit comes after FinishLearning, so keys learned in this run still carry state "3" while
    // FinishLearning runs.
    if (state_.codesDirty) {
        FinishLearning();
        CommitLearnedStates(state_.keyStates);
    }
    ShowIdlePanel();
    if (queued != nullptr) {
        ImageButtonModel& key = *queued;
        // The queued key gets its normal picture back, and its face is disabled again when it is
        // learned; ShowKeyStates then paints the state pictures over it.
        ShowKeyPicture(key, PictureSet::Normal);
        for (const std::string& entry : state_.keyStates) {
            if (EntryCode(entry) == key.code && IsLearnedState(EntryState(entry))) {
                key.SetFaceEnabled(false);
            }
        }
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
    if (Mode() == WindowMode::Deleting) {
        DeleteKey(key);
    } else {
        LearnKey(key);
    }
}

void MainWindowController::LearnKey(ImageButtonModel& key) {
    // Only one key is collected at a time; the message names the queued key, not the key just
    // clicked.
    if (const ImageButtonModel* collecting = CollectingKey()) {
        const std::string queued = collecting->path + texts::kKeySuffix;
        Tell(queued + texts::kBeingLearned + queued + texts::kClickStopToStop);
        return;
    }
    if (Mode() != WindowMode::Learning) {
        Tell(texts::kStartLearningFirst);
        return;
    }
    // Learning a key that is already learned again needs a Yes; any other answer leaves it as it
    // was.
    for (const std::string& entry : state_.keyStates) {
        if (EntryCode(entry) == key.code && IsLearnedState(EntryState(entry))) {
            if (Ask(key.path + texts::kAlreadyLearnedAsk, DialogButtons::YesNo) !=
                DialogAnswer::Yes) {
                return;
            }
            // The question's own event loop may have ended learning (the
            // window closing): then there is nothing to collect for.
            if (Mode() != WindowMode::Learning) {
                return;
            }
            // The face is enabled again so that the key looks normal while it is learned again.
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
    // The mode is set before the collector starts, so that its ticks pass the Collecting check in
    // OnCollectionTick.
    state_.mode = modes::Collecting{&key};
    model_.captureCountdown.Start(device::kCaptureWindowSeconds);
    StartCollector();
}

void MainWindowController::OnCollectionTick(int secondsLeft) {
    // Only the collection that listens for the queued key counts down.
    if (state_.collection == Collection::Running && Mode() == WindowMode::Collecting) {
        model_.captureCountdown.SetSecondsLeft(secondsLeft);
    }
}

void MainWindowController::OnCancelCollectionClicked() {
    ImageButtonModel* const key = CollectingKey();
    if (key == nullptr) {
        return;
    }
    state_.collectControl = kCollectMustStop;
    if (state_.collection == Collection::Running) {
        // Cancelled, unlike Stopped in StopLearning, marks a collection whose result no longer
        // belongs to the run.
        state_.collection = Collection::Cancelled;
    }
    GiveBackQueuedKey(*key, texts::kPickKeyToLearn);
}

void MainWindowController::StartCollector() {
    // A stopped collection that has not ended yet keeps its place; the key
    // just queued then waits for its end and is asked for again.
    if (state_.collection != Collection::None) {
        return;
    }
    // collectControl is set to may-run before the thread starts, because the thread is handed this
    // same value and would stop at once on kCollectMustStop. The callbacks capture this, so the
    // controller handles the thread's ticks and capture.
    state_.collectControl = kCollectMayRun;
    state_.collection = Collection::Running;
    ports_.threads.StartCollector(
        state_.collectControl, [this](int secondsLeft) { OnCollectionTick(secondsLeft); },
        [this](std::string capture) { OnCaptureCollected(std::move(capture)); });
}

}  // namespace kv::workflow
