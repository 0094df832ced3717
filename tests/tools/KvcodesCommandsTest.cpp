/*
 * Runs kvcodes subcommands through the KvcodesTest harness and checks exit codes, exact standard
 * output and parts of error messages. A large parameterized table covers capture-text, import,
 * table merge and table show, including inputs that never end. Further suites check that verbose
 * output adds messages without changing the result, and that binary input reaches error messages
 * only as printable text. Others check that eval refuses corpora with no readable captures and
 * that imported words turn back into the expected capture text. The file tests read inputs from
 * disk, merge records from several files, fill the remote's table space until a merge fails, and
 * check help text. Here exit 2 marks refused input, and exit 1 appears only for an incomplete
 * capture and a merge that does not fit.
 */
#include <gtest/gtest.h>

#include <string>

#include "kvlearn/Version.h"
#include "tests/tools/KvcodesRun.h"

namespace kv::tools::testing {
namespace {

// Twenty 7FFF words, used as the middle line of kRaw.
const std::string kEndGap =
    "7FFF7FFF7FFF7FFF7FFF7FFF7FFF7FFF7FFF7FFF7FFF7FFF7FFF7FFF7FFF7FFF7FFF7FFF7FFF7FFF";
// Three lines of capture words. With no file named, capture-text reads them from standard input,
// and several cases expect the same text from them.
const std::string kRaw = "8100 0300 8200\n" + kEndGap + "\n4F4F 4F00\n";

// One command line and the text sent to its standard input. out is compared only when exitCode is
// 0, and errPart only otherwise.
struct CommandCase {
    const char* name;
    std::string arguments;
    std::string input;
    int exitCode;
    std::string out;      // the exact standard output, when the case gives a result
    std::string errPart;  // a part of the message, for the cases that fail
};

// A key record the remote can store for key 05: one layout, a sequence of two frames, one
// symbol (a mark and a space), three bytes of second part; and the table it makes alone.
const std::string kStoredRecord = "000105C70A00121C00030E1200260000000012006400C0000102C585010203";
// The exact standard output of merging kStoredRecord into the table 0000, newline included.
const std::string kStoredRecordAsTable =
    "000105CF0A00121C00030E1200260000000012006400C0000102C585010203\n";
// The same key as key 06.
const std::string kStoredRecord06 =
    "000106C70A00121C00030E1200260000000012006400C0000102C585010203";
// Its sequence element names layout 1 of a record with one layout.
const std::string kUnsendableRecord =
    "000107C70A00121C00030E1200260000000012006400C0010102C585010203";

class KvcodesCommand : public KvcodesTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(KvcodesCommand, ExitsAndWritesAsExpected) {
    const CommandCase& c = GetParam();
    const RunResult result = Run(c.arguments, c.input);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    // A success must also say nothing on standard error, and a failure must print nothing on
    // standard output.
    if (c.exitCode == 0) {
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, "");
    } else {
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find(c.errPart), std::string::npos) << result.err;
    }
}

// A Flipper file with one raw signal, Power, at 36000 Hz. The Mute and carrier cases depend on it
// holding only that signal and that frequency.
const std::string kFlipper =
    "Filetype: IR signals file\nVersion: 1\n#\nname: Power\ntype: raw\nfrequency: 36000\n"
    "duty_cycle: 0.33\ndata: 9000 4500 560\n";

