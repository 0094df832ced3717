#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "tests/support/TemporaryFolder.h"

namespace kv::tools::testing {

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the built kvcodes in a scratch folder of its own, so that tests can
// hand it files and read back what it wrote. The folder's name is unique, so
// test runs of several checkouts at once never share one.
class KvcodesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = std::make_unique<kv::test::TemporaryFolder>(std::string("kvcodes-") +
                                                              SafeName(info->test_suite_name()) +
                                                              "-" + SafeName(info->name()));
        dir_ = folder_->Path();
        ASSERT_FALSE(dir_.empty()) << "cannot make a scratch folder";
    }
    // Parameterised test names hold '/'.
    static std::string SafeName(std::string name) {
        for (char& c : name) {
            if (c == '/') {
                c = '_';
            }
        }
        return name;
    }

    void TearDown() override { folder_.reset(); }

    std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

    std::string Write(const std::string& name, const std::string& text) const {
        std::ofstream(PathOf(name), std::ios::binary) << text;
        return PathOf(name);
    }

    static std::string ReadFile(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // `arguments` is shell text after the program name; `input` goes to stdin.
    RunResult Run(const std::string& arguments, const std::string& input = "") const {
        const std::string in = Write("stdin.txt", input);
        const std::string command = "cd '" + dir_.string() + "' && '" KVCODES_PATH "' " +
                                    arguments + " < '" + in + "' > '" + PathOf("stdout.txt") +
                                    "' 2> '" + PathOf("stderr.txt") + "'";
        const int status = std::system(command.c_str());
        RunResult result;
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = ReadFile(PathOf("stdout.txt"));
        result.err = ReadFile(PathOf("stderr.txt"));
        return result;
    }

  private:
    std::unique_ptr<kv::test::TemporaryFolder> folder_;
    std::filesystem::path dir_;
};

}  // namespace kv::tools::testing
