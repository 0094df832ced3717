#pragma once

#include <cstddef>

// The sizes and ranges the remote's formats impose, in one place: every stage that builds or
// checks a key record, a key-code table or a capture takes its limits from here.
namespace kv::format {

// Every field of a key record and of a table entry is one byte.
inline constexpr int kMaxByte = 255;
inline constexpr int kKeyCodeCount = 256;

// The key record counts time in ticks of a 6000 kHz clock, 6 ticks to the microsecond.
inline constexpr int kTickRateKHz = 6000;
inline constexpr int kTicksPerMicrosecond = 6;

// Key record: a 10-byte header, a first part of at most 245 bytes (header and first part must
// stay addressable by the header's one-byte offset of the second part) and a second part of at
// most 255 bytes.
inline constexpr int kKeyRecordHeaderBytes = 10;
inline constexpr int kMaxFirstPartBytes = kMaxByte - kKeyRecordHeaderBytes;
inline constexpr int kMaxSecondPartBytes = kMaxByte;
// The first part's own fixed fields: its offset of the symbol table, its length and eight bytes.
inline constexpr int kFirstPartFixedBytes = 10;
// A unit or multiplier is stored less one in a byte.
inline constexpr int kMaxUnitTicks = kMaxByte + 1;
inline constexpr int kMaxMultiplier = kMaxByte + 1;
// Counts packed two to a byte, four bits each.
inline constexpr int kMaxNibble = 15;
// A sequence entry keeps the element's time in record units in 16 bits.
inline constexpr int kMaxElementTime = 65535;
// A duration byte holds the level in its top two bits and 1 to 64 steps below.
inline constexpr int kMaxStepsPerDurationByte = 64;

// Key-code table: the remote's read buffer holds 12288 characters, so the image holds at most
// 6144 bytes; a count is one byte; the merge keeps a data block in at most 255 characters.
inline constexpr std::size_t kKeyCodeTableChars = 12288;
inline constexpr std::size_t kMaxTableBytes = kKeyCodeTableChars / 2;
inline constexpr int kMaxTableItems = kMaxByte;
inline constexpr int kMaxDataBlockBytes = 127;

// A measured signal: no mark or space is longer than 100 s (mode2 starts with a 16.7 s space).
// The imports refuse longer ones, and a replayed record is cut to it, so that it imports back.
inline constexpr long long kLongestLevelUs = 100'000'000;

// Raw capture: the remote's capture buffer holds 10240 characters of capture words.
inline constexpr std::size_t kRawCaptureChars = 10240;

}  // namespace kv::format
