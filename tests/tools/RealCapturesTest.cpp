#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "tests/tools/KvcodesRun.h"

namespace kv::tools::testing {
namespace {

const std::string kFixtures = std::string(KV_SOURCE_DIR) + "/tests/fixtures/";

// id -> the rest of its golden line (capture text hash and key record).
std::map<std::string, std::string> LinesById(const std::string& text) {
    std::map<std::string, std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const auto tab = line.find('\t');
        if (tab != std::string::npos) {
            lines[line.substr(0, tab)] = line.substr(tab + 1);
        }
    }
    return lines;
}

using RealCaptures = KvcodesTest;

// Captures from real remotes, two for each style the library holds, give the capture text and
// key record they were recorded with: a change of style or encoder that alters them shows here,
// named by capture, without the whole corpus on the machine.
TEST_F(RealCaptures, EncodeToTheirGoldenRecords) {
    const RunResult run = Run("eval --golden --styles '" KV_STYLE_LIBRARY_FILE "' '" + kFixtures +
                              "real-captures.jsonl'");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto golden = LinesById(ReadFile(kFixtures + "real-captures-golden.tsv"));
    const auto actual = LinesById(run.out);
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(actual.size(), golden.size());
    for (const auto& [id, expected] : golden) {
        const auto found = actual.find(id);
        ASSERT_NE(found, actual.end()) << id << " was not encoded";
        EXPECT_EQ(found->second, expected) << id;
    }
}

}  // namespace
}  // namespace kv::tools::testing
