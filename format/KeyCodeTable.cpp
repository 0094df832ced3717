/*
 * Reads, checks and writes the remote's key-code table text. ParseKeyCodeTable walks the image
 * (the text up to its first zero character) in order: the pair count, the pairs, the entry count,
 * then the entries, and it copies each code and flags as the characters written. CheckKeyCodeTable
 * runs cheap tests on the whole text before that parse, then checks both data blocks of every
 * entry against the parsed sizes. WriteKeyCodeTable lays a table out from its parts and runs
 * CheckKeyCodeTable on its own output. The image field of a KeyCodeTableImage views the caller's
 * text, so that text must outlive it.
 */
#include "format/KeyCodeTable.h"

#include <optional>

#include "format/HexText.h"
#include "format/Limits.h"

namespace kv::format {
namespace {

// In characters: a pair is two codes, an entry eight bytes, a count one byte.
constexpr std::size_t kCountChars = 2;
constexpr std::size_t kPairChars = 4;
constexpr std::size_t kEntryChars = 16;
constexpr std::size_t kEntryBytes = kEntryChars / 2;
// The largest value a two-byte offset field holds; the lengths are one byte each and are bounded
// by kMaxByte.
constexpr int kMaxOffset = 0xFFFF;

// The part of a table text the remote receives: up to its first zero.
std::string_view TableImage(std::string_view text) {
    // When there is no zero character, find gives npos and the whole text is the image.
    return text.substr(0, text.find('\0'));
}

std::optional<int> ByteAt(std::string_view text, std::size_t pos) {
    const auto value = ReadHexField(text, pos, 2);
    return value ? std::optional<int>(static_cast<int>(*value)) : std::nullopt;
}

// Two bytes, low byte first.
std::optional<int> WordAt(std::string_view text, std::size_t pos) {
    const auto low = ByteAt(text, pos);
    const auto high = ByteAt(text, pos + 2);
    if (!low || !high) {
        return std::nullopt;
    }
    // Example: "3412" reads as 0x34 + 256 * 0x12 = 0x1234.
    return *low + 256 * *high;
}

void AppendWordLowFirst(std::string& out, int value) {
    // Only bits 0 to 15 of the value are written, which is why FitsEntry bounds the offsets before
    // any entry is laid out.
    AppendHexByte(out, value & 0xFF);
    AppendHexByte(out, value >> 8);
}

// Entry fields, in characters from the entry's start.
std::optional<KeyCodeTableEntry> ReadEntry(std::string_view entry, EntryFields needed) {
    KeyCodeTableEntry read;
    // Code and flags keep the two characters as written, in upper or lower case, so a table
    // written back repeats them unchanged.
    read.code = std::string(entry.substr(0, 2));
    read.flags = std::string(entry.substr(2, 2));
    const auto code = ByteAt(entry, 0);
    const auto flags = ByteAt(entry, 2);
    const auto firstOffset = WordAt(entry, 4);
    const auto firstLength = ByteAt(entry, 8);
    const auto secondOffset = WordAt(entry, 10);
    const auto secondLength = ByteAt(entry, 14);
    // Code and flags must always be readable, whichever EntryFields is asked for.
    if (!code || !flags) {
        return std::nullopt;
    }
    if (needed == EntryFields::All &&
        (!firstOffset || !firstLength || !secondOffset || !secondLength)) {
        return std::nullopt;
    }
    // Under EntryFields::CodeAndFlags, a block field that cannot be read ends up here as 0.
    read.firstOffset = firstOffset.value_or(0);
    read.firstLength = firstLength.value_or(0);
    read.secondOffset = secondOffset.value_or(0);
    read.secondLength = secondLength.value_or(0);
    return read;
}

bool IsByteText(std::string_view text) {
    return text.size() == 2 && IsHexText(text);
}

bool FitsEntry(const KeyCodeTableEntry& entry) {
    const auto fits = [](int value, int most) { return value >= 0 && value <= most; };
    return IsByteText(entry.code) && IsByteText(entry.flags) &&
           fits(entry.firstOffset, kMaxOffset) && fits(entry.firstLength, kMaxByte) &&
           fits(entry.secondOffset, kMaxOffset) && fits(entry.secondLength, kMaxByte);
}

}  // namespace

int KeyCodeTableEntry::KeyCode() const {
    return static_cast<int>(ParseHex(code).value_or(0));
}

bool KeyCodeTableEntry::HoldsLearnedCode() const {
    return (ParseHex(flags).value_or(0) & kLearnedCodeFlag) != 0;
}

std::string_view KeyCodeTableImage::DataBlock(int offset, int length) const {
    // A byte offset becomes a character position, 2 * offset. An offset at or past the end of the
    // image gives an empty block, a length past the end is clipped, and an odd trailing character
    // is dropped. Example: with an image of 9 characters, offset 3 and length 4 start at character
    // 6, take 3 characters and keep 2, which is one byte.
    const std::size_t start = 2 * static_cast<std::size_t>(offset);
    if (start >= image.size()) {
        return {};
    }
    const std::string_view block = image.substr(start, 2 * static_cast<std::size_t>(length));
    return block.substr(0, block.size() - block.size() % 2);
}

Result<KeyCodeTableImage> ParseKeyCodeTable(std::string_view text, CutShortEntries cutShort,
                                            EntryFields needed) {
    KeyCodeTableImage table;
    table.image = TableImage(text);
    // The pair count is the first byte; a count that is missing or not hex refuses the table.
    const auto pairCount = ByteAt(table.image, 0);
    if (!pairCount) {
        return Fail("the table has no pair count");
    }
    std::size_t pos = kCountChars;
    // Each pair is four characters, kept as two two-digit codes.
    for (int i = 0; i < *pairCount; ++i, pos += kPairChars) {
        const std::string_view pair = table.image.substr(pos, kPairChars);
        if (pair.size() < kPairChars || !IsHexText(pair)) {
            return Fail("the table's pairs are cut short or not hexadecimal");
        }
        table.pairs.push_back({std::string(pair.substr(0, 2)), std::string(pair.substr(2, 2))});
    }
    // The entry count sits right behind the last pair.
    const auto entryCount = ByteAt(table.image, pos);
    if (!entryCount) {
        return Fail("the table has no entry count");
    }
    pos += kCountChars;
    for (int i = 0; i < *entryCount; ++i, pos += kEntryChars) {
        const std::string_view field = table.image.substr(pos, kEntryChars);
        // Under Ignore, the first entry that the image cannot hold in full ends the reading; an
        // entry that is whole but not hexadecimal is still refused.
        if (field.size() < kEntryChars && cutShort == CutShortEntries::Ignore) {
            break;
        }
        const auto entry = field.size() == kEntryChars ? ReadEntry(field, needed) : std::nullopt;
        if (!entry) {
            return Fail("the table's entries are cut short or not hexadecimal");
        }
        table.entries.push_back(*entry);
    }
    // An odd last character is not counted as a byte. entriesEnd follows the entries actually
    // read, which under Ignore can be fewer than the count says.
    table.bytes = table.image.size() / 2;
    table.entriesEnd = DataBlocksOffset(table.pairs.size(), table.entries.size());
    return table;
}

TableFault CheckKeyCodeTable(std::string_view text) {
    const std::string_view image = TableImage(text);
    // The cheap tests run in this order, so the first one that fails names the fault: empty, then
    // a character that is not hex, then a half byte, then the size.
    if (image.empty()) {
        return TableFault::Empty;
    }
    if (!IsHexText(image)) {
        return TableFault::NotHex;
    }
    if (image.size() % 2 != 0) {
        return TableFault::OddLength;
    }
    if (image.size() > 2 * kMaxTableBytes) {
        return TableFault::TooLarge;
    }
    // The whole image is already known to be hex, so a failed parse can only mean that the counts
    // call for more pairs or entries than the image holds.
    const auto table = ParseKeyCodeTable(image);
    if (!table) {
        return TableFault::SectionsCutShort;
    }
    for (const KeyCodeTableEntry& entry : table->entries) {
        const int blocks[2][2] = {{entry.firstOffset, entry.firstLength},
                                  {entry.secondOffset, entry.secondLength}};
        // Both blocks of every entry are tested in turn, and the first failure is returned. Blocks
        // of up to 2 bytes may lie anywhere inside the image, even over the counts, pairs and
        // entries; longer blocks must start at or behind entriesEnd. Example: with one pair and
        // two entries the entries end at byte 20, so a 3-byte block at offset 19 is refused.
        for (const auto& [offset, length] : blocks) {
            if (length > kMaxDataBlockBytes) {
                return TableFault::BlockTooLong;
            }
            // Offsets and lengths were read from hex fields, so neither is negative, and at most
            // 0xFFFF plus 255 cannot wrap the size_t sum.
            if (static_cast<std::size_t>(offset) + static_cast<std::size_t>(length) >
                table->bytes) {
                return TableFault::BlockOutsideImage;
            }
            if (length >= 3 && static_cast<std::size_t>(offset) < table->entriesEnd) {
                return TableFault::BlockOverlapsEntries;
            }
        }
    }
    return TableFault::None;
}

bool IsWritableKeyCodeTable(std::string_view text) {
    return CheckKeyCodeTable(text) == TableFault::None;
}

const char* DescribeTableFault(TableFault fault) {
    switch (fault) {
        case TableFault::None:
            return "the table can be written";
        case TableFault::Empty:
            return "the table is empty";
        case TableFault::NotHex:
            return "the table holds characters that are not hexadecimal digits";
        case TableFault::OddLength:
            return "the table does not hold whole bytes";
        case TableFault::TooLarge:
            return "the table is larger than the remote's 6144 bytes";
        case TableFault::TooManyItems:
            return "the table would hold more than 255 pairs or entries";
        case TableFault::FieldDoesNotFit:
            return "a code, flags, offset or length does not fit its field";
        case TableFault::SectionsCutShort:
            return "the pairs or entries run past the end of the table";
        case TableFault::BlockTooLong:
            return "a data block is longer than 127 bytes";
        case TableFault::BlockOutsideImage:
            return "a data block runs past the end of the table";
        case TableFault::BlockOverlapsEntries:
            return "a data block overlaps the counts, pairs or entries";
    }
    // Reached only for a value that is none of the enumerators.
    return "unknown fault";
}

std::size_t DataBlocksOffset(std::size_t pairs, std::size_t entries) {
    // Two count bytes plus two bytes per pair, then eight bytes per entry. Example: 3 pairs and 5
    // entries give (4 + 12) / 2 + 40 = 48.
    return (2 * kCountChars + kPairChars * pairs) / 2 + kEntryBytes * entries;
}

Result<std::string, TableFault> WriteKeyCodeTable(const std::vector<KeyCodePair>& pairs,
                                                  const std::vector<KeyCodeTableEntry>& entries,
                                                  std::string_view dataBlocks) {
    // Both counts are limited before anything is laid out, since each is written as a single byte.
    if (pairs.size() > static_cast<std::size_t>(kMaxTableItems) ||
        entries.size() > static_cast<std::size_t>(kMaxTableItems)) {
        return Fail(TableFault::TooManyItems);
    }
    const std::size_t blocksAt = DataBlocksOffset(pairs.size(), entries.size());
    // An odd last character of dataBlocks is left out of this size; the final check refuses it as
    // a half byte.
    if (blocksAt + dataBlocks.size() / 2 > kMaxTableBytes) {
        return Fail(TableFault::TooLarge);
    }
    std::string table;
    // Reserved once for the counts, pairs, entries and blocks together, so the text is not grown
    // piece by piece.
    table.reserve(2 * blocksAt + dataBlocks.size());
    AppendHexByte(table, static_cast<std::int64_t>(pairs.size()));
    for (const KeyCodePair& pair : pairs) {
        // A fault found partway through discards the text written so far.
        if (!IsByteText(pair.first) || !IsByteText(pair.second)) {
            return Fail(TableFault::FieldDoesNotFit);
        }
        table += pair.first;
        table += pair.second;
    }
    AppendHexByte(table, static_cast<std::int64_t>(entries.size()));
    for (const KeyCodeTableEntry& entry : entries) {
        if (!FitsEntry(entry)) {
            return Fail(TableFault::FieldDoesNotFit);
        }
        table += entry.code;
        table += entry.flags;
        AppendWordLowFirst(table, entry.firstOffset);
        AppendHexByte(table, entry.firstLength);
        AppendWordLowFirst(table, entry.secondOffset);
        AppendHexByte(table, entry.secondLength);
    }
    table += dataBlocks;
    // The laid-out text passes the same check as any table read back, which refuses blocks that
    // are not hex or have an odd length, and offsets that point outside the image or, for blocks
    // of 3 or more bytes, into the entries.
    if (const TableFault fault = CheckKeyCodeTable(table); fault != TableFault::None) {
        return Fail(fault);
    }
    return table;
}

}  // namespace kv::format
