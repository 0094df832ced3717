/*
 * Converts key records between the KeyRecord fields and the hex text the remote stores, and splits
 * a text that holds several records. A record is the ten header bytes that AppendHeader writes,
 * then a first part and a second part of raw bytes. The first part holds its fixed fields, a table
 * of 4-byte sequence entries and a symbol table. WriteKeyRecord checks every field before it
 * writes the text in one pass. ReadKeyRecord turns the text into bytes with ToBytes and checks
 * every length that the header and the first part claim before it reads a field.
 * ReadKeyRecordParts and KeyRecordOfParts treat the two parts as opaque hex, and SplitKeyRecords
 * uses ReadKeyRecordParts to find where each record ends.
 */
#include "format/KeyRecord.h"

#include <cstddef>
#include <initializer_list>

#include "format/HexText.h"
#include "format/ItemCode.h"
#include "format/Limits.h"

namespace kv::format {
namespace {

// Where the fields sit, in bytes from the start of the record.
constexpr std::size_t kKeyCodeAt = 2;
constexpr std::size_t kFirstPartLengthAt = 6;
constexpr std::size_t kSecondPartOffsetAt = 7;
constexpr std::size_t kSecondPartLengthAt = 9;
constexpr std::size_t kFirstPartAt = kKeyRecordHeaderBytes;
// The header's constant bytes and their values.
constexpr std::size_t kConstantAt[] = {0, 1, 3, 4, 5, 8};
// Byte 4 holds the header's own length, as AppendHeader writes it.
constexpr int kConstantValue[] = {0x00, 0x01, 0xC7, kKeyRecordHeaderBytes, 0x00, 0x00};
// In the first part: the symbol table's offset and the part's length, then eight bytes of
// fields, then the sequence table.
constexpr std::size_t kSymbolTableOffsetAt = 0;
constexpr std::size_t kOwnLengthAt = 1;
constexpr std::size_t kUnitAt = 2;
constexpr std::size_t kCarrierAt = 3;
constexpr std::size_t kMarkMultiplierAt = 4;
constexpr std::size_t kSpaceMultiplierAt = 5;
constexpr std::size_t kOption1At = 6;
constexpr std::size_t kOption2At = 7;
constexpr std::size_t kLayoutsAt = 8;  // layout count and sequence length
constexpr std::size_t kRepeatAt = 9;   // repeat count and tail count
// Each entry holds the time's two low bytes, the marker byte and the layout.
constexpr std::size_t kSequenceEntryBytes = 4;
// The marker byte of a sequence entry: its top two bits tell a period from a gap; the
// low six carry the time's bits 16 and up.
constexpr int kPeriodMarker = 0x80;
constexpr int kGapMarker = 0xC0;
constexpr int kMarkerMask = 0xC0;
// The first byte of the symbol table doubles as this count; see ReadSymbolTable.
constexpr int kMaxSymbols = 4;

using Bytes = std::vector<std::uint8_t>;

std::size_t SequenceEntryCount(int sequenceLength, int tailCount) {
    // A sequence of N elements stores N - 1 entries, plus one for each tail element. Example: a
    // sequence length of 3 and a tail count of 2 give 2 + 2 = 4 entries, which is 16 bytes.
    const int count = (sequenceLength > 1 ? sequenceLength - 1 : 0) + tailCount;
    return static_cast<std::size_t>(count);
}

bool InRange(std::int64_t value, std::int64_t low, std::int64_t high) {
    return value >= low && value <= high;
}

Failure<std::string> FieldDoesNotFit(const char* field) {
    return {std::string(field) + " does not fit its field"};
}

// Appends the header as text: constant bytes around the key code and the two parts' lengths.
void AppendHeader(std::string& text, int keyCode, std::size_t firstPartBytes,
                  std::size_t secondPartBytes) {
    // Bytes 0 to 9 are 00, 01, key code, C7, header length, 00, first part length, second part
    // offset, 00, second part length. The second part's offset is the header length plus the first
    // part's; AppendHexByte keeps only its low byte, and ReadKeyRecord matches it modulo 256.
    for (const std::int64_t byte :
         {std::int64_t{0x00}, std::int64_t{0x01}, std::int64_t{keyCode}, std::int64_t{0xC7},
          std::int64_t{kKeyRecordHeaderBytes}, std::int64_t{0x00},
          static_cast<std::int64_t>(firstPartBytes),
          static_cast<std::int64_t>(firstPartBytes + kKeyRecordHeaderBytes), std::int64_t{0x00},
          static_cast<std::int64_t>(secondPartBytes)}) {
        AppendHexByte(text, byte);
    }
}

void AppendHexOf(std::string& text, const Bytes& bytes) {
    for (const std::uint8_t byte : bytes) {
        AppendHexByte(text, byte);
    }
}

// Two digits are read at once while no byte is half read, into a vector sized once for the most
// bytes the text can hold: a record is read back for every replay, mostly as it was written.
Result<Bytes> ToBytes(std::string_view text) {
    // Every byte takes two characters, so size / 2 is the most bytes the text can yield; the
    // vector is cut to the bytes actually read at the end.
    Bytes bytes(text.size() / 2);
    std::size_t count = 0;
    int high = -1;
    std::size_t at = 0;
    while (at < text.size()) {
        // The fast path takes two hex digits at once, but only while no single digit is waiting
        // for its partner.
        if (high == -1 && at + 1 < text.size()) {
            const int first = HexDigitValue(text[at]);
            const int second = HexDigitValue(text[at + 1]);
            if ((first | second) >= 0) {
                bytes[count++] = static_cast<std::uint8_t>(first * 16 + second);
                at += 2;
                continue;
            }
        }
        // On the slow path, whitespace is skipped even between the two digits of a byte, so "A B"
        // reads as 0xAB; any other character that is not hex sets high to -2 and stops the
        // reading.
        const char c = text[at++];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            continue;
        }
        const int digit = HexDigitValue(c);
        if (digit < 0) {
            high = -2;
            break;
        }
        if (high < 0) {
            high = digit;
        } else {
            bytes[count++] = static_cast<std::uint8_t>(high * 16 + digit);
            high = -1;
        }
    }
    // A single digit left over from an odd count, or a bad character, leaves high at some value
    // other than -1.
    if (high != -1) {
        return Fail("a key record is hexadecimal text of whole bytes");
    }
    bytes.resize(count);
    return bytes;
}

// The symbol table: one offset byte per symbol (from the table's start), then per symbol its
// count and duration bytes.
Result<std::vector<Bytes>> ReadSymbolTable(const Bytes& bytes, std::size_t begin, std::size_t end) {
    std::vector<Bytes> symbols;
    // An empty region means a record with no symbols.
    if (begin == end) {
        return symbols;
    }
    // The first offset byte is also the symbol count, because offsets count from the table's start
    // and the first symbol follows the offset bytes. Example: two symbols of 3 and 1 durations are
    // 02 06, then 03 d d d, then 01 d.
    const std::size_t count = bytes[begin];
    if (count == 0 || count > kMaxSymbols || begin + count > end) {
        return Fail("the symbol table's offsets do not fit the first part");
    }
    symbols.reserve(count);
    for (std::size_t s = 0; s < count; ++s) {
        const std::size_t offset = bytes[begin + s];
        const std::size_t entry = begin + offset;
        // An offset below the count would point into the offset bytes; the entry's count byte and
        // all of its durations must lie before the end of the first part.
        if (offset < count || entry >= end || entry + 1 + bytes[entry] > end) {
            return Fail("symbol " + std::to_string(s) + " lies outside the first part");
        }
        Bytes durations(bytes.begin() + static_cast<std::ptrdiff_t>(entry + 1),
                        bytes.begin() + static_cast<std::ptrdiff_t>(entry + 1 + bytes[entry]));
        for (const std::uint8_t byte : durations) {
            // Only bytes of 0x80 and up are duration bytes; a lower byte in a symbol refuses the
            // record.
            if (!itemcode::IsDurationByte(byte)) {
                return Fail("symbol " + std::to_string(s) + " holds a non-duration byte");
            }
        }
        symbols.push_back(std::move(durations));
    }
    return symbols;
}

}  // namespace

