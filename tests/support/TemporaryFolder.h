#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace kv::test {

// A fresh folder under the test's temporary directory, removed with all it
// holds when the test ends.
class TemporaryFolder {
  public:
    explicit TemporaryFolder(const std::string& prefix = "kvlearn") {
        std::string pattern =
            (std::filesystem::path(testing::TempDir()) / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        } else {
            // Without it the test would write wherever an empty path leads.
            ADD_FAILURE() << "cannot make a temporary folder " << pattern;
        }
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        if (!path_.empty()) {
            std::filesystem::remove_all(path_, ignored);
        }
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace kv::test
