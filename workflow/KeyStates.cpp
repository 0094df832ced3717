/*
 * Works on the "CC|S" key state list, whose entries are plain strings: the code is the first two
 * characters and the state the fourth. It reads those parts, keeps the list in ascending code
 * order when a key is marked learned, turns unwritten states into learned ones, compares what two
 * key-code tables store for a key, and puts the matching pictures on key buttons. ReadHex guards
 * every numeric comparison, so unreadable codes are skipped rather than compared as numbers.
 */
#include "workflow/KeyStates.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "format/HexText.h"
#include "format/KeyCodeTable.h"

namespace kv::workflow {

namespace {

// Codes 00 to 7F each have a picture; "80" reads as 128 and gets no picture.
constexpr int kPicturesPerSet = 128;

}  // namespace

std::optional<int> ReadHex(std::string_view digits) {
    const auto value = format::ParseHex(digits);
    // Values above INT_MAX, such as "FFFFFFFF", are refused so that the cast to int below cannot
    // wrap.
    if (!value || *value > static_cast<std::uint32_t>(INT_MAX)) {
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

std::optional<int> PictureIndex(std::string_view code) {
    const auto value = ReadHex(code);
    if (!value || *value >= kPicturesPerSet) {
        return std::nullopt;
    }
    return value;
}

std::string_view EntryCode(std::string_view entry) {
    // An entry shorter than two characters gives what it has, so "" gives "".
    return entry.substr(0, 2);
}

char EntryState(std::string_view entry) {
    // Index 3 skips the two code characters and the bar; "0A|" has only three characters and gives
    // '\0'.
    return entry.size() >= 4 ? entry[3] : '\0';
}

bool IsLearnedState(char state) {
    return state == kStateLearned || state == kStateUnwritten;
}

bool HasLearnedKey(const KeyStateList& keyStates) {
    return std::any_of(keyStates.begin(), keyStates.end(),
                       [](const std::string& entry) { return IsLearnedState(EntryState(entry)); });
}

std::string FindKeyState(const KeyStateList& keyStates, std::string_view code) {
    for (const std::string& entry : keyStates) {
        // Entries in state "3" are passed over, so a key marked only in this run yields "" unless
        // another entry of its code is in the list.
        if (EntryCode(entry) == code && EntryState(entry) != kStateUnwritten) {
            return entry;
        }
    }
    return {};
}

void MarkKeyLearned(KeyStateList& keyStates, const std::string& code) {
    const std::string marked = code + "|" + kStateUnwritten;
    const auto value = ReadHex(code);
    for (auto it = keyStates.begin(); it != keyStates.end(); ++it) {
        // An entry whose code cannot be read is passed over rather than
        // compared as some arbitrary number.
        const auto entryValue = ReadHex(EntryCode(*it));
        // When the code itself cannot be read, every entry is skipped and the marked entry is
        // appended at the end.
        if (!value || !entryValue) {
            continue;
        }
        if (*entryValue == *value) {
            *it = marked;
            return;
        }
        // Codes are compared as numbers, so "0a" matches "0A". Example: with "05|1" and "0A|2",
        // marking "07" inserts "07|3" before "0A|2"; the return right after the insert keeps the
        // invalidated iterator from being used again.
        if (*entryValue > *value) {
            keyStates.insert(it, marked);
            return;
        }
    }
    keyStates.push_back(marked);
}

void RemoveKeyState(KeyStateList& keyStates, std::string_view code) {
    const auto found = std::find_if(keyStates.begin(), keyStates.end(),
                                    [code](const auto& entry) { return EntryCode(entry) == code; });
    if (found != keyStates.end()) {
        keyStates.erase(found);
    }
}

void CommitLearnedStates(KeyStateList& keyStates) {
    for (std::string& entry : keyStates) {
        if (EntryState(entry) == kStateUnwritten) {
            // Writing to index 3 is within bounds, because EntryState gives '3' only for entries
            // of four or more characters.
            entry[3] = kStateLearned;
        }
    }
}

std::optional<std::string> StoredCodeOf(std::string_view table, std::string_view code) {
    const std::optional<int> wanted = ReadHex(code);
    // The table is parsed with its default options, not the lenient ones KeyStatesFromTable uses,
    // so a table that reads only partly gives nothing.
    const auto image = format::ParseKeyCodeTable(table);
    if (!wanted || !image) {
        return std::nullopt;
    }
    for (const format::KeyCodeTableEntry& entry : image->entries) {
        // The first entry with the key's code decides.
        if (entry.KeyCode() == *wanted) {
            // The bar keeps a block that ends where the next begins apart from it.
            return entry.flags + "|" +
                   std::string(image->DataBlock(entry.firstOffset, entry.firstLength)) + "|" +
                   std::string(image->DataBlock(entry.secondOffset, entry.secondLength));
        }
    }
    return std::nullopt;
}

std::vector<std::string> KeysNotInRemote(const KeyStateList& keyStates,
                                         std::string_view learningTable,
                                         std::string_view remoteTable) {
    std::vector<std::string> pending;
    for (const std::string& entry : keyStates) {
        if (!IsLearnedState(EntryState(entry))) {
            continue;
        }
        const std::string code(EntryCode(entry));
        // Two nullopts compare equal, so a key that neither table holds, or that both fail to
        // read, is not pending; a key that only one table holds is. A code is listed once even
        // when it has several learned entries.
        if (StoredCodeOf(learningTable, code) != StoredCodeOf(remoteTable, code) &&
            std::find(pending.begin(), pending.end(), code) == pending.end()) {
            pending.push_back(code);
        }
    }
    return pending;
}

void ShowKeyStates(WindowModel& model, const KeyStateList& keyStates) {
    for (ImageButtonModel* button : model.ImageButtons()) {
        if (button->code.empty()) {
            continue;
        }
        // A code that is not hex or is 80 or above has no picture, and its button is left as it
        // is.
        const auto index = PictureIndex(button->code);
        if (!index) {
            continue;
        }
        for (const std::string& entry : keyStates) {
            if (entry.size() < 2 || EntryCode(entry) != button->code) {
                continue;
            }
            const char state = EntryState(entry);
            // Learned states are checked first; any other state, or '\0', leaves the picture as it
            // is. When several entries share a code, the last one wins.
            if (IsLearnedState(state)) {
                button->SetFaceEnabled(false);
                button->SetPicture(PictureRef::FromSet(PictureSet::Learned, *index));
            } else if (state == kStatePreset) {
                button->SetPicture(PictureRef::FromSet(PictureSet::Preset, *index));
            }
        }
    }
}

}  // namespace kv::workflow