Result<std::string> WriteKeyRecord(const KeyRecord& record) {
    // The time unit and both multipliers are stored less one, so a stored 0 means 1, and a value
    // of 0 cannot be written.
    if (!InRange(record.keyCode, 0, kMaxByte)) {
        return FieldDoesNotFit("the key code");
    }
    if (!InRange(record.unitTicks, 1, kMaxUnitTicks)) {
        return FieldDoesNotFit("the time unit");
    }
    if (!InRange(record.markMultiplier, 1, kMaxMultiplier) ||
        !InRange(record.spaceMultiplier, 1, kMaxMultiplier)) {
        return FieldDoesNotFit("a multiplier");
    }
    if (!InRange(record.carrierByte, 0, kMaxByte) || !InRange(record.optionByte1, 0, kMaxByte) ||
        !InRange(record.optionByte2, 0, kMaxByte)) {
        return FieldDoesNotFit("the carrier or an option byte");
    }
    // Each count is a nibble, and the counts are packed in pairs into one byte further down.
    if (!InRange(record.layoutCount, 0, kMaxNibble) ||
        !InRange(record.sequenceLength, 0, kMaxNibble) ||
        !InRange(record.repeatCount, 0, kMaxNibble) || !InRange(record.tailCount, 0, kMaxNibble)) {
        return FieldDoesNotFit("a layout, sequence, repeat or tail count");
    }
    // Without exactly SequenceEntryCount entries, the symbol table offset would not match the
    // counts, and ReadKeyRecord would refuse the record.
    if (record.sequenceTable.size() !=
        SequenceEntryCount(record.sequenceLength, record.tailCount)) {
        return Fail("the sequence table does not hold one entry per element");
    }
    // Every field is checked before anything is written, and the text is then written once, in
    // place: a record is planned for every style the encoder compiles.
    for (const SequenceEntry& entry : record.sequenceTable) {
        if (!InRange(entry.time, 0, kMaxElementTime) || !InRange(entry.layout, 0, kMaxByte)) {
            return FieldDoesNotFit("a sequence element's time or layout");
        }
    }
    if (record.symbols.size() > kMaxSymbols) {
        return FieldDoesNotFit("the symbol count");
    }
    std::size_t symbolEntryBytes = 0;  // per symbol its count and duration bytes
    for (const Bytes& symbol : record.symbols) {
        if (symbol.size() > static_cast<std::size_t>(kMaxByte)) {
            return FieldDoesNotFit("a symbol's duration count");
        }
        symbolEntryBytes += 1 + symbol.size();
    }
    // The symbol table starts behind the fixed fields and the sequence table; the first part then
    // adds one offset byte per symbol, plus each symbol's count byte and durations. Example: two
    // sequence entries and symbols of 3 and 1 durations put the table at kFirstPartFixedBytes + 8
    // and add 2 + 4 + 2 bytes.
    const std::size_t symbolTableOffset =
        kFirstPartFixedBytes + kSequenceEntryBytes * record.sequenceTable.size();
    const std::size_t firstPartBytes = symbolTableOffset + record.symbols.size() + symbolEntryBytes;
    if (firstPartBytes > static_cast<std::size_t>(kMaxFirstPartBytes)) {
        return Fail("the first part would be longer than 245 bytes");
    }
    // An empty second part is refused here, though KeyRecordOfParts accepts one.
    if (record.secondPart.empty() ||
        record.secondPart.size() > static_cast<std::size_t>(kMaxSecondPartBytes)) {
        return Fail("the second part is empty or longer than 255 bytes");
    }

    std::string text;
    text.reserve(2 * (kKeyRecordHeaderBytes + firstPartBytes + record.secondPart.size()));
    AppendHeader(text, record.keyCode, firstPartBytes, record.secondPart.size());
    // The fixed fields of the first part, in stored order; the layout and repeat bytes each pack
    // two nibbles, so 2 layouts and a sequence length of 3 give 0x23.
    for (const std::int64_t byte :
         {static_cast<std::int64_t>(symbolTableOffset), static_cast<std::int64_t>(firstPartBytes),
          std::int64_t{record.unitTicks - 1}, std::int64_t{record.carrierByte},
          std::int64_t{record.markMultiplier - 1}, std::int64_t{record.spaceMultiplier - 1},
          std::int64_t{record.optionByte1}, std::int64_t{record.optionByte2},
          std::int64_t{record.layoutCount * 16 + record.sequenceLength},
          std::int64_t{record.repeatCount * 16 + record.tailCount}}) {
        AppendHexByte(text, byte);
    }
    for (const SequenceEntry& entry : record.sequenceTable) {
        // The time's low byte comes first, then the low byte of time >> 8 (bits 8 to 15), then the
        // marker and the layout.
        AppendHexByte(text, entry.time & 0xFF);
        AppendHexByte(text, entry.time >> 8);
        AppendHexByte(text, entry.period ? kPeriodMarker : kGapMarker);
        AppendHexByte(text, entry.layout);
    }
    // The offsets, from the table's start, then the entries they point at.
    std::size_t offset = record.symbols.size();
    // The first offset points just behind the offset bytes, and each symbol moves the next offset
    // past its count byte and its durations.
    for (const Bytes& symbol : record.symbols) {
        AppendHexByte(text, static_cast<std::int64_t>(offset));
        offset += 1 + symbol.size();
    }
    for (const Bytes& symbol : record.symbols) {
        AppendHexByte(text, static_cast<std::int64_t>(symbol.size()));
        AppendHexOf(text, symbol);
    }
    AppendHexOf(text, record.secondPart);
    return text;
}

