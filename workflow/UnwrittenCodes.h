#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kv::workflow {

// Learned codes that have not reached the remote yet, kept on the disk so
// that no unplug, failed write or killed program loses them: the whole
// key-code table that would have been written, one file per remote,
// named by the remote's identity so that another remote never receives it.
// Every save is atomic (a crash leaves the old file or the new one).
class UnwrittenCodes {
  public:
    // `folder` empty: nothing is kept (saves answer false, loads nothing).
    explicit UnwrittenCodes(std::filesystem::path folder);

    // The file kept for a remote: the identity's bytes in hex, so that any
    // identity the remote reports makes one safe file name of its own.
    std::filesystem::path FileFor(std::string_view identity) const;

    // True once the table is durably in the file.
    bool Save(std::string_view identity, const std::string& table) const;
    // The table kept for the remote; nothing when none is, or when the file
    // holds no table the remote could take (it is then removed).
    std::optional<std::string> Load(std::string_view identity) const;
    void Remove(std::string_view identity) const;

  private:
    std::filesystem::path folder_;
};

// Where the program keeps them: the "unwritten" folder under the user's data folder.
std::filesystem::path DefaultUnwrittenCodesFolder();

}  // namespace kv::workflow