// The merge cases pin how faults are located: as argument N, or as a line of standard input, and a
// repeated key also names where it came first. In TableShow the input's hex words add up to 35
// bytes. Entry 07's second part, @28+2, prints ABCD, the two bytes at offset 28. In
// TableShowNotWritable the 12-byte table has a part at @10+4, which would end at byte 14, past the
// end, so the check reports it not writable.
INSTANTIATE_TEST_SUITE_P(
    Commands, KvcodesCommand,
    ::testing::Values(
        CommandCase{"Version", "--version", "", 0, "kvcodes " + std::string(kv::kVersion) + "\n",
                    ""},
        CommandCase{"CaptureTextFromStandardInput", "capture-text", kRaw, 0,
                    "12512001B013A0070FEFE0014EDED\n", ""},
        CommandCase{"CaptureTextIncomplete", "capture-text", "8100 0300 8200 7FFF 7FFF 0000", 1, "",
                    "end gap"},
        CommandCase{"CaptureTextNotHex", "capture-text", "8100 03Z0", 2, "", "hex"},
        CommandCase{"CaptureTextLongerThanTheBuffer", "capture-text",
                    std::string(10240, '0') + kRaw, 2, "", "10240"},
        // Behind the trailer the program reads nothing: filler there changes nothing.
        CommandCase{"CaptureTextNonHexTail", "capture-text", kRaw + " ZZZZ junk\n", 0,
                    "12512001B013A0070FEFE0014EDED\n", ""},
        CommandCase{"CaptureTextMissingFile", "capture-text nothing.txt", "", 2, "", "cannot read"},
        CommandCase{"CaptureTextTwoFiles", "capture-text a b", "", 2, "", "at most one"},
        CommandCase{"ImportUnknownFormat", "import --format wav", "9000", 2, "", "unknown format"},
        CommandCase{"ImportBadCarrier", "import --carrier 38k", "9000", 2, "", "carrier"},
        CommandCase{"ImportCarrierOutOfRange", "import --carrier 500000", "9000", 2, "", "carrier"},
        CommandCase{"ImportButtonOutsideFlipper", "import --button Power", "9000", 2, "",
                    "--button"},
        CommandCase{"ImportMissingButton", "import --format flipper --button Mute", kFlipper, 2, "",
                    "Mute"},
        CommandCase{"ImportBadNumber", "import", "9000 x", 2, "", "'x'"},
        CommandCase{"ImportUnknownOption", "import --speed 3", "9000", 2, "", "unknown option"},
        CommandCase{"ImportOptionWithoutValue", "import --carrier", "9000", 2, "", "needs a value"},
        // A value left out takes the next word: refused before standard input is read.
        CommandCase{"ImportCarrierTakingTheFile", "import --carrier timings.txt", "9000", 2, "",
                    "--carrier needs a number"},
        CommandCase{"ImportOptionFollowedByOption", "import --carrier --format mode2", "9000", 2,
                    "", "--carrier needs a value"},
        CommandCase{"LearnKeyTakingTheFile", "learn --styles QD01.csl --key timings.txt", "9000", 2,
                    "", "--key needs a key code"},
        CommandCase{"MergeRecordSplitOverArguments",
                    "table merge 0000 000105C70A0003 0D 00 02 A1B2C3D4E5", "", 2, "",
                    "argument 2: line 1: the key record is cut short"},
        CommandCase{"MergeHexArguments", "table merge 0000 " + kStoredRecord, "", 0,
                    kStoredRecordAsTable, ""},
        CommandCase{"MergeTableFromStandardInput", "table merge - " + kStoredRecord, "00\n00\n", 0,
                    kStoredRecordAsTable, ""},
        CommandCase{"MergeDamagedTable", "table merge 0300 " + kStoredRecord, "", 2, "", "damaged"},
        CommandCase{"MergeUnreadableRecord", "table merge 0000 0001", "", 2, "", "cut short"},
        CommandCase{"MergeWithoutRecord", "table merge 0000", "", 2, "", "needs TABLE and"},
        // Every record given is merged or none: a fault anywhere refuses the whole input.
        CommandCase{"MergeSecondRecordCutShort", "table merge 0000 -",
                    kStoredRecord + "\n" + kStoredRecord06.substr(0, 40) + "\n", 2, "",
                    "standard input: line 2: the key record is cut short"},
        CommandCase{"MergeTwoRecordsOnOneLine", "table merge 0000 -",
                    kStoredRecord + kStoredRecord06 + "\n", 2, "", "more follows it on the line"},
        CommandCase{"MergeSecondRecordCannotBeStored", "table merge 0000 -",
                    kStoredRecord06 + "\n\n" + kUnsendableRecord + "\n", 2, "",
                    "standard input line 3: the key record cannot be stored"},
        CommandCase{"MergeKeyGivenTwice", "table merge 0000 " + kStoredRecord + " -",
                    kStoredRecord06 + "\n" + kStoredRecord + "\n", 2, "",
                    "standard input line 2: key 05 is given again (first at argument 2)"},
        CommandCase{"MergeDamagedTableWithRecords",
                    "table merge 0300 " + kStoredRecord + " " + kStoredRecord06, "", 2, "",
                    "TABLE: "},
        // Its sequence element names layout 1 of a record with one layout.
        CommandCase{"MergeRecordTheRemoteCannotSend", "table merge 0000 " + kUnsendableRecord, "",
                    2, "", "names a layout the record does not have"},
        CommandCase{"MergeBothFromStandardInput", "table merge - -", "", 2, "", "only one"},
        CommandCase{"TableWithoutVerb", "table", "", 2, "", "show"},
        CommandCase{"TableShowDamaged", "table show", "05", 2, "", "not hex"},
        CommandCase{"TableShow", "table show",
                    "01 0507 03 07010000001C0002 054F00000020 0001 01CF1F0003210001 "
                    "ABCDEF 77 1234 56",
                    0,
                    "bytes 35\n"
                    "pairs 1\n"
                    "  pair 05 07\n"
                    "entries 3\n"
                    "  entry 07 flags 01 first @0+0 second @28+2\n"
                    "    second ABCD\n"
                    "  entry 05 flags 4F first @0+0 second @32+1\n"
                    "    second 12\n"
                    "  entry 01 flags CF first @31+3 second @33+1\n"
                    "    first  771234\n"
                    "    second 34\n"
                    "key states 01|2 05|2\n"
                    "check writable\n",
                    ""},
        CommandCase{"TableShowNotWritable", "table show", "0001 01CF0000000A0004 1122", 0,
                    "bytes 12\n"
                    "pairs 0\n"
                    "entries 1\n"
                    "  entry 01 flags CF first @0+0 second @10+4\n"
                    "    second 1122\n"
                    "key states 01|2\n"
                    "check not writable: a data block runs past the end of the table\n",
                    ""},
        CommandCase{"UnknownCommand", "frobnicate", "", 2, "", "unknown subcommand"},
        // Input without end is refused at a size far above any real one, not read until
        // memory runs out.
        CommandCase{"CaptureTextEndless", "capture-text /dev/zero", "", 2, "", "larger than"},
        CommandCase{"ImportEndless", "import /dev/zero", "", 2, "", "larger than"},
        CommandCase{"EncodeEndless", "encode /dev/zero", "", 2, "", "larger than"},
        CommandCase{"LearnEndless", "learn /dev/zero", "", 2, "", "larger than"},
        CommandCase{"ReplayEndless", "replay /dev/zero", "", 2, "", "larger than"},
        CommandCase{"StylesCompileEndless", "styles compile /dev/zero -o out.csl", "", 2, "",
                    "larger than"},
        CommandCase{"MergeEndlessTable", "table merge /dev/zero 000105C70A00030D0002A1B2C3D4E5", "",
                    2, "", "larger than"}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// -v and --verbose, before or after the subcommand, add what the steps found
// on standard error and change nothing else.
TEST_F(KvcodesTest, VerboseSaysWhatTheImportFound) {
    // The trailing space is the gap after the last mark: not a duration of the signal.
    const std::string timings = "9000 4500 560 560 560 1690 560 40000";
    // The plain run's output is what both verbose spellings must reproduce.
    const RunResult plain = Run("import", timings);
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    // The flag comes before the subcommand in one run and after it in the other.
    for (const char* arguments : {"-v import", "import --verbose"}) {
        const RunResult verbose = Run(arguments, timings);
        EXPECT_EQ(verbose.exitCode, 0) << arguments;
        EXPECT_EQ(verbose.out, plain.out) << arguments;
        // The eight numbers less the closing 40000 gap give the 7 durations. 38000 Hz is the
        // carrier the message reports when no option sets one.
        EXPECT_NE(verbose.err.find("timings input, 7 durations, carrier 38000 Hz"),
                  std::string::npos)
            << arguments << ": " << verbose.err;
    }
}

// Error messages quote the input they could not read; its bytes reach the
// terminal only as printable text.
struct BinaryInputCase {
    const char* name;
    std::string arguments;
    std::string input;
};

class KvcodesBinaryInput : public KvcodesTest,
                           public ::testing::WithParamInterface<BinaryInputCase> {};

// Every byte of the message but the last must be printable ASCII, from 0x20 to 0x7E, and the last
// byte must be a newline.
TEST_P(KvcodesBinaryInput, IsNeverEchoedRaw) {
    const RunResult result = Run(GetParam().arguments, GetParam().input);
    EXPECT_EQ(result.exitCode, 2) << result.err;
    ASSERT_FALSE(result.err.empty());
    // The last byte is left out here because it is the newline checked below.
    for (const char c : result.err.substr(0, result.err.size() - 1)) {
        const auto byte = static_cast<unsigned char>(c);
        EXPECT_TRUE(byte >= 0x20 && byte < 0x7F) << "byte " << int(byte) << " in " << result.err;
    }
    EXPECT_EQ(result.err.back(), '\n');
}

// The arguments pass through a shell, so printf inside $(...) puts escape, control and high bytes
// into the button name and the subcommand name.
INSTANTIATE_TEST_SUITE_P(
    Inputs, KvcodesBinaryInput,
    ::testing::Values(
        BinaryInputCase{"timings", "import", std::string("9000 4500 \x01\xff\x1b[31m", 16)},
        BinaryInputCase{"pronto", "import --format pronto", std::string("0000 006D \x80\x07", 12)},
        BinaryInputCase{"flipper_button", "import --format flipper --button \"$(printf '\\033')\"",
                        "Filetype: IR signals file\nname: Power\ntype: raw\nfrequency: 36000\n"
                        "duty_cycle: 0.33\ndata: 9000 4500 560\n"},
        BinaryInputCase{"unknown_command", "\"$(printf 'x\\001\\377')\"", ""}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// eval reads a corpus of captures: one with none to read is bad input.
struct EvalCorpusCase {
    const char* name;
    std::string corpus;  // written as corpus.jsonl; null text: no file at all
    // When false, no corpus.jsonl is written and the corpus text is ignored.
    bool present;
};

class KvcodesEvalCorpus : public KvcodesTest,
                          public ::testing::WithParamInterface<EvalCorpusCase> {};

// Missing, empty and unparseable corpora must all exit 2 with no output and an error that names
// the file.
TEST_P(KvcodesEvalCorpus, WithoutCapturesExitsTwo) {
    if (GetParam().present) {
        Write("corpus.jsonl", GetParam().corpus);
    }
    const RunResult result =
        Run(std::string("eval --styles '") + KV_STYLE_LIBRARY_FILE + "' corpus.jsonl");
    EXPECT_EQ(result.exitCode, 2) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("corpus.jsonl"), std::string::npos) << result.err;
}

INSTANTIATE_TEST_SUITE_P(
    Corpora, KvcodesEvalCorpus,
    ::testing::Values(EvalCorpusCase{"missing", "", false}, EvalCorpusCase{"empty", "", true},
                      EvalCorpusCase{"unreadable_lines", "not json\n{\"id\": 3\n", true}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

struct ImportCase {
    const char* name;
    std::string arguments;
    std::string input;
    std::string captureText;  // what capture-text makes of the imported words
};

class KvcodesImport : public KvcodesTest, public ::testing::WithParamInterface<ImportCase> {};

TEST_P(KvcodesImport, WritesWordsThatGiveBackTheTimings) {
    const RunResult imported = Run(GetParam().arguments, GetParam().input);
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    // The only newline must be the last character, so import writes exactly one line.
    ASSERT_EQ(imported.out.find('\n'), imported.out.size() - 1) << "one line";
    // The imported words are fed back to capture-text, and the text it prints is compared with the
    // case's captureText.
    const RunResult text = Run("capture-text", imported.out);
    EXPECT_EQ(text.exitCode, 0) << text.err;
    EXPECT_EQ(text.out, GetParam().captureText + "\n");
}

// 9000 4500 560 at 38 kHz.
const std::string kText9000 =
    "1"
    "2612"
    "2328"
    "1194"
    "0230"
    "FEFE0014EDED";

// SignedTimings with its trailing -20000, Mode2, and Flipper with --carrier 38000 all expect
// kText9000. Format, signs and a file's own carrier therefore change nothing once the durations
// and carrier agree.
INSTANTIATE_TEST_SUITE_P(
    Formats, KvcodesImport,
    ::testing::Values(
        ImportCase{"Timings", "import", "9000 4500 560", kText9000},
        ImportCase{"SignedTimings", "import --format timings", "+9000 -4500 +560 -20000",
                   kText9000},
        ImportCase{"CarrierOption", "import --carrier 36000", "9000 4500 560",
                   "1"
                   "2412"
                   "2328"
                   "1194"
                   "0230"
                   "FEFE0014EDED"},
        ImportCase{"NoCarrier", "import --carrier 0", "9000 4500 560",
                   "1"
                   "0000"
                   "2328"
                   "1194"
                   "0230"
                   "FEFE0014EDED"},
        ImportCase{"Mode2", "import --format mode2", "pulse 9000\nspace 4500\npulse 560\n",
                   kText9000},
        ImportCase{"FlipperCarrier", "import --format flipper --button Power", kFlipper,
                   "1"
                   "2412"
                   "2328"
                   "1194"
                   "0230"
                   "FEFE0014EDED"},
        ImportCase{"CarrierOptionOverridesTheFile",
                   "import --format flipper --button Power --carrier 38000", kFlipper, kText9000},
        // 342 and 171 units of 26.2958 us; the trailing space is dropped.
        ImportCase{"Pronto", "import --format pronto", "0000 006D 0002 0000 0156 00AB 0015 0E4C",
                   "1"
                   "2612"
                   "2321"
                   "1191"
                   "0228"
                   "FEFE0014EDED"},
        ImportCase{"GapsEndFrames", "import", "9000 4500 560 40000 9000 2250 560",
                   "2"
                   "2612"
                   "2328"
                   "1194"
                   "0230"
                   "FEFE0028EDED"
                   "2328"
                   "08CA"
                   "0230"
                   "EDED"}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

class KvcodesFiles : public KvcodesTest {};

// The command line that merges one key record into a table, both given as hex.
std::string MergeCommand(const std::string& table, const std::string& record) {
    // Tables are passed without their trailing newline so the command stays on one line.
    std::string command = "table merge ";
    command.append(table).append(" ").append(record);
    return command;
}

TEST_F(KvcodesFiles, ReadTheirInputFromFiles) {
    // Forty NUL bytes follow the last line. As with the non-hex tail case, they must not change
    // the output.
    Write("raw.txt", kRaw + std::string(40, '\0'));
    EXPECT_EQ(Run("capture-text raw.txt").out, "12512001B013A0070FEFE0014EDED\n");
    // A record spread over lines and space-separated words in a file merges like the same hex
    // given as one argument. A record split across several arguments is refused instead.
    Write("record.txt", "0001 05C7 0A00 121C 0003\n0E1200260000000012006400C0000102C585\n010203\n");
    EXPECT_EQ(Run("table merge 0000 record.txt").out, kStoredRecordAsTable);
}

// One merge of two files must equal merging the three records one at a time in that order. The
// resulting table must show three entries, for keys 05, 06 and 08.
TEST_F(KvcodesFiles, MergeTakesEveryRecordOfEveryFileInTurn) {
    Write("keys.txt", kStoredRecord + "\n" + kStoredRecord06 + "\n");
    Write("more.txt", "0001 08C7 0A00 121C 0003\n0E1200260000000012006400C0000102C585\n010203\n");
    const RunResult all = Run("table merge 0000 keys.txt more.txt");
    ASSERT_EQ(all.exitCode, 0) << all.err;
    std::string oneByOne = "0000";
    for (const std::string& record :
         {kStoredRecord, kStoredRecord06,
          std::string("000108C70A00121C00030E1200260000000012006400C0000102C585010203")}) {
        const RunResult merged = Run(MergeCommand(oneByOne, record));
        ASSERT_EQ(merged.exitCode, 0) << merged.err;
        // Drop the newline so the table becomes the next command's first argument.
        oneByOne = merged.out.substr(0, merged.out.size() - 1);
    }
    EXPECT_EQ(all.out, oneByOne + "\n");
    Write("table.hex", all.out);
    const std::string shown = Run("table show table.hex").out;
    EXPECT_NE(shown.find("entries 3\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("key states 05|2 06|2 08|2"), std::string::npos) << shown;
}

TEST_F(KvcodesFiles, MergeThatWouldOverflowTheRemoteHasNoResult) {
    // 45 keys of 127-byte second parts fill 6144 bytes; the next one does not fit.
    std::string table = "0000";
    // Key codes run from 00 to 2D, each with 254 hex digits, that is 127 bytes, of second part.
    // The loop stops at the first refusal, which must exit 1 and name the 6144-byte limit.
    for (int key = 0; key < 46; ++key) {
        char code[3];
        // Two upper-case hex digits, and the three-byte buffer holds them plus the terminator.
        std::snprintf(code, sizeof code, "%02X", key);
        const std::string record = std::string("0001") + code + "C70A00121C007F" +
                                   "0E1200260000000012006400C0000102C585" + std::string(254, 'E');
        const RunResult result = Run(MergeCommand(table, record));
        if (result.exitCode != 0) {
            EXPECT_EQ(result.exitCode, 1) << result.err;
            EXPECT_NE(result.err.find("6144"), std::string::npos) << result.err;
            return;
        }
        table = result.out.substr(0, result.out.size() - 1);
    }
    // Reached only when all 46 merges succeeded.
    FAIL() << "46 keys of 127-byte parts fitted the remote";
}

class KvcodesHelp : public KvcodesTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(KvcodesHelp, ExplainsTheCommand) {
    // Each listed subcommand's --help must exit 0 and print its usage line, beginning with usage:
    // kvcodes and the subcommand's name.
    const RunResult result = Run(std::string(GetParam()) + " --help");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.out.find("usage: kvcodes " + std::string(GetParam())), std::string::npos)
        << result.out;
}

INSTANTIATE_TEST_SUITE_P(Commands, KvcodesHelp,
                         ::testing::Values("capture-text", "import", "encode", "learn", "table"));

TEST_F(KvcodesFiles, HelpListsTheCommands) {
    const RunResult result = Run("--help");
    EXPECT_EQ(result.exitCode, 0);
    for (const char* command : {"capture-text", "import", "encode", "learn", "table"}) {
        // The top-level help lists each command indented by two spaces.
        EXPECT_NE(result.out.find(std::string("  ") + command), std::string::npos) << command;
    }
    // A run with no subcommand at all is refused with exit 2.
    EXPECT_EQ(Run("").exitCode, 2);
}

}  // namespace
}  // namespace kv::tools::testing