Result<KeyRecord> ReadKeyRecord(std::string_view text) {
    const Result<Bytes> read = ToBytes(text);
    if (!read) {
        return Fail(read.error());
    }
    const Bytes& bytes = *read;
    // The size is tested first, so the constant bytes are read only when a whole header is there.
    bool header = bytes.size() >= static_cast<std::size_t>(kKeyRecordHeaderBytes);
    for (std::size_t i = 0; header && i < std::size(kConstantAt); ++i) {
        header = bytes[kConstantAt[i]] == kConstantValue[i];
    }
    if (!header) {
        return Fail("the text does not start with a key record header (0001 KK C7 0A00 ...)");
    }
    const std::size_t firstLength = bytes[kFirstPartLengthAt];
    const std::size_t secondLength = bytes[kSecondPartLengthAt];
    // The second part's offset must match the first length modulo 256, the first part must hold at
    // least its fixed fields, and the text must end exactly where the two lengths say: one byte
    // more or less refuses it.
    if (bytes[kSecondPartOffsetAt] != (firstLength + kKeyRecordHeaderBytes) % 256 ||
        firstLength < static_cast<std::size_t>(kFirstPartFixedBytes) ||
        bytes.size() != kKeyRecordHeaderBytes + firstLength + secondLength) {
        return Fail("the header's lengths do not match the record");
    }
    const std::size_t first = kFirstPartAt;
    const std::size_t second = first + firstLength;
    // Field positions relative to the start of the first part.
    const auto at = [&](std::size_t field) -> int { return bytes[first + field]; };
    const std::size_t symbolTable = first + static_cast<std::size_t>(at(kSymbolTableOffsetAt));
    // The first part repeats its own length; the symbol table must start inside the first part or
    // right at its end, which means the record has no symbols.
    if (static_cast<std::size_t>(at(kOwnLengthAt)) != firstLength || symbolTable > second) {
        return Fail("the first part's own lengths do not match the header");
    }
    KeyRecord record;
    record.keyCode = bytes[kKeyCodeAt];
    record.unitTicks = at(kUnitAt) + 1;
    record.carrierByte = at(kCarrierAt);
    record.markMultiplier = at(kMarkMultiplierAt) + 1;
    record.spaceMultiplier = at(kSpaceMultiplierAt) + 1;
    record.optionByte1 = at(kOption1At);
    record.optionByte2 = at(kOption2At);
    // The packed nibbles come apart in the order WriteKeyRecord packs them.
    record.layoutCount = at(kLayoutsAt) >> 4;
    record.sequenceLength = at(kLayoutsAt) & 0x0F;
    record.repeatCount = at(kRepeatAt) >> 4;
    record.tailCount = at(kRepeatAt) & 0x0F;
    const std::size_t entries = SequenceEntryCount(record.sequenceLength, record.tailCount);
    // A record needs at least one layout and one element, no more repeated elements than elements,
    // and a sequence table that exactly fills the space before the symbol table.
    if (record.sequenceLength < 1 || record.layoutCount < 1 ||
        record.repeatCount > record.sequenceLength ||
        first + kFirstPartFixedBytes + kSequenceEntryBytes * entries != symbolTable) {
        return Fail("the sequence table does not match its counts");
    }
    record.sequenceTable.reserve(entries);
    for (std::size_t i = 0; i < entries; ++i) {
        const std::size_t entry = first + kFirstPartFixedBytes + kSequenceEntryBytes * i;
        SequenceEntry element;
        // The time has 22 bits: two bytes, low byte first, plus the marker's low six bits as bits
        // 16 to 21. Example: 10 27 81 gives 0x2710 + 65536 = 75536.
        element.time = bytes[entry] + bytes[entry + 1] * 256 + (bytes[entry + 2] & 0x3F) * 65536;
        // Only the top bits 10 mean a period; every other pattern reads as a gap.
        element.period = (bytes[entry + 2] & kMarkerMask) == kPeriodMarker;
        element.layout = bytes[entry + 3];
        // Layouts are numbered from 0 and must be below layoutCount.
        if (element.layout >= record.layoutCount) {
            return Fail("a sequence element names a layout the record does not have");
        }
        record.sequenceTable.push_back(element);
    }
    Result<std::vector<Bytes>> symbols = ReadSymbolTable(bytes, symbolTable, second);
    if (!symbols) {
        return Fail(symbols.error());
    }
    record.symbols = std::move(*symbols);
    // Everything behind the first part is the second part; the earlier size check makes it exactly
    // secondLength bytes.
    record.secondPart.assign(bytes.begin() + static_cast<std::ptrdiff_t>(second), bytes.end());
    return record;
}

