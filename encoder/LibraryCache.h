#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "encoder/CompiledLibrary.h"

namespace kv::encoder {

// The style library file held in memory, compiled, for as long as the file stays as it was: it
// is read again only when its size or modification time changes, so a learn does not read the
// file. A file that is missing or is no library gives no library, as a fresh load would.
class LibraryCache {
  public:
    // The library of `location` (the program folder holding the library file, or the file).
    const CompiledLibrary* Library(const std::filesystem::path& location);

  private:
    struct FileStamp {
        std::filesystem::path file;
        std::uintmax_t size = 0;
        std::filesystem::file_time_type modified;

        bool operator==(const FileStamp&) const = default;
    };

    std::optional<FileStamp> stamp_;          // of the file last read
    std::optional<CompiledLibrary> library_;  // none when that file was no library
};

}  // namespace kv::encoder
