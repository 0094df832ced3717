/*
 * Keeps each remote's pending key-code table in its own file under one folder, with the file named
 * by hex-encoding the remote's identity. Save creates the folder and writes through
 * device::FlashStore. Load reads with device::kKeyCodeTableSize and deletes a file whose contents
 * format::IsWritableKeyCodeTable rejects. An empty folder turns every operation into a no-op.
 */
#include "workflow/UnwrittenCodes.h"

#include "device/FlashStore.h"
#include "device/RemoteDevice.h"
#include "device/VirtualRemote.h"
#include "format/KeyCodeTable.h"

namespace kv::workflow {

UnwrittenCodes::UnwrittenCodes(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::filesystem::path UnwrittenCodes::FileFor(std::string_view identity) const {
    // Each byte becomes two lowercase hex digits, high nibble first: identity "A1" (bytes 0x41,
    // 0x31) gives "remote-4131.hex", and an empty identity gives "remote-.hex".
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string name = "remote-";
    for (const char c : identity) {
        const auto byte = static_cast<unsigned char>(c);
        name.push_back(kDigits[byte >> 4]);
        name.push_back(kDigits[byte & 0xF]);
    }
    return folder_ / (name + ".hex");
}

bool UnwrittenCodes::Save(std::string_view identity, const std::string& table) const {
    if (folder_.empty()) {
        return false;
    }
    std::error_code error;
    // An existing folder is not an error here, so later saves proceed. Any real error stops the
    // save before FlashStore is touched.
    std::filesystem::create_directories(folder_, error);
    return !error && device::FlashStore(FileFor(identity)).Save(table);
}

std::optional<std::string> UnwrittenCodes::Load(std::string_view identity) const {
    if (folder_.empty()) {
        return std::nullopt;
    }
    const device::FlashStore store(FileFor(identity));
    std::optional<std::string> table = store.Load(device::kKeyCodeTableSize);
    // A missing file passes through as nullopt untouched. Only a table that did load but fails the
    // check gets its file removed.
    if (table && !format::IsWritableKeyCodeTable(*table)) {
        // Damaged or not ours: nothing the remote should ever be given.
        Remove(identity);
        return std::nullopt;
    }
    return table;
}

void UnwrittenCodes::Remove(std::string_view identity) const {
    if (folder_.empty()) {
        return;
    }
    // Failures, including a file that was never there, are dropped because Remove reports nothing.
    std::error_code ignored;
    std::filesystem::remove(FileFor(identity), ignored);
}

std::filesystem::path DefaultUnwrittenCodesFolder() {
    return device::UserDataFolder() / "unwritten";
}

}  // namespace kv::workflow