bool KeyRecordParts::PartsPresent() const {
    // ReadKeyRecordParts clips the parts at the end of the text, so this tells whether both parts
    // are there in full and are hex.
    return firstPart.size() == 2 * static_cast<std::size_t>(firstPartBytes) &&
           secondPart.size() == 2 * static_cast<std::size_t>(secondPartBytes) &&
           IsHexText(firstPart) && IsHexText(secondPart);
}

Result<KeyRecordParts> ReadKeyRecordParts(std::string_view text) {
    // Only the key code and the two lengths are read; the constant header bytes are not checked,
    // and the parts are views into text, which must outlive them.
    const auto keyCode = ReadHexField(text, 2 * kKeyCodeAt, 2);
    const auto firstLength = ReadHexField(text, 2 * kFirstPartLengthAt, 2);
    const auto secondLength = ReadHexField(text, 2 * kSecondPartLengthAt, 2);
    if (!keyCode || !firstLength || !secondLength) {
        return Fail("the key record has no hexadecimal key code and part lengths");
    }
    KeyRecordParts parts;
    parts.code = text.substr(2 * kKeyCodeAt, 2);
    parts.keyCode = static_cast<int>(*keyCode);
    parts.firstPartBytes = static_cast<int>(*firstLength);
    parts.secondPartBytes = static_cast<int>(*secondLength);
    const std::string_view data = text.substr(2 * kFirstPartAt);
    const std::size_t firstChars = 2 * std::size_t{*firstLength};
    parts.firstPart = data.substr(0, firstChars);
    // Clamping the start keeps substr from throwing when the first part alone runs past the text;
    // the second part then comes out empty.
    parts.secondPart =
        data.substr(std::min(firstChars, data.size()), 2 * std::size_t{*secondLength});
    return parts;
}

