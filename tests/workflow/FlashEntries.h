#pragma once

#include <optional>
#include <string>

#include "format/KeyCodeTable.h"
#include "format/KeyRecord.h"

namespace kv::workflow {

// The second part of a key's entry in a remote's flash, read through the
// table's own parser; none when the flash holds no table or no entry for it.
inline std::optional<std::string> StoredSecondPart(const std::string& flash,
                                                   const std::string& code) {
    const auto image = format::ParseKeyCodeTable(flash);
    if (!image) {
        return std::nullopt;
    }
    for (const format::KeyCodeTableEntry& entry : image->entries) {
        if (entry.code == code) {
            return std::string(image->DataBlock(entry.secondOffset, entry.secondLength));
        }
    }
    return std::nullopt;
}

// The second part of a key record, the part a learned key stores in the flash; empty for a
// record that cannot be read.
inline std::string SecondPartOf(const std::string& record) {
    const auto parts = format::ReadKeyRecordParts(record);
    return parts ? std::string(parts->secondPart) : std::string();
}

}  // namespace kv::workflow
