// Table merge: a table text and a key record (one line each). The merge refuses, or gives a
// table the remote may be written with, that keeps no pair naming the record's key (however the
// hex digits are cased) and that holds the key exactly when the record has both parts.
#include <algorithm>
#include <optional>

#include "format/HexText.h"
#include "fuzz/FuzzCheck.h"
#include "workflow/KeyCodeTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kv;
    const auto [table, record] = fuzz::SplitAtLineBreak(fuzz::AsText(data, size));
    const workflow::MergeOutcome merged = workflow::MergeKeyRecordWithReason(table, record);
    if (merged.table.empty()) {
        KV_FUZZ_CHECK(merged.refusal != workflow::MergeRefusal::None, "empty table, no refusal");
        return 0;
    }
    KV_FUZZ_CHECK(merged.refusal == workflow::MergeRefusal::None, merged.table);
    KV_FUZZ_CHECK(workflow::IsWritableKeyCodeTable(merged.table), merged.table);
    KV_FUZZ_CHECK(merged.table.size() <= 2 * workflow::kMaxTableBytes, merged.table);
    const auto image = workflow::ParseKeyCodeTable(merged.table);
    KV_FUZZ_CHECK(image.has_value(), merged.table);
    // A merge reads the key code at characters 5-6, so a record it took has them.
    const auto key = format::ParseHex(record.substr(4, 2));
    KV_FUZZ_CHECK(key.has_value(), std::string(record));
    const bool bothParts = format::ParseHex(record.substr(12, 2)) != 0u &&
                           format::ParseHex(record.substr(18, 2)) != 0u;
    const auto holdsKey = std::any_of(image->entries.begin(), image->entries.end(),
                                      [&](const workflow::KeyCodeTableEntry& entry) {
                                          return format::ParseHex(entry.code) == key;
                                      });
    KV_FUZZ_CHECK(holdsKey == bothParts, std::string(record) + " → " + merged.table);
    for (const std::string& pair : image->pairs) {
        KV_FUZZ_CHECK(format::ParseHex(pair.substr(0, 2)) != key &&
                          format::ParseHex(pair.substr(2, 2)) != key,
                      std::string(record) + " kept in " + merged.table);
    }
    return 0;
}
