/*
 * Keeps the compiled style library between calls and reloads it only when the file's path, size or
 * modification time differs from the stamp of the last read.
 */
#include "encoder/LibraryCache.h"

#include <system_error>

#include "codestyle/CodeStyleLibrary.h"
#include "encoder/LearnedCodeEncoder.h"

namespace kv::encoder {

const CompiledLibrary* LibraryCache::Library(const std::filesystem::path& location) {
    FileStamp stamp;
    stamp.file = LibraryFile(location);
    std::error_code error;
    stamp.size = std::filesystem::file_size(stamp.file, error);
    if (!error) {
        stamp.modified = std::filesystem::last_write_time(stamp.file, error);
    }
    if (error) {
        stamp_.reset();
        library_.reset();
        return nullptr;
    }
    if (stamp_ != stamp) {
        codestyle::CodeStyleList styles;
        library_.reset();
        if (codestyle::LoadCodeStyleLibrary(stamp.file.string(), styles)) {
            library_ = CompileLibrary(styles);
        }
        // The stamp is kept even when loading failed, so an unchanged file that is no library
        // gives null without being read again.
        stamp_ = stamp;
    }
    return library_ ? &*library_ : nullptr;
}

}  // namespace kv::encoder
