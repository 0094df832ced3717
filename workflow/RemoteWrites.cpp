#include <algorithm>
#include <optional>
#include <string_view>

#include "inference/KeyFields.h"
#include "workflow/KeyCodeTable.h"
#include "workflow/KeyStateEntries.h"
#include "workflow/KeyStates.h"
#include "workflow/MainWindowController.h"
#include "workflow/MainWindowTexts.h"

namespace kv::workflow {

MainWindowController::WriteResult MainWindowController::WriteTable(const std::string& table) {
    // Our table would overwrite another remote's codes. A write can still
    // come this far when the watcher's end is handled inside a question of
    // this very write (a message box runs the window's events meanwhile);
    // the close the watcher caused has then told the operator already.
    if (state_.linkWatch == LinkWatch::OtherRemote) {
        if (!model_.Closed()) {
            Tell(texts::kOtherRemoteNotWritten);
        }
        return WriteResult::Refused;
    }
    // A table that does not hold together would leave the remote with
    // garbage in its flash; it is kept here instead, and the operator told.
    if (!format::IsWritableKeyCodeTable(table)) {
        Tell(texts::kTableInvalid);
        return WriteResult::Refused;
    }
    if (!ports_.device.WCodeDataKVHOTEL(table.c_str())) {
        return WriteResult::Failed;
    }
    state_.remoteTable = table;
    return WriteResult::Written;
}

namespace {

bool ShownAsLearned(const KeyStateList& keyStates, std::string_view code) {
    return std::any_of(keyStates.begin(), keyStates.end(), [code](const std::string& entry) {
        return EntryCode(entry) == code && IsLearnedState(EntryState(entry));
    });
}

}  // namespace

std::string MainWindowController::HowLearnedText(std::string_view code) const {
    // Told only while the key is shown learned and the learning table still holds the code
    // it describes: a key deleted, declined or learned again has another story.
    const auto found = state_.howLearned.find(code);
    if (found == state_.howLearned.end() || !ShownAsLearned(state_.keyStates, code) ||
        StoredCodeOf(state_.keyCodeWork, code) != found->second.storedCode) {
        return {};
    }
    const HowLearned& how = found->second;
    std::string text = how.takenBy;
    if (how.fields) {
        text += texts::kAddress + inference::FormatFieldValue(how.fields->address) +
                texts::kCommand + inference::FormatFieldValue(how.fields->command);
    }
    return text;
}

void MainWindowController::ShowUnwrittenKeys() {
    const std::vector<std::string> pending =
        KeysNotInRemote(state_.keyStates, state_.keyCodeWork, state_.remoteTable);
    for (ImageButtonModel* key : model_.KeyButtons()) {
        const bool notInRemote =
            std::find(pending.begin(), pending.end(), key->code) != pending.end();
        std::string hint;
        if (const std::string how = HowLearnedText(key->code); !how.empty()) {
            hint = texts::kLearnedWith + how;
        }
        if (notInRemote) {
            hint += (hint.empty() ? "" : "\n") + std::string(texts::kKeyNotInRemote);
        }
        if (key->NotInRemote() != notInRemote || key->hint != hint) {
            key->hint = std::move(hint);
            key->SetNotInRemote(notInRemote);
        }
    }
}

bool MainWindowController::FinishLearning() {
    if (Ask(texts::kConfirmLearning, DialogButtons::YesNo) != DialogAnswer::Yes) {
        DiscardLearningRun();
        return true;
    }
    SetStatus(texts::kFinishingLearning, true);
    // Checked before it replaces the table last sent, so that a refused
    // table never becomes the one that declining falls back to.
    const WriteResult result = WriteTable(state_.keyCodeWork);
    if (result != WriteResult::Refused) {
        state_.keyCodeText = state_.keyCodeWork;
    }
    ShowUnwrittenKeys();
    if (result == WriteResult::Written) {
        Tell(texts::kLearningDone);
        SetStatus(texts::kLearningDone, true);
        state_.codesDirty = false;
        state_.confirmedCodesUnwritten = false;
        ForgetUnwrittenCodes();
        return true;
    }
    if (result == WriteResult::Failed) {
        state_.confirmedCodesUnwritten = true;
    }
    SetStatus(texts::kLearningWriteFailedStatus, true);
    if (result == WriteResult::Failed) {
        Tell(texts::kLearningWriteFailed);
    }
    return false;
}

namespace {

// What the table last sent to the remote says of a key: its entry, or "".
std::string SentEntryOf(const std::optional<KeyStateList>& sent, std::string_view code) {
    const std::optional<int> value = ReadHex(code);
    if (!sent || !value) {
        return {};
    }
    for (const std::string& entry : *sent) {
        if (ReadHex(EntryCode(entry)) == value) {
            return entry;
        }
    }
    return {};
}

PictureRef PictureOfEntry(std::string_view entry, int index) {
    switch (EntryState(entry)) {
        case kStatePreset:
            return PictureRef::FromSet(PictureSet::Preset, index);
        case kStateLearned:
            return PictureRef::FromSet(PictureSet::Learned, index);
        default:
            return PictureRef::FromSet(PictureSet::Normal, index);
    }
}

void InsertInCodeOrder(KeyStateList& keyStates, const std::string& entry) {
    const std::optional<int> value = ReadHex(EntryCode(entry));
    auto at = std::find_if(keyStates.begin(), keyStates.end(), [&](const std::string& other) {
        return value && ReadHex(EntryCode(other)) > value;
    });
    keyStates.insert(at, entry);
}

}  // namespace

void MainWindowController::DiscardLearningRun() {
    state_.keyCodeWork = state_.keyCodeText;
    // Only this run's codes are declined; confirmed ones a failed write left
    // stay pending, and stay kept for the remote.
    state_.codesDirty = state_.confirmedCodesUnwritten;
    if (state_.confirmedCodesUnwritten) {
        KeepUnwrittenCodes();
    } else {
        ForgetUnwrittenCodes();
    }
    // Each key of the run falls back to what the table last sent holds for
    // it. Dropping its entry altogether would leave a re-learned key looking
    // learned while it no longer counted as learned: it could not be deleted
    // and the delete button could go grey until the next start.
    const std::optional<KeyStateList> sent = KeyStatesFromTable(state_.keyCodeText);
    KeyStateList restored;
    for (ImageButtonModel* button : model_.ImageButtons()) {
        const auto index = PictureIndex(button->code);
        if (button->code.empty() || !index) {
            continue;
        }
        for (const std::string& entry : state_.keyStates) {
            if (EntryCode(entry) != button->code || EntryState(entry) != kStateUnwritten) {
                continue;
            }
            const std::string previous = SentEntryOf(sent, button->code);
            button->SetPicture(PictureOfEntry(previous, *index));
            if (!previous.empty() &&
                std::find(restored.begin(), restored.end(), previous) == restored.end()) {
                restored.push_back(previous);
            }
        }
    }
    std::erase_if(state_.keyStates,
                  [](const std::string& entry) { return EntryState(entry) == kStateUnwritten; });
    for (const std::string& entry : restored) {
        InsertInCodeOrder(state_.keyStates, entry);
    }
    UpdateDeleteButtons();
    ShowUnwrittenKeys();
}

namespace {

// The table as the remote sends and takes it: up to its zero filler.
std::string WithoutFiller(const std::string& table) {
    return table.substr(0, table.find('\0'));
}

}  // namespace

void MainWindowController::KeepUnwrittenCodes() {
    unwritten_.Save(state_.remoteIdentity, WithoutFiller(state_.keyCodeWork));
}

void MainWindowController::ForgetUnwrittenCodes() {
    unwritten_.Remove(state_.remoteIdentity);
}

// Codes learned in an earlier run that never reached this remote. Kept by
// the remote's identity, so only the remote they were learned for is offered
// them; once written or declined they are gone.
void MainWindowController::OfferUnwrittenCodes() {
    const std::optional<std::string> kept = unwritten_.Load(state_.remoteIdentity);
    if (!kept) {
        return;
    }
    if (*kept == WithoutFiller(state_.keyCodeText)) {
        ForgetUnwrittenCodes();  // they reached the remote after all
        return;
    }
    if (Ask(texts::kOfferUnwritten, DialogButtons::YesNo) != DialogAnswer::Yes) {
        ForgetUnwrittenCodes();
        return;
    }
    const std::optional<KeyStateList> states = KeyStatesFromTable(*kept);
    if (!states || WriteTable(*kept) != WriteResult::Written) {
        Tell(texts::kUnwrittenStillKept);
        return;
    }
    state_.keyCodeText = *kept;
    state_.keyCodeWork = *kept;
    state_.keyStates = *states;
    ShowKeyStates(model_, state_.keyStates);
    UpdateDeleteButtons();
    ShowUnwrittenKeys();
    ForgetUnwrittenCodes();
    Tell(texts::kUnwrittenWritten);
}

}  // namespace kv::workflow
