#pragma once

#include <optional>
#include <string>

#include "workflow/KeyCodeTable.h"

namespace kv::workflow {

// The second part of a key's entry in a remote's flash, read through the
// table's own parser; none when the flash holds no table or no entry for it.
inline std::optional<std::string> StoredSecondPart(const std::string& flash,
                                                   const std::string& code) {
    const auto image = ParseKeyCodeTable(flash);
    if (!image) {
        return std::nullopt;
    }
    for (const KeyCodeTableEntry& entry : image->entries) {
        if (entry.code == code) {
            return flash.substr(2 * static_cast<std::size_t>(entry.secondOffset),
                                2 * static_cast<std::size_t>(entry.secondLength));
        }
    }
    return std::nullopt;
}

}  // namespace kv::workflow
