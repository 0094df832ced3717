#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "format/Result.h"

namespace kv::format {

// The remote keeps its key codes in one table: a pair count and pairs of key codes, an entry
// count and 8-byte entries (key code, flags, offset and length of a first and a second data
// block), then the data blocks. It travels as hex text, two digits per byte; a byte offset B
// addresses character 2B + 1. The text read from the remote is the image followed by zero
// characters; everything from the first zero on is filler.

// The flag of an entry whose key holds a learned code.
inline constexpr int kLearnedCodeFlag = 0x40;

// Two keys that send the same code: the second takes its code from the first.
struct KeyCodePair {
    std::string first;  // two hex digits each, as written
    std::string second;

    bool operator==(const KeyCodePair&) const = default;
};

// One table entry as stored.
struct KeyCodeTableEntry {
    std::string code;   // two hex digits, as written
    std::string flags;  // two hex digits, as written
    int firstOffset = 0;
    int firstLength = 0;
    int secondOffset = 0;
    int secondLength = 0;

    int KeyCode() const;
    bool HoldsLearnedCode() const;
};

// The table read field by field.
struct KeyCodeTableImage {
    std::string_view image;  // the hex text up to the first zero character
    std::vector<KeyCodePair> pairs;
    std::vector<KeyCodeTableEntry> entries;
    std::size_t bytes = 0;       // size of the image in bytes
    std::size_t entriesEnd = 0;  // byte offset just behind the entries

    // The data block at byte `offset` of `length` bytes, as far as it lies inside the image,
    // in whole bytes.
    std::string_view DataBlock(int offset, int length) const;
};

// Whether entries cut short by the end of the image are a fault, or simply not there.
enum class CutShortEntries { Refuse, Ignore };

// Which fields of an entry must be readable: all of them, or only the key code and the flags
// (enough for the keys' states; the block fields read as 0 where they are not hexadecimal).
enum class EntryFields { All, CodeAndFlags };

// Reads the counts, pairs and entries of a table text. Refused when they are not all present
// and hexadecimal; with CutShortEntries::Ignore, the entries the image holds in full are read
// and the rest are not there.
Result<KeyCodeTableImage> ParseKeyCodeTable(std::string_view text,
                                            CutShortEntries cutShort = CutShortEntries::Refuse,
                                            EntryFields needed = EntryFields::All);

// Why a table text may not be written to the remote.
enum class TableFault {
    None,
    Empty,
    NotHex,
    OddLength,
    TooLarge,
    TooManyItems,
    FieldDoesNotFit,
    SectionsCutShort,
    BlockTooLong,
    BlockOutsideImage,
    BlockOverlapsEntries,
};

// Checks a table text before it is written: the part up to its first zero character (what the
// remote receives) is non-empty hex of whole bytes, at most kMaxTableBytes long; its counts,
// pairs and entries lie inside it; every data block is at most kMaxDataBlockBytes and lies
// inside the image; and every block of 3 or more bytes lies behind the entries.
TableFault CheckKeyCodeTable(std::string_view text);
bool IsWritableKeyCodeTable(std::string_view text);
const char* DescribeTableFault(TableFault fault);

// The byte offset just behind the entries of a table with this many pairs and entries: where
// its data blocks begin.
std::size_t DataBlocksOffset(std::size_t pairs, std::size_t entries);

// Lays out a table: the pair count and pairs, the entry count and entries, then `dataBlocks`
// (hex text), which start at DataBlocksOffset and are where the entries' offsets point. Refused
// with the fault when there are more than 255 pairs or entries, the table would be larger than
// the remote's, a code or flags is not two hex digits, an offset or length does not fit its
// field, or the result would not pass CheckKeyCodeTable.
Result<std::string, TableFault> WriteKeyCodeTable(const std::vector<KeyCodePair>& pairs,
                                                  const std::vector<KeyCodeTableEntry>& entries,
                                                  std::string_view dataBlocks);

}  // namespace kv::format
