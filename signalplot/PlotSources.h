#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv::signalplot {

// A signal read from one of the texts the program keeps: signed microseconds, marks positive.
struct SourceSignal {
    std::vector<std::int64_t> durationsUs;
    std::optional<int> carrierHz;  // 0 for none
};

// The capture text's frames as a signal: its duration tokens alternate from a mark in every
// frame, a gap group is a space of its milliseconds. Nothing when the text is not a capture
// text.
std::optional<SourceSignal> SignalOfCaptureText(std::string_view captureText);

// The remote's raw capture through the capture conversion, as the learning workflow sees it.
std::optional<SourceSignal> SignalOfRawCapture(std::string_view raw);

struct Replay {
    std::vector<std::int64_t> durationsUs;
    std::string why;  // why there is none
};

// What the remote sends for a key record; the reason when the record cannot be read.
Replay ReplayOfRecord(std::string_view recordHex);

// The key record a key-code table holds for `code` (two hex digits), as the encoder wrote it:
// header, first part, second part. Nothing when the table has no entry for the key or its
// blocks do not lie inside the table.
std::optional<std::string> KeyRecordInTable(std::string_view table, std::string_view code);

}  // namespace kv::signalplot
