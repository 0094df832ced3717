// Table merge: a table text and a key record (one line each). The merge refuses, or gives a
// table the remote may be written with, that keeps no pair naming the record's key (however the
// hex digits are cased) and that holds the key exactly when the record has both parts.
#include <algorithm>
#include <optional>

#include "format/HexText.h"
#include "format/KeyCodeTable.h"
#include "format/KeyRecord.h"
#include "format/Limits.h"
#include "fuzz/FuzzCheck.h"
#include "workflow/KeyCodeTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kv;
    const auto [table, record] = fuzz::SplitAtLineBreak(fuzz::AsText(data, size));
    const auto merged = workflow::MergeKeyRecord(table, record);
    if (!merged) {
        KV_FUZZ_CHECK(workflow::DescribeMergeRefusal(merged.error()) != nullptr, "no description");
        return 0;
    }
    const std::string& written = *merged;
    KV_FUZZ_CHECK(format::IsWritableKeyCodeTable(written), written);
    KV_FUZZ_CHECK(written.size() <= 2 * format::kMaxTableBytes, written);
    const auto image = format::ParseKeyCodeTable(written);
    KV_FUZZ_CHECK(image.has_value(), written);
    const auto parts = format::ReadKeyRecordParts(record);
    KV_FUZZ_CHECK(parts.has_value(), std::string(record));
    const bool holdsKey = std::any_of(
        image->entries.begin(), image->entries.end(), [&](const format::KeyCodeTableEntry& entry) {
            return format::ParseHex(entry.code) == static_cast<std::uint32_t>(parts->keyCode);
        });
    KV_FUZZ_CHECK(holdsKey == (parts->firstPartBytes > 0 && parts->secondPartBytes > 0),
                  std::string(record) + " → " + written);
    for (const format::KeyCodePair& pair : image->pairs) {
        KV_FUZZ_CHECK(
            format::ParseHex(pair.first) != static_cast<std::uint32_t>(parts->keyCode) &&
                format::ParseHex(pair.second) != static_cast<std::uint32_t>(parts->keyCode),
            std::string(record) + " kept in " + written);
    }
    return 0;
}
