/*
 * Builds the key state list from a key-code table. A learned entry becomes "CC|2" with its key
 * code written again, any other entry "CC|1" with its code as stored, and the second code of each
 * pair is then taken out, but only in its "|1" form. A small list kept sorted with letter case
 * ignored does the ordering and drops duplicates, both for the result and for the codes to
 * exclude.
 */
#include "workflow/KeyStateEntries.h"

#include <algorithm>
#include <cctype>

#include "format/HexText.h"
#include "format/KeyCodeTable.h"

namespace kv::workflow {
namespace {

using format::FormatHex;

// Each character is passed to toupper as unsigned char so that bytes above 0x7F do not reach it as
// negative values; "0a|1" and "0A|1" therefore compare equal.
bool LessIgnoringCase(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) <
               std::toupper(static_cast<unsigned char>(y));
    });
}

// Equal only when neither sorts before the other, which is the same ordering lower_bound uses in
// Add.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    return !LessIgnoringCase(a, b) && !LessIgnoringCase(b, a);
}

// A list kept in order of its texts with letter case ignored, without two
// entries that differ only in case.
class SortedEntries {
  public:
    void Add(std::string entry) {
        const auto at = std::lower_bound(
            entries_.begin(), entries_.end(), entry,
            [](const std::string& a, const std::string& b) { return LessIgnoringCase(a, b); });
        // lower_bound stops at the first entry not less than the new one, so an entry equal to it
        // with case ignored can only be there; the entry added first is kept and later ones are
        // dropped.
        if (at != entries_.end() && EqualIgnoringCase(*at, entry)) {
            return;
        }
        entries_.insert(at, std::move(entry));
    }

    // Only the first match is erased; Add never keeps two entries that differ only in case, so
    // there is at most one.
    void Remove(std::string_view entry) {
        const auto at = std::find_if(entries_.begin(), entries_.end(), [&](const std::string& e) {
            return EqualIgnoringCase(e, entry);
        });
        if (at != entries_.end()) {
            entries_.erase(at);
        }
    }

    const std::vector<std::string>& Entries() const { return entries_; }
    // Moves the list out and leaves this object empty, so it is called once, at the end.
    std::vector<std::string> Take() { return std::move(entries_); }

  private:
    std::vector<std::string> entries_;
};

}  // namespace

std::optional<std::vector<std::string>> KeyStatesFromTable(std::string_view table) {
    // The states need only the keys' codes and flags: a table whose blocks are damaged still
    // shows which keys it holds.
    const auto image = format::ParseKeyCodeTable(table, format::CutShortEntries::Ignore,
                                                 format::EntryFields::CodeAndFlags);
    if (!image) {
        return std::nullopt;
    }
    SortedEntries excluded;
    for (const format::KeyCodePair& pair : image->pairs) {
        // Exclusions carry "|1" so that they can only match a preset entry; an entry of the same
        // code marked "|2" never matches and stays.
        excluded.Add(pair.second + "|1");
    }
    SortedEntries result;
    for (const format::KeyCodeTableEntry& entry : image->entries) {
        if (entry.HoldsLearnedCode()) {
            result.Add(FormatHex(static_cast<std::uint64_t>(entry.KeyCode()), 2) + "|2");
        } else {
            result.Add(entry.code + "|1");
        }
    }
    // All removals happen after all additions, so it makes no difference whether a pair's code
    // shows up before or after its entry.
    for (const std::string& entry : excluded.Entries()) {
        result.Remove(entry);
    }
    return result.Take();
}

}  // namespace kv::workflow
