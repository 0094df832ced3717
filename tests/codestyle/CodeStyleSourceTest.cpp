#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "codestyle/CodeStyleSource.h"
#include "codestyle/TimingValue.h"
#include "tests/support/CaseName.h"
#include "tests/support/ExampleStyles.h"

namespace kv::codestyle {
namespace {

// A complete NEC-like style; the refusal cases below each break one field of it.
std::string NecSource(
    const std::string& symbols = "[ [560, -560], [560, -1690] ]",
    const std::string& layouts =
        "[ [9000, -4500, {\"group\": 8}, {\"group\": 8}, 560], "
        "[9000, -2250, 560] ]",
    const std::string& sequence = "[ {\"layout\": 0}, {\"layout\": 1, \"period\": 108} ]",
    const std::string& extra = "\"repeat\": 1") {
    // The extra text is spliced after the sequence and before the closing braces, so its keys sit
    // inside the style object itself.
    return R"({"styles": [{"name": "NEC", "note": "test",
        "carrier": {"frequency": 38000, "divisor": 3, "byteA": 1},
        "symbols": )" +
           symbols + R"(, "layouts": )" + layouts + R"(, "sequence": )" + sequence + ", " + extra +
           "}]}";
}

TEST(CodeStyleSource, CompilesAStyleIntoTheRecordFields) {
    const CodeStyleSource source = CompileCodeStyleSource(NecSource());
    // ASSERT stops the test here, because with an error the entries cannot be indexed.
    ASSERT_EQ(source.error, "");
    ASSERT_EQ(source.entries.size(), 1u);
    const CodeStyleNode& style = source.entries[0].style;
    EXPECT_EQ(style.name, "NEC");
    EXPECT_EQ(source.entries[0].note, "test");
    EXPECT_EQ(style.noCarrier, 0);
    EXPECT_EQ(style.carrierFrequency, 38000);
    EXPECT_EQ(style.carrierDivisor, 3);
    EXPECT_EQ(style.carrierByteA, 1);
    EXPECT_EQ(style.symbolCount, 2);
    EXPECT_EQ(style.symbolShapes[1].count, 2);
    // Durations are stored times 100: 560 becomes 56000, and the negative -1690 becomes the space
    // 169000.
    EXPECT_EQ(style.symbolShapes[1].values[0], MarkValue(56000));
    EXPECT_EQ(style.symbolShapes[1].values[1], SpaceValue(169000));
    EXPECT_EQ(style.layoutCount, 2);
    // Layout 0 holds five values: leader mark, leader space, two groups, and the stop mark.
    EXPECT_EQ(style.layouts[0].count, 5);
    // A group of 8 with no fixed value compiles to SymbolGroupValue(8, 0).
    EXPECT_EQ(style.layouts[0].values[2], SymbolGroupValue(8, 0));
    EXPECT_EQ(style.sequenceLength, 2);
    // The first element gives no time, so it is stored as a gap element of layout 0 with time 0.
    EXPECT_EQ(style.sequence[0], ElementValue(TimingKind::kGapElement, 0, 0));
    // The period is scaled by 100 like the durations: 108 becomes 10800.
    EXPECT_EQ(style.sequence[1], ElementValue(TimingKind::kPeriodElement, 1, 10800));
    EXPECT_EQ(style.repeatCount, 1);
    EXPECT_EQ(style.tailCount, 0);
}

TEST(CodeStyleSource, KeepsFractionsOfMicrosecondsAndGapsAndFieldSlots) {
    const CodeStyleSource source = CompileCodeStyleSource(NecSource(
        "[ [166.67, -277.5], [166.67, -444.44] ]",
        "[ [417, -278, {\"define\": {\"table\": 2, \"slot\": 1, \"width\": 4}}, "
        "{\"reference\": {\"table\": 2, \"slot\": 1}}, {\"group\": {\"count\": 2, \"fixed\": "
        "\"13\"}}, 167] ]",
        "[ {\"layout\": 0}, {\"layout\": 0, \"gap\": 20.5, \"unitFree\": true} ]",
        "\"repeat\": 0"));
    ASSERT_EQ(source.error, "");
    const CodeStyleNode& style = source.entries[0].style;
    // Hundredths survive: 166.67 becomes 16667 and 277.5 becomes 27750.
    EXPECT_EQ(style.symbolShapes[0].values[0], MarkValue(16667));
    EXPECT_EQ(style.symbolShapes[0].values[1], SpaceValue(27750));
    // A definition in table 2 becomes kSecondTableDefinition, with its slot and width.
    EXPECT_EQ(style.layouts[0].values[2], FieldValue(TimingKind::kSecondTableDefinition, 1, 4));
    // A reference names its slot in both nibbles, so the pattern and the record writer, which
    // read different nibbles, take the same width.
    EXPECT_EQ(style.layouts[0].values[3], FieldValue(TimingKind::kSecondTableReference, 1, 1));
    // The fixed value is read from the string "13" as hexadecimal, giving 0x13.
    EXPECT_EQ(style.layouts[0].values[4], SymbolGroupValue(2, 0x13));
    // unitFree selects kGapElementOutsideUnit, and the gap of 20.5 is stored as 2050.
    EXPECT_EQ(style.sequence[1], ElementValue(TimingKind::kGapElementOutsideUnit, 0, 2050));
}

TEST(CodeStyleSource, ACarrierOfNullSendsWithoutCarrier) {
    std::string text = NecSource();
    // The carrier object is replaced by its exact text, so the JSON stays well formed with a null
    // carrier.
    text.replace(text.find("{\"frequency\""),
                 std::string("{\"frequency\": 38000, \"divisor\": 3, \"byteA\": 1}").size(),
                 "null");
    const CodeStyleSource source = CompileCodeStyleSource(text);
    ASSERT_EQ(source.error, "");
    EXPECT_NE(source.entries[0].style.noCarrier, 0);
}

// Each case breaks one field of an otherwise valid source.
struct Refusal {
    // what is turned into the test case name.
    const char* what;
    // source is the whole JSON text handed to the compiler.
    std::string source;
    const char* expected;  // part of the message: the style and the field at fault
};

class CodeStyleSourceRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(CodeStyleSourceRefusal, NamesTheStyleAndTheField) {
    const CodeStyleSource source = CompileCodeStyleSource(GetParam().source);
    // A refusal must drop every style, not keep the ones before the fault.
    EXPECT_TRUE(source.entries.empty());
    EXPECT_NE(source.error.find(GetParam().expected), std::string::npos) << source.error;
}

// These are two 8-symbol groups, shared by the cases that use a single data layout.
const std::string kGroups = "{\"group\": 8}, {\"group\": 8}";

INSTANTIATE_TEST_SUITE_P(
    Limits, CodeStyleSourceRefusal,
    testing::Values(
        Refusal{"json", "{\"styles\": [", "not valid JSON"},
        Refusal{"no list", "{\"style\": []}", "\"styles\" list"},
        Refusal{"seven durations", NecSource("[ [1, 2, 3, 4, 5, 6, 7], [1, 2, 3, 4, 5, 6, 7] ]"),
                "style 0 \"NEC\": symbols[0]: a list of 1 to 6"},
        Refusal{"one symbol", NecSource("[ [560, -560] ]"), "style 0 \"NEC\": symbols: 2 to 4"},
        Refusal{"unequal symbols", NecSource("[ [560, -560], [560, -1690, 560] ]"),
                "symbols[1]: every symbol needs as many durations"},
        Refusal{"token too long", NecSource("[ [560, -560], [560, -70000] ]"),
                "symbols[1][1]: a duration of 1 to 65535"},
        Refusal{"zero duration", NecSource("[ [560, 0], [560, -1690] ]"), "symbols[0][1]"},
        Refusal{"group of nine",
                NecSource("[ [560, -560], [560, -1690] ]", "[ [9000, {\"group\": 9}] ]",
                          "[ {\"layout\": 0}, {\"layout\": 0, \"gap\": 40} ]"),
                "layouts[0][1].group: a whole number from 1 to 8"},
        Refusal{"four-level group of five",
                NecSource("[ [500, -500], [500, -1000], [500, -1500], [500, -2000] ]",
                          "[ [9000, {\"group\": 5}] ]",
                          "[ {\"layout\": 0}, {\"layout\": 0, \"gap\": 40} ]"),
                "layouts[0][1]: a group packs at most"},
        Refusal{"missing layout",
                NecSource("[ [560, -560], [560, -1690] ]", "[ [9000, " + kGroups + "] ]"),
                "sequence[1].layout: no such layout"},
        Refusal{"first layout",
                NecSource("[ [560, -560], [560, -1690] ]", "[ [9000, " + kGroups + "], [9000] ]",
                          "[ {\"layout\": 1}, {\"layout\": 0, \"gap\": 40} ]"),
                "sequence[0].layout: the signal starts with layout 0"},
        Refusal{"single element",
                NecSource("[ [560, -560], [560, -1690] ]", "[ [9000, " + kGroups + "] ]",
                          "[ {\"layout\": 0} ]", "\"repeat\": 0"),
                "sequence: at least two elements"},
        Refusal{"untimed element",
                NecSource("[ [560, -560], [560, -1690] ]", "[ [9000, " + kGroups + "] ]",
                          "[ {\"layout\": 0}, {\"layout\": 0} ]"),
                "sequence[1]: \"gap\" or \"period\""},
        Refusal{"repeat all",
                NecSource("[ [560, -560], [560, -1690] ]", "[ [9000, " + kGroups + "] ]",
                          "[ {\"layout\": 0}, {\"layout\": 0, \"gap\": 40} ]", "\"repeat\": 2"),
                "repeat: must be below the sequence length"},
        Refusal{
            "unknown key",
            NecSource("[ [560, -560], [560, -1690] ]",
                      "[ [9000, -4500, {\"group\": 8}, {\"group\": 8}, 560], [9000, -2250, 560] ]",
                      "[ {\"layout\": 0}, {\"layout\": 1, \"period\": 108} ]",
                      "\"repeat\": 1, \"colour\": 3"),
            "style 0 \"NEC\": style: unknown key \"colour\""},
        Refusal{"reference first",
                NecSource("[ [560, -560], [560, -1690] ]",
                          "[ [9000, {\"reference\": {\"table\": 1, \"slot\": 2}}] ]",
                          "[ {\"layout\": 0}, {\"layout\": 0, \"gap\": 40} ]"),
                "layouts[0][1].reference.slot: refers to a slot that no earlier field"},
        // With 20 µs durations the common step is at most 20 µs, and 3 ms is more steps than one
        // duration byte holds.
        Refusal{"too many steps", NecSource("[ [20, -20], [20, -3000] ]"),
                "symbols[1][1]: 3000 µs is"},
        Refusal{"carrier byte",
                [] {
                    std::string text = NecSource();
                    // The length 10 is exactly that of "byteA": 1, so only the value is replaced.
                    text.replace(text.find("\"byteA\": 1"), 10, "\"byteA\": 40");
                    return text;
                }(),
                "carrier.byteA: byteA × 7 + divisor"}),
    [](const testing::TestParamInfo<Refusal>& param) {
        // AsTestName turns the description into a valid test name.
        return kv::test::AsTestName(param.param.what);
    });

TEST(CodeStyleSource, RefusesTwoStylesOfOneName) {
    std::string one = NecSource();
    // This takes the styles array from its first '[' to its last ']', brackets included.
    const std::string style = one.substr(one.find('['), one.rfind(']') - one.find('[') + 1);
    // Stripping the brackets leaves the style object, which is then placed twice in one list.
    const std::string two = "{\"styles\": [" + style.substr(1, style.size() - 2) + ", " +
                            style.substr(1, style.size() - 2) + "]}";
    const CodeStyleSource source = CompileCodeStyleSource(two);
    // The second copy is the one refused, so the message names style 1.
    EXPECT_NE(source.error.find("style 1 \"NEC\": name: another style"), std::string::npos)
        << source.error;
}

TEST(CodeStyleSource, TheShippedLibraryCompiles) {
    // KV_SOURCE_DIR comes from the build, so the test reads the source tree's style library.
    std::ifstream file(std::string(KV_SOURCE_DIR) + "/styles/QD01.json");
    ASSERT_TRUE(file);
    std::stringstream text;
    text << file.rdbuf();
    const CodeStyleSource source = CompileCodeStyleSource(text.str());
    EXPECT_EQ(source.error, "");
    // Besides compiling cleanly, the library must hold at least 20 styles, each with a note.
    EXPECT_GE(source.entries.size(), 20u);
    for (const auto& entry : source.entries) {
        EXPECT_FALSE(entry.note.empty()) << entry.style.name << " says nothing of its origin";
    }
}

// Styles of a damaged library file reach the check with counts the compiler would have refused;
// the check names the field instead of walking past the layouts.
struct DamagedStructureCase {
    // name becomes the test case name.
    const char* name;
    // damage edits a valid style in place.
    void (*damage)(CodeStyleNode&);
    // reason is the exact message the check must return.
    const char* reason;
};

class StyleEncodableDamaged : public ::testing::TestWithParam<DamagedStructureCase> {};

TEST_P(StyleEncodableDamaged, NamesTheField) {
    // Each case starts from a style that passes the check, so the message is due to the damage
    // alone.
    CodeStyleNode style = testsupport::NecLikeStyle();
    GetParam().damage(style);
    // This compares the whole message, not a part of it.
    EXPECT_EQ(CheckStyleEncodable(style), GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StyleEncodableDamaged,
    ::testing::Values(DamagedStructureCase{"TailWithoutLayouts",
                                           [](CodeStyleNode& style) {
                                               // With no layouts, even sequence[0] names a missing
                                               // layout, and the expected message names it rather
                                               // than the tail.
                                               style.layoutCount = 0;
                                               style.tailCount = 1;
                                               style.tail[0] =
                                                   ElementValue(TimingKind::kGapElement, 0, 4000);
                                           },
                                           "sequence[0].layout: no such layout"},
                      DamagedStructureCase{"SequenceNamesLayout7",
                                           [](CodeStyleNode& style) {
                                               // Layout 7 is beyond the style's layouts, so the
                                               // check must name the element before any lookup.
                                               style.sequence[1] =
                                                   ElementValue(TimingKind::kGapElement, 7, 4000);
                                           },
                                           "sequence[1].layout: no such layout"},
                      DamagedStructureCase{"TailNamesLayout5",
                                           [](CodeStyleNode& style) {
                                               // The tail is checked too: its element 0 names
                                               // layout 5, which the style lacks.
                                               style.tailCount = 1;
                                               style.tail[0] =
                                                   ElementValue(TimingKind::kGapElement, 5, 4000);
                                           },
                                           "tail[0].layout: no such layout"},
                      DamagedStructureCase{"LayoutCountCutToOne",
                                           [](CodeStyleNode& style) { style.layoutCount = 1; },
                                           "sequence[1].layout: no such layout"}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace
}  // namespace kv::codestyle
