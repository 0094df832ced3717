/*
 * Merges one key record into the remote's key-code table text and writes the table anew.
 * MergeKeyRecord parses the table and spreads its entries into a records array indexed by key
 * code. It then replaces the key's record from the record text and drops every pair naming that
 * key. Next it lays out the first parts, sharing identical ones, and places every second part
 * after them before writing the table. Each way the merge can stop is a MergeRefusal value, which
 * DescribeMergeRefusal turns into text for the log.
 */
#include "workflow/KeyCodeTable.h"

#include <vector>

#include "format/HexText.h"
#include "format/KeyRecord.h"

namespace kv::workflow {
namespace {

using format::KeyCodePair;
using format::KeyCodeTableEntry;
using format::KeyCodeTableImage;

// Flags of every entry the merge writes for a key record: a learned code.
constexpr std::string_view kMergedFlags = "CF";

// Offsets are reset to zero because LayoutFirstParts and the merge give every block a fresh place.
// Lengths count bytes at two hex characters each, so a 10-character block has length 5. An entry
// whose key code repeats overwrites the earlier record.
void TakeTableEntries(const KeyCodeTableImage& table, KeyCodeInfoTable& records) {
    for (const KeyCodeTableEntry& entry : table.entries) {
        CodeInfo& record = records[static_cast<std::size_t>(entry.KeyCode())];
        record.code = entry.code;
        record.flags = entry.flags;
        record.firstBlock = std::string(table.DataBlock(entry.firstOffset, entry.firstLength));
        record.secondBlock = std::string(table.DataBlock(entry.secondOffset, entry.secondLength));
        record.firstLength = static_cast<int>(record.firstBlock.size() / 2);
        record.secondLength = static_cast<int>(record.secondBlock.size() / 2);
        record.firstOffset = 0;
        record.secondOffset = 0;
        record.used = true;
    }
}

// Puts the key record into its key's record, unless it cannot be read or its
// parts do not fit a data block.
Result<std::string, MergeRefusal> TakeKeyRecord(std::string_view keyRecord,
                                                KeyCodeInfoTable& records) {
    const auto parts = format::ReadKeyRecordParts(keyRecord);
    if (!parts) {
        return Fail(MergeRefusal::UnreadableRecord);
    }
    CodeInfo record;
    record.code = std::string(parts->code);
    record.flags = std::string(kMergedFlags);
    record.firstLength = parts->firstPartBytes;
    record.secondLength = parts->secondPartBytes;
    // Only when both parts have bytes is the record set used and given its blocks; otherwise it
    // still replaces the key's record, without being set used here.
    if (parts->firstPartBytes > 0 && parts->secondPartBytes > 0) {
        if (parts->firstPartBytes > format::kMaxDataBlockBytes ||
            parts->secondPartBytes > format::kMaxDataBlockBytes) {
            return Fail(MergeRefusal::PartTooLong);
        }
        // Lengths are checked before presence, so an overlong part is refused as PartTooLong even
        // when its text is also absent.
        if (!parts->PartsPresent()) {
            return Fail(MergeRefusal::UnreadableRecord);
        }
        record.firstBlock = std::string(parts->firstPart);
        record.secondBlock = std::string(parts->secondPart);
        record.used = true;
    }
    // The returned code text is what DropPairsOf compares the pairs against.
    records[static_cast<std::size_t>(parts->keyCode)] = std::move(record);
    return std::string(parts->code);
}

// Drops every pair that names the key, with the partner's entry; returns the
// pairs that stay. Codes are compared as values: a table may spell them in
// either case. A damaged pair that names the key twice must not take the
// key's own new entry with it.
std::vector<KeyCodePair> DropPairsOf(const std::vector<KeyCodePair>& pairs, std::uint32_t key,
                                     KeyCodeInfoTable& records) {
    std::vector<KeyCodePair> remaining;
    for (const KeyCodePair& pair : pairs) {
        const std::uint32_t first = *format::ParseHex(pair.first);
        const std::uint32_t second = *format::ParseHex(pair.second);
        // For a pair (05,07) with key 05, record 07 is set unused and the pair is gone. For a
        // damaged pair (05,05), the partner is the key itself, so the new entry survives.
        if (first == key || second == key) {
            const std::uint32_t partner = first == key ? second : first;
            if (partner != key) {
                records[partner].used = false;
            }
        } else {
            remaining.push_back(pair);
        }
    }
    return remaining;
}

// Short first blocks get no place in the data area. Copies cleared by LayoutFirstParts are empty,
// so they also fail this test and are written only once.
bool IsStoredFirstBlock(const CodeInfo& record) {
    return record.firstBlock.size() >= kStoredFirstBlockMinChars;
}

MergeRefusal RefusalOf(format::TableFault fault) {
    switch (fault) {
        case format::TableFault::TooManyItems:
            return MergeRefusal::TooManyEntries;
        case format::TableFault::TooLarge:
            return MergeRefusal::TooLarge;
        default:
            return MergeRefusal::NotWritable;
    }
}

}  // namespace

// Walks records in key-code order. A stored first block takes the next offset, and every later
// record with the same block shares it and has its copy cleared. For example, with firstFreeOffset
// 100 and keys 3 and 9 holding the same 8-character block, both get offset 100 and next becomes
// 104. The return value is where second parts begin.
int LayoutFirstParts(KeyCodeInfoTable& records, int firstFreeOffset) {
    int next = firstFreeOffset;
    for (std::size_t k = 0; k < records.size(); ++k) {
        CodeInfo& record = records[k];
        if (!record.used || !IsStoredFirstBlock(record)) {
            continue;
        }
        record.firstOffset = next;
        for (std::size_t j = k + 1; j < records.size(); ++j) {
            if (records[j].used && records[j].firstBlock == record.firstBlock) {
                records[j].firstOffset = next;
                records[j].firstBlock.clear();
            }
        }
        next += static_cast<int>(record.firstBlock.size() / 2);
    }
    return next;
}

Result<std::string, MergeRefusal> MergeKeyRecord(std::string_view table,
                                                 std::string_view keyRecord) {
    const auto image = format::ParseKeyCodeTable(table, format::CutShortEntries::Ignore);
    if (!image) {
        return Fail(MergeRefusal::DamagedTable);
    }
    KeyCodeInfoTable records;
    TakeTableEntries(*image, records);
    const auto code = TakeKeyRecord(keyRecord, records);
    if (!code) {
        return Fail(code.error());
    }
    const std::vector<KeyCodePair> pairs =
        DropPairsOf(image->pairs, *format::ParseHex(*code), records);
    // Counted after the take and the drop, since dropped partners leave the table and the merged
    // key may add one.
    std::size_t usedCount = 0;
    for (const CodeInfo& record : records) {
        usedCount += record.used ? 1 : 0;
    }
    if (usedCount > static_cast<std::size_t>(format::kMaxTableItems)) {
        return Fail(MergeRefusal::TooManyEntries);
    }
    // The data area starts after the space that the pair and entry counts take.
    int nextFree = LayoutFirstParts(
        records, static_cast<int>(format::DataBlocksOffset(pairs.size(), usedCount)));

    std::vector<KeyCodeTableEntry> entries;
    entries.reserve(usedCount);
    // Second parts are placed in the same record order in which the loop below appends them, so
    // each offset matches the concatenated blocks.
    for (const CodeInfo& record : records) {
        if (!record.used) {
            continue;
        }
        entries.push_back({record.code, record.flags, record.firstOffset, record.firstLength,
                           nextFree, record.secondLength});
        nextFree += record.secondLength;
    }
    std::string blocks;
    // First blocks are appended in the same order in which LayoutFirstParts gave them offsets, and
    // before all second blocks.
    for (const CodeInfo& record : records) {
        if (record.used && IsStoredFirstBlock(record)) {
            blocks += record.firstBlock;
        }
    }
    for (const CodeInfo& record : records) {
        if (record.used) {
            blocks += record.secondBlock;
        }
    }
    auto written = format::WriteKeyCodeTable(pairs, entries, blocks);
    if (!written) {
        return Fail(RefusalOf(written.error()));
    }
    return std::move(*written);
}

const char* DescribeMergeRefusal(MergeRefusal refusal) {
    switch (refusal) {
        case MergeRefusal::DamagedTable:
            return "the table's counts, pairs or entries are damaged";
        case MergeRefusal::UnreadableRecord:
            return "the key record cannot be read";
        case MergeRefusal::PartTooLong:
            return "a part of the key record is longer than 127 bytes";
        case MergeRefusal::TooManyEntries:
            return "the table would hold more than 255 entries";
        case MergeRefusal::TooLarge:
            return "the table would be larger than the remote's 6144 bytes";
        case MergeRefusal::NotWritable:
            return "the table would keep a damaged data block";
    }
    return "refused";
}

}  // namespace kv::workflow
