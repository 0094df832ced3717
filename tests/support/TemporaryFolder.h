#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/ScratchFolder.h"

namespace kv::test {

// A fresh folder under the test's temporary directory, removed with all it
// holds when the test ends.
class TemporaryFolder {
  public:
    explicit TemporaryFolder(const std::string& prefix = "kvlearn")
        : folder_(prefix, testing::TempDir()) {
        if (folder_.Path().empty()) {
            // Without it the test would write wherever an empty path leads.
            ADD_FAILURE() << "cannot make a temporary folder " << prefix << " under "
                          << testing::TempDir();
        }
    }

    const std::filesystem::path& Path() const { return folder_.Path(); }

  private:
    ScratchFolder folder_;
};

}  // namespace kv::test
