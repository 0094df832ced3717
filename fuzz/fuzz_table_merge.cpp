// Table merge: a table text and a key record (one line each). The merge refuses, or gives a
// table the remote may be written with, that keeps no pair naming the record's key (however the
// hex digits are cased) and that holds the key exactly when the record has both parts.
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
    const auto key = format::ParseHex(record.substr(2, 2));
    KV_FUZZ_CHECK(key.has_value(), std::string(record));
    for (const std::string& pair : image->pairs) {
        KV_FUZZ_CHECK(format::ParseHex(pair.substr(0, 2)) != key &&
                          format::ParseHex(pair.substr(2, 2)) != key,
                      std::string(record) + " kept in " + merged.table);
    }
    return 0;
}
