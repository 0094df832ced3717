/*
 * Checks that kvcodes import and learn recognize an input's format by its content. Ambiguous or
 * mismatched inputs must be refused with exit 2 and no output, and --all must learn every signal
 * of a Flipper file. One parameterized suite compares each form of the README's sample press with
 * the output of learning its timings file. Another matches a part of each refusal's error text.
 * The --all tests rebuild the expected table by learning each signal alone and merging the results
 * in turn.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/tools/KvcodesRun.h"

namespace kv::tools::testing {
namespace {

// The README's sample inputs: one NEC key press (address 04, command 08) as timings, as a
// mode2 dump with the lines mode2 starts with, as Pronto hex, and in a Flipper file of three
// signals (Power: parsed NEC 04/08, Vol_up: raw NEC 04/02, Mute: parsed RC5 05/0D).
const std::string kExamples = std::string(KV_SOURCE_DIR) + "/examples/";
const std::string kTimings = kExamples + "timings.txt";
const std::string kMode2 = kExamples + "power.mode2";
const std::string kPronto = kExamples + "power.pronto";
const std::string kRemote = kExamples + "remote.ir";
// Ends in a space so a file or further options can be appended. The style library path is
// single-quoted for the shell that runs the command line.
const std::string kLearn = std::string("learn --styles '") + KV_STYLE_LIBRARY_FILE + "' --key 1C ";

// Single quotes keep a path that holds spaces as one shell word.
std::string Quoted(const std::string& path) {
    return "'" + path + "'";
}

struct SameKeyCase {
    const char* name;
    std::string arguments;           // after "learn --styles CSL --key 1C"
    // Left empty, the run gets no standard input text.
    std::string standardInput = "";  // a file whose text goes to standard input
};

class LearnedWithoutFormat : public KvcodesTest,
                             public ::testing::WithParamInterface<SameKeyCase> {};

// Every form of the same press is told by its content and learns the same key as the timings.
TEST_P(LearnedWithoutFormat, GivesTheKeyOfTheTimings) {
    // The output from the timings file is the reference that every other form of the press must
    // match exactly.
    const RunResult timings = Run(kLearn + Quoted(kTimings));
    ASSERT_EQ(timings.exitCode, 0) << timings.err;
    const std::string& input = GetParam().standardInput;
    const RunResult learned =
        Run(kLearn + GetParam().arguments, input.empty() ? "" : ReadFile(input));
    EXPECT_EQ(learned.exitCode, 0) << learned.err;
    EXPECT_EQ(learned.out, timings.out);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, LearnedWithoutFormat,
    ::testing::Values(SameKeyCase{"Mode2Dump", Quoted(kMode2)},
                      SameKeyCase{"Mode2DumpOnStandardInput", "-", kMode2},
                      SameKeyCase{"Pronto", Quoted(kPronto)},
                      SameKeyCase{"FlipperParsedNec", "--button Power " + Quoted(kRemote)},
                      SameKeyCase{"FlipperForced",
                                  "--format flipper --button Power " + Quoted(kRemote)},
                      SameKeyCase{"Mode2Forced", "--format mode2 " + Quoted(kMode2)}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

struct RefusalCase {
    const char* name;
    std::string arguments;
    int exitCode;
    std::string errPart;
};

class ImportRefusal : public KvcodesTest, public ::testing::WithParamInterface<RefusalCase> {};

// Standard output must stay empty, so a refused input never yields a partial result.
TEST_P(ImportRefusal, SaysWhyAndWritesNothing) {
    const RunResult result = Run(GetParam().arguments);
    EXPECT_EQ(result.exitCode, GetParam().exitCode) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(GetParam().errPart), std::string::npos) << result.err;
}

// Import and learn word the several-signals refusal differently, since learn also offers --all.
// The last case starts at key FE, so three signals would need FE, FF and a code past FF.
INSTANTIATE_TEST_SUITE_P(
    Inputs, ImportRefusal,
    ::testing::Values(
        // A file of several signals, none named: they are listed.
        RefusalCase{"SeveralSignalsListed", "import " + Quoted(kRemote), 2,
                    "holds 3 signals: Power, Vol_up, Mute; pick one with --button NAME"},
        RefusalCase{"SeveralSignalsListedForLearn", kLearn + Quoted(kRemote), 2,
                    "Power, Vol_up, Mute; pick one with --button NAME, or learn each with --all"},
        RefusalCase{"UnknownSignal", "import --button Play " + Quoted(kRemote), 2,
                    "no signal named 'Play'; it holds: Power, Vol_up, Mute"},
        RefusalCase{"ButtonOnMode2", "import --button Power " + Quoted(kMode2), 2,
                    "--button names a signal of a flipper file, and the input is mode2"},
        // --format still decides.
        RefusalCase{"ForcedFormatWins", "import --format timings " + Quoted(kMode2), 2,
                    "is not a duration"},
        RefusalCase{"ForcedProntoOnTimings", "import --format pronto " + Quoted(kTimings), 2,
                    "not a 4-digit Pronto word"},
        RefusalCase{"AllOnMode2", kLearn + "--all " + Quoted(kMode2), 2,
                    "--all learns every signal of a flipper file, and the input is mode2"},
        RefusalCase{"AllWithButton", kLearn + "--all --button Power " + Quoted(kRemote), 2,
                    "--button picks one"},
        RefusalCase{"AllPastTheLastKeyCode",
                    std::string("learn --styles '") + KV_STYLE_LIBRARY_FILE + "' --key FE --all " +
                        Quoted(kRemote),
                    2, "need key codes past FF"}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

class LearnAll : public KvcodesTest {};

// Keys are handed out in file order starting from the --key code, giving 1C, 1D and 1E. The line
// numbers are those of each signal's name line.
TEST_F(LearnAll, LearnsEverySignalIntoOneTable) {
    const RunResult all = Run(kLearn + "--all " + Quoted(kRemote));
    ASSERT_EQ(all.exitCode, 0) << all.err;
    EXPECT_NE(all.err.find("Power (line 4) -> key 1C\n"), std::string::npos) << all.err;
    EXPECT_NE(all.err.find("Vol_up (line 10) -> key 1D\n"), std::string::npos) << all.err;
    EXPECT_NE(all.err.find("Mute (line 16) -> key 1E\n"), std::string::npos) << all.err;
    // The table holds each signal's key as learning it alone gives it.
    std::string table = "0000";
    const char* buttons[] = {"Power", "Vol_up", "Mute"};
    const char* keys[] = {"1C", "1D", "1E"};
    for (int i = 0; i < 3; ++i) {
        const RunResult one =
            Run(std::string("learn --styles '") + KV_STYLE_LIBRARY_FILE + "' --key " + keys[i] +
                " --button " + buttons[i] + " " + Quoted(kRemote));
        ASSERT_EQ(one.exitCode, 0) << one.err;
        // The single-signal record goes in on standard input, named by -.
        const RunResult merged = Run("table merge " + table + " -", one.out);
        ASSERT_EQ(merged.exitCode, 0) << merged.err;
        // The trailing newline is dropped so the table can be the next merge's first argument.
        table = merged.out.substr(0, merged.out.size() - 1);
    }
    EXPECT_EQ(all.out, table + "\n");
}

TEST_F(LearnAll, WritesNothingWhenOneSignalCannotBeLearned) {
    Write("remote.ir",
          "Filetype: IR signals file\nVersion: 1\n#\nname: Power\ntype: parsed\nprotocol: NEC\n"
          "address: 04 00 00 00\ncommand: 08 00 00 00\n#\nname: Light\ntype: parsed\n"
          "protocol: RCA\naddress: 01 00 00 00\ncommand: 02 00 00 00\n");
    const RunResult all = Run(kLearn + "--all remote.ir");
    EXPECT_EQ(all.exitCode, 2) << all.err;
    // One unlearnable signal leaves standard output empty, even though Power on its own could be
    // learned.
    EXPECT_EQ(all.out, "");
    EXPECT_NE(all.err.find("the signal 'Light' (line 10): the protocol 'RCA'"), std::string::npos)
        << all.err;
    EXPECT_NE(all.err.find("Light (line 10) not learned, so no table is written"),
              std::string::npos)
        << all.err;
}

}  // namespace
}  // namespace kv::tools::testing
