#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "format/Result.h"

namespace kv::format {

// The key record the remote stores for one learned key travels as upper-case hexadecimal text,
// two digits per byte: a 10-byte header ("0001", the key code, "C7", "0A00", the first part's
// length, the second part's offset, "00", the second part's length), a first part that describes
// the code style and a second part with the key's frames.

// One entry of the first part's sequence table: an element after the first of the frame
// sequence, or an element of the tail.
struct SequenceEntry {
    std::int64_t time = 0;  // in record units of unitTicks ticks; 16 bits when written
    bool period = false;    // from this frame's start to the next one's (else the gap after it)
    int layout = 0;

    bool operator==(const SequenceEntry&) const = default;
};

// A key record, field by field.
struct KeyRecord {
    int keyCode = 0;
    // First part: the time base, the carrier, the options and the frame order.
    int unitTicks = 1;  // ticks of the 6000 kHz clock per record unit, 1 to 256
    int carrierByte = 0;
    int markMultiplier = 1;  // record units per step of a mark, 1 to 256
    int spaceMultiplier = 1;
    int optionByte1 = 0;
    int optionByte2 = 0;
    int layoutCount = 0;  // this and the next three: 0 to 15 each
    int sequenceLength = 0;
    int repeatCount = 0;
    int tailCount = 0;
    // Sequence elements 1 to sequenceLength - 1, then the tail elements.
    std::vector<SequenceEntry> sequenceTable;
    // The duration bytes of each symbol (see ItemCode.h).
    std::vector<std::vector<std::uint8_t>> symbols;
    // Second part: the key's frame lists in the item code of ItemCode.h.
    std::vector<std::uint8_t> secondPart;

    bool operator==(const KeyRecord&) const = default;
};

// The record's text. Refused, naming the field, when a field does not fit its byte or nibble,
// the sequence table does not hold one entry per element, an element's time is above 65535
// units, the first part would be longer than 245 bytes, or the second part is empty or longer
// than 255 bytes.
Result<std::string> WriteKeyRecord(const KeyRecord& record);

// Reads a record's text (white space between the digits is ignored). Refused, saying why, when
// the text is not hexadecimal of whole bytes, the header's constants or lengths do not match
// the record, the sequence table does not match its counts or names a layout the record does
// not have, or the symbol table does not lie inside the first part.
Result<KeyRecord> ReadKeyRecord(std::string_view text);

// The parts of a record as the key-code table takes them, read without checking the rest of
// the header: the key code as written (its letter case kept), the lengths the header gives the
// two parts and the parts' text as far as the record holds it.
struct KeyRecordParts {
    std::string_view code;
    int keyCode = 0;
    int firstPartBytes = 0;
    int secondPartBytes = 0;
    std::string_view firstPart;
    std::string_view secondPart;

    // Whether both parts are there in full, as hexadecimal text.
    bool PartsPresent() const;
};

// Refused when the key code or a part's length is missing or not hexadecimal. The parts are
// views into `text`, which must outlive them.
Result<KeyRecordParts> ReadKeyRecordParts(std::string_view text);

// The record of a key whose parts are `firstPart` and `secondPart` (hexadecimal text, as a
// table entry's data blocks hold them): the header with their lengths, then the parts. Refused
// when the key code, a part or the record does not fit its field.
Result<std::string> KeyRecordOfParts(int keyCode, std::string_view firstPart,
                                     std::string_view secondPart);

// The record that removes a key from the table: "0001", the code, 18 zeros.
std::string EmptyKeyRecord(std::string_view code);

// One key record of a text that holds several, and the line it starts on (from 1).
struct KeyRecordLine {
    std::string record;
    int line = 0;
};

// The key records of a text: one a line, or one spread over several lines (white space between
// the digits is ignored). A record is as long as its header's part lengths say and ends with a
// line; zeros behind it on that line are filler. Refused, naming the line, when a line is not
// hexadecimal, a record ends inside a line with more than filler behind it (two records on one
// line, or a record shorter than its header says), the last record is cut short, or the text
// holds no record at all: every record is taken or none.
Result<std::vector<KeyRecordLine>> SplitKeyRecords(std::string_view text);

}  // namespace kv::format
