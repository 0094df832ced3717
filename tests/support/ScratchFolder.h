#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace kv::test {

// A fresh folder of its own under a base folder, removed with all it holds when it goes. It
// needs no GoogleTest, so the benchmarks and the fuzz programs make their folders with it too;
// TemporaryFolder is the tests' one, which fails the test when no folder could be made.
class ScratchFolder {
  public:
    explicit ScratchFolder(const std::string& prefix = "kvlearn",
                           const std::filesystem::path& base = DefaultBase()) {
        std::string pattern = (base / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!path_.empty()) {
            std::filesystem::remove_all(path_, ignored);
        }
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Empty when the folder could not be made: the caller says so in its own way.
    const std::filesystem::path& Path() const { return path_; }

  private:
    static std::filesystem::path DefaultBase() {
        std::error_code error;
        std::filesystem::path base = std::filesystem::temp_directory_path(error);
        return error ? std::filesystem::path("/tmp") : base;
    }

    std::filesystem::path path_;
};

}  // namespace kv::test
