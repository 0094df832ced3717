/*
 * Keeps table backups in one folder per remote identity, with each backup a new JSON file named by
 * its stamp. Save picks a free name, writes the table, then prunes through List. List sorts the
 * folder oldest first, so the front of the list is what gets removed.
 */
#include "provisioning/BackupStore.h"

#include <algorithm>
#include <cctype>

namespace kv::provisioning {
namespace {

constexpr std::string_view kExtension = ".json";

}  // namespace

BackupStore::BackupStore(std::filesystem::path folder, std::size_t keep)
    : folder_(std::move(folder)), keep_(std::max<std::size_t>(keep, 1)) {}

std::filesystem::path BackupStore::FolderOf(std::string_view identity) const {
    // Readable where the identity allows it; the checksum keeps apart two
    // identities that differ only in the characters replaced.
    std::string name;
    for (const char c : identity) {
        const bool plain = std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '.';
        // Every character except letters, digits, '-' and '.' becomes '_', so "Hall 3/A" gives
        // "Hall_3_A".
        name += plain ? c : '_';
    }
    // Only the checksum text from its seventh character on goes into the name.
    const std::string checksum = TableChecksum(identity).substr(6);
    return folder_ / ((name.empty() ? "unnamed" : name) + "-" + checksum);
}

BackupStore::Saved BackupStore::Save(const TableFile& table, std::string_view compactStamp) const {
    const std::filesystem::path folder = FolderOf(table.remote.identity);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        return {{}, "cannot create " + folder.string() + ": " + error.message()};
    }
    std::filesystem::path file;
    // Tries the stamp, then stamp-1, stamp-2 and so on, and stops at the first name that does not
    // exist.
    for (int n = 0; n < 1000; ++n) {
        std::string name(compactStamp);
        if (n > 0) {
            name += "-" + std::to_string(n);
        }
        file = folder / (name + std::string(kExtension));
        if (!std::filesystem::exists(file, error)) {
            break;
        }
    }
    if (SaveTableFile(file, table) != TableFileFault::None) {
        return {{}, "cannot write " + file.string()};
    }
    std::vector<std::filesystem::path> all = List(table.remote.identity);
    // With keep_ at 20 and 22 files, indices 0 and 1 (the oldest) are removed; a failed removal is
    // ignored.
    for (std::size_t i = 0; i + keep_ < all.size(); ++i) {
        std::filesystem::remove(all[i], error);
    }
    return {file, {}};
}

std::vector<std::filesystem::path> BackupStore::List(std::string_view identity) const {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // A folder that is missing or cannot be read gives an empty list.
    for (std::filesystem::directory_iterator it(FolderOf(identity), error), end;
         !error && it != end; it.increment(error)) {
        if (it->path().extension() == kExtension) {
            files.push_back(it->path());
        }
    }
    // Stamps sort in time order; "-N" after a stamp sorts after it only when
    // compared as stem and number, not as text ("Z-10" < "Z-2").
    const auto key = [](const std::filesystem::path& file) {
        const std::string stem = file.stem().string();
        // The stem is split at its first '-'; a stem without one gets number 0, so "S" sorts
        // before "S-1".
        const std::size_t dash = stem.find('-');
        const int number = dash == std::string::npos ? 0 : std::atoi(stem.c_str() + dash + 1);
        return std::make_pair(stem.substr(0, dash), number);
    };
    std::sort(files.begin(), files.end(),
              [&](const auto& a, const auto& b) { return key(a) < key(b); });
    return files;
}

}  // namespace kv::provisioning
