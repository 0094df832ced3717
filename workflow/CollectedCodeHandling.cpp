#include <algorithm>

#include "format/CaptureText.h"
#include "format/KeyRecord.h"
#include "inference/KeyFields.h"
#include "workflow/KeyCodeTable.h"
#include "workflow/KeyStates.h"
#include "workflow/MainWindowController.h"
#include "workflow/MainWindowTexts.h"

namespace kv::workflow {

namespace {

// A first frame this short is a receiver glitch, not part of the code.
constexpr int kGlitchMicroseconds = 30;
constexpr std::size_t kTokenLength = 4;
constexpr std::size_t kGapGroupLength = 12;
// The glitch test needs the first token and the start of a gap group.
constexpr std::size_t kShortestGlitchBody = 12;
constexpr std::size_t kGlitchFrameLength = kTokenLength + kGapGroupLength;
constexpr std::string_view kGapGroupStart = "FEFE";
constexpr const char* kRequestWindow = "0:按钮0:{X=310,Y=120}|";

// Drops a glitch token and its gap group from the front of the capture
// text, and counts one frame less.
std::string WithoutGlitchFrame(const std::string& captureText) {
    const Result<format::CaptureTextParts> parts = format::SplitCaptureText(captureText);
    if (!parts || parts->body.size() < kShortestGlitchBody) {
        return captureText;
    }
    const std::string_view body = parts->body;
    const auto first = ReadHex(body.substr(0, kTokenLength));
    if (!first || *first >= kGlitchMicroseconds ||
        body.substr(kTokenLength, kGapGroupStart.size()) != kGapGroupStart) {
        return captureText;
    }
    return std::to_string(parts->frames - 1) + std::string(parts->carrier) +
           std::string(parts->carrierMarker) +
           // A body cut short after the gap group's start loses all of it,
           // rather than reading past its end.
           std::string(body.substr(std::min(body.size(), kGlitchFrameLength)));
}

// A record the table can take for this key: its key code and both of its
// parts present (a record without one would remove the key).
bool IsKeyRecordFor(std::string_view record, std::string_view code) {
    const auto parts = format::ReadKeyRecordParts(record);
    return parts && parts->keyCode == ReadHex(code) && parts->firstPartBytes > 0 &&
           parts->secondPartBytes > 0;
}

}  // namespace

void MainWindowController::OnCaptureCollected(std::string capture) {
    const bool cancelled = state_.collection == Collection::Cancelled;
    const bool stopped = state_.collection == Collection::Stopped;
    state_.collection = Collection::None;
    if (model_.Closed()) {
        return;
    }
    if (cancelled) {
        // Its key was given up: what it caught is dropped, and a key clicked since waited
        // only for this end to be collected.
        if (Mode() == WindowMode::Collecting) {
            StartCollector();
        }
        return;
    }
    // A capture read after learning was switched off was meant for a key
    // that has left the queue: it is dropped, never given to another key.
    const std::string collectedCode = stopped ? std::string() : std::move(capture);
    ImageButtonModel* const collecting = CollectingKey();
    if (collecting == nullptr) {
        return;
    }
    ImageButtonModel& key = *collecting;
    if (collectedCode.empty()) {
        CaptureFailed(key);
        return;
    }
    model_.captureLog.AppendLine(collectedCode);
    captures_.Remember(key.code, collectedCode);
    SetStatus(key.path + texts::kKeyLearning, true);

    const Result<std::string> captureText = format::CaptureToHex(collectedCode);
    std::string record;
    std::string takenBy;
    if (captureText) {
        const int keyCode = PictureIndex(key.code).value_or(0);
        Result<inference::LearnedKey> learned =
            ports_.encoder.EncodeCapture(*captureText, keyCode, state_.appDir);
        if (learned) {
            record = std::move(learned->record);
            takenBy = std::move(learned->takenBy);
            model_.captureLog.AppendLine(record);
            AppendExplanation(learned->explanation);
        } else {
            AppendExplanation(learned.error());
            record = ConvertExternally(key, *captureText);
            AppendExplanation(ports_.converter.LastExplanation());
            takenBy = ports_.converter.LastTakenBy();
        }
    }
    if (!IsKeyRecordFor(record, key.code)) {
        KeyNotRecognised(key);
        return;
    }
    auto merged = MergeKeyRecord(state_.keyCodeWork, record);
    if (!merged) {
        // The record does not fit the table (a damaged table, or one that
        // would outgrow the remote): the table stays as it was.
        CaptureFailed(key);
        Tell(texts::kTableInvalid);
        return;
    }
    state_.codesDirty = true;
    ShowKeyPicture(key, PictureSet::Normal);
    model_.learningAnimation.Hide();
    ports_.animation.Stop();
    model_.hintPicture.Show();
    model_.hintPicture.SetPicture(PictureRef::Named(pictures::kIdleHint));
    state_.keyCodeWork = std::move(*merged);
    RememberHowLearned(key, std::move(takenBy), record);
    // On the disk before anything else can happen: a crash or an unplug
    // from here on loses nothing.
    KeepUnwrittenCodes();
    Tell(texts::kCodeReceived);
    SetStatus(key.path + texts::kKeyCodeReceived, true);
    if (std::string backup = FindKeyState(state_.keyStates, key.code); !backup.empty()) {
        state_.keyStateBackups.push_back(std::move(backup));
    }
    MarkKeyLearned(state_.keyStates, key.code);
    ShowKeyStates(model_, state_.keyStates);
    ShowUnwrittenKeys();
    KeyLeavesQueue();
    UpdateDeleteButtons();
}

void MainWindowController::RememberHowLearned(const ImageButtonModel& key, std::string takenBy,
                                              const std::string& record) {
    if (takenBy.empty()) {
        takenBy = "external converter";  // a converter that does not say how
    }
    HowLearned how{StoredCodeOf(state_.keyCodeWork, key.code).value_or(std::string()),
                   std::move(takenBy), std::nullopt};
    how.fields = inference::ReadKeyFields(how.takenBy, record);
    model_.captureLog.AppendLine("learned " + key.path + ": " +
                                 inference::DescribeLearnedKey(how.takenBy, how.fields));
    state_.howLearned[key.code] = std::move(how);
}

void MainWindowController::AppendExplanation(const std::string& explanation) {
    if (!explanation.empty()) {
        model_.captureLog.AppendLine(explanation);
    }
}

void MainWindowController::CaptureFailed(ImageButtonModel& key) {
    GiveBackQueuedKey(key, texts::kPickKeyAgain);
}

void MainWindowController::GiveBackQueuedKey(ImageButtonModel& key, const char* status) {
    model_.learningAnimation.Hide();
    ports_.animation.Stop();
    model_.hintPicture.Show();
    model_.hintPicture.SetPicture(PictureRef::Named(pictures::kLearningHint));
    SetStatus(status, true);
    ShowKeyPicture(key, PictureSet::Normal);
    KeyLeavesQueue();
    ShowKeyStates(model_, state_.keyStates);
}

void MainWindowController::KeyNotRecognised(ImageButtonModel& key) {
    // Nothing is merged and the key keeps its state: as after a capture that
    // never came, but the operator is told why.
    CaptureFailed(key);
    Tell(key.path + texts::kCodeNotRecognised);
}

std::string MainWindowController::ConvertExternally(ImageButtonModel& key,
                                                    std::string captureText) {
    const std::string head = "#99|01" + key.code + "\r\n";
    model_.captureLog.AppendLine(captureText);
    captureText = WithoutGlitchFrame(captureText);
    const std::string request = head + kRequestWindow + captureText + "\r\n";
    model_.captureLog.AppendLine(request);
    std::string record;
    if (ports_.converter.Available()) {
        model_.captureLog.AppendLine(request);
        record = ports_.converter.Convert(request);
        model_.captureLog.AppendLine(record);
    }
    model_.captureLog.AppendLine(record);
    return record;
}

}  // namespace kv::workflow