Result<std::string> KeyRecordOfParts(int keyCode, std::string_view firstPart,
                                     std::string_view secondPart) {
    const std::size_t firstBytes = firstPart.size() / 2;
    const std::size_t secondBytes = secondPart.size() / 2;
    // Both parts must be whole bytes of hex within their part limits; an empty part is accepted.
    if (!InRange(keyCode, 0, kMaxByte) || firstPart.size() % 2 != 0 || secondPart.size() % 2 != 0 ||
        !IsHexText(firstPart) || !IsHexText(secondPart) ||
        firstBytes > static_cast<std::size_t>(kMaxFirstPartBytes) ||
        secondBytes > static_cast<std::size_t>(kMaxSecondPartBytes)) {
        return Fail("the parts do not fit a key record");
    }
    std::string record;
    record.reserve(2 * (kKeyRecordHeaderBytes + firstBytes + secondBytes));
    // The header's lengths are taken from the sizes of the parts.
    AppendHeader(record, keyCode, firstBytes, secondBytes);
    record += firstPart;
    record += secondPart;
    return record;
}

std::string EmptyKeyRecord(std::string_view code) {
    // With a two-digit code, every byte after the code is zero, so ReadKeyRecordParts reads both
    // part lengths as 0.
    std::string record = "0001";
    record += code;
    record += "000000000000000000";
    return record;
}

