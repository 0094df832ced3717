#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "format/KeyCodeTable.h"
#include "format/Limits.h"
#include "format/Result.h"

namespace kv::workflow {

// Every change to the remote's key-code table (format/KeyCodeTable.h) goes through one merge,
// which rebuilds the whole table from the old one and one key record.

// A first data block is stored (and given an offset) only from this many
// characters on; shorter ones (1 or 2 bytes) keep their length at offset 0.
// The layout and the output use this one threshold, so that every block sits
// at the offset its entry names.
inline constexpr std::size_t kStoredFirstBlockMinChars = 5;

// Working record of one key code during a merge.
struct CodeInfo {
    std::string code;   // two hex digits, as found in the table or the key record
    std::string flags;  // two hex digits
    int firstLength = 0;
    int secondLength = 0;
    std::string firstBlock;  // emptied when a lower key code shares the same block
    std::string secondBlock;
    int firstOffset = 0;
    int secondOffset = 0;
    bool used = false;
};
using KeyCodeInfoTable = std::array<CodeInfo, format::kKeyCodeCount>;

// Gives the first data blocks of the used records their offsets from
// `firstFreeOffset` on, in ascending key-code order. Equal blocks are stored
// once: later records take the offset of the lowest key code holding the same
// block and their own copy is emptied. Returns the next free offset.
int LayoutFirstParts(KeyCodeInfoTable& records, int firstFreeOffset);

// Why a merge was refused.
enum class MergeRefusal {
    DamagedTable,      // counts, pairs or entries not hexadecimal, or pairs cut short
    UnreadableRecord,  // key code or lengths not hexadecimal, parts short or not hexadecimal
    PartTooLong,       // a part of the key record is longer than kMaxDataBlockBytes
    TooManyEntries,    // more than 255 entries
    TooLarge,          // larger than the remote's kMaxTableBytes
    NotWritable,       // the new table fails CheckKeyCodeTable (a damaged block was kept)
};
const char* DescribeMergeRefusal(MergeRefusal refusal);

// Rebuilds the table text `table` with the key record `keyRecord` (header,
// first part, second part as hex text). Entries come out sorted by key code,
// equal first parts are shared, the partner of any pair naming the key is
// dropped with its pair; a key record without a first or a second part
// removes the key. Only the image is returned, without filler.
//
// Refused, with the reason, when:
// - the table's counts, pair codes or entry fields are not hexadecimal or its
//   pair section is cut short (a damaged table);
// - the key record has no hexadecimal key code and lengths at characters 5-6,
//   13-14 and 19-20, or its parts are shorter than those lengths or are not
//   hexadecimal, or a part is longer than kMaxDataBlockBytes;
// - the new table would not pass CheckKeyCodeTable (too large for the remote,
//   more than 255 entries, a kept block longer than kMaxDataBlockBytes, ...).
// The text of `table` from its first zero character on is filler and not read.
Result<std::string, MergeRefusal> MergeKeyRecord(std::string_view table,
                                                 std::string_view keyRecord);

}  // namespace kv::workflow
