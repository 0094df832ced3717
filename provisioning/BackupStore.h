#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "provisioning/TableFile.h"

namespace kv::provisioning {

// The tables taken out of remotes before something else was written into
// them, as table files: one folder per remote identity, one file per backup,
// named by the time it was taken. Only the newest `keep` of each remote are
// kept. A backup is a new file every time, so a failed read can never
// overwrite one that was made before.
class BackupStore {
  public:
    static constexpr std::size_t kKeepPerRemote = 20;

    explicit BackupStore(std::filesystem::path folder, std::size_t keep = kKeepPerRemote);

    struct Saved {
        std::filesystem::path file;  // empty when nothing was saved
        std::string error;
    };
    // `compactStamp` as CompactUtcStamp gives it; a second backup in the same
    // second gets a number after it.
    Saved Save(const TableFile& table, std::string_view compactStamp) const;

    // The backups of one remote, oldest first.
    std::vector<std::filesystem::path> List(std::string_view identity) const;
    std::filesystem::path FolderOf(std::string_view identity) const;
    const std::filesystem::path& Folder() const { return folder_; }

  private:
    std::filesystem::path folder_;
    std::size_t keep_;
};

}  // namespace kv::provisioning