Result<std::vector<KeyRecordLine>> SplitKeyRecords(std::string_view text) {
    constexpr std::size_t kHeaderChars = 2 * static_cast<std::size_t>(kKeyRecordHeaderBytes);
    std::vector<KeyRecordLine> records;
    std::string pending;  // the digits of the record being read
    int firstLine = 0;
    int number = 0;
    // A record may span several lines, and blank lines may fall inside it. Each record must start
    // on a line of its own, because anything but zeros after a record's end is refused.
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++number;
        std::string digits;
        // Spaces, tabs and carriage returns inside a line are dropped before the hex test.
        for (char c : line) {
            if (c != ' ' && c != '\t' && c != '\r') {
                digits.push_back(c);
            }
        }
        if (digits.empty()) {
            continue;
        }
        if (!IsHexText(digits)) {
            return Fail("line " + std::to_string(number) + " is not hexadecimal text");
        }
        // The line a record starts on is kept for its messages.
        if (pending.empty()) {
            firstLine = number;
        }
        pending += digits;
        // The lengths cannot be read until the header is complete.
        if (pending.size() < kHeaderChars) {
            continue;
        }
        const Result<KeyRecordParts> parts = ReadKeyRecordParts(pending);
        if (!parts) {
            return Fail("line " + std::to_string(firstLine) + ": " + parts.error());
        }
        // Example: a first part of 20 bytes and a second of 8 give twice the header bytes plus 40
        // + 16 characters.
        const std::size_t recordChars = kHeaderChars +
                                        2 * static_cast<std::size_t>(parts->firstPartBytes) +
                                        2 * static_cast<std::size_t>(parts->secondPartBytes);
        if (pending.size() < recordChars) {
            continue;  // the record goes on on the next line
        }
        // Characters after the record are accepted only when all of them are '0', and they are
        // then dropped.
        if (pending.find_first_not_of('0', recordChars) != std::string::npos) {
            return Fail("line " + std::to_string(number) + ": the key record " +
                        (firstLine == number
                             ? ""
                             : "that starts on line " + std::to_string(firstLine) + " ") +
                        "ends after " + std::to_string(recordChars / 2) +
                        " bytes, as its header says, and more follows it on the line");
        }
        pending.resize(recordChars);
        // pending is cleared after the move so that the next line with digits starts a new record;
        // a moved-from string has no guaranteed contents.
        records.push_back(KeyRecordLine{std::move(pending), firstLine});
        pending.clear();
    }
    // Text left over at the end belongs to a record the lines did not finish.
    if (!pending.empty()) {
        return Fail("line " + std::to_string(firstLine) + ": the key record is cut short" +
                    (pending.size() < kHeaderChars
                         ? std::string(" inside its header")
                         : ": its header gives it more bytes than the text holds"));
    }
    // A text of only blank lines is refused rather than read as an empty list.
    if (records.empty()) {
        return Fail("no key record is given");
    }
    return records;
}

}  // namespace kv::format
