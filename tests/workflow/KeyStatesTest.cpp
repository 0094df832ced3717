/*
 * Checks the helpers that read and edit key-state lists, whose entries are a two-digit hex key
 * code, a bar and a state digit. In these tests, state 1 shows the preset picture and state 2
 * shows the learned one with the face disabled. State 3 marks a learned entry not yet written,
 * which CommitLearnedStates turns into 2.
 */
#include <gtest/gtest.h>

#include "workflow/KeyStates.h"

namespace kv::workflow {
namespace {

PictureRef Learned(int i) {
    return PictureRef::FromSet(PictureSet::Learned, i);
}
PictureRef Preset(int i) {
    return PictureRef::FromSet(PictureSet::Preset, i);
}

// Entries are applied in list order, so the state 2 entry that follows the state 1 entry decides
// key 04's look.
TEST(ShowKeyStates, LaterEntryOfTheSameKeyWins) {
    WindowModel model;
    ShowKeyStates(model, {"04|1", "04|2"});
    EXPECT_EQ(model.KeyByCode("04")->Picture(), Learned(4));
    EXPECT_FALSE(model.KeyByCode("04")->FaceEnabled());
    // The face the learned picture replaced was the preset picture.
    EXPECT_EQ(model.KeyByCode("04")->SavedFace(), Preset(4));
}

TEST(ShowKeyStates, DisabledKeysShowTheirStateToo) {
    WindowModel model;
    ShowKeyStates(model, {"0A|2", "1C|1"});
    // Pictures are indexed by the code's hex value, so 0A gives 10 and 1C gives 28.
    EXPECT_EQ(model.KeyByCode("0A")->Picture(), Learned(10));
    EXPECT_EQ(model.KeyByCode("1C")->Picture(), Preset(28));
}

TEST(ShowKeyStates, UnknownCodesLowerCaseAndOddStatesChangeNothing) {
    WindowModel model;
    // Code 3F matches no key and lower-case 0a is not matched here. State 7 is no state the code
    // acts on, and "0" and "" have no bar, so every key keeps its design picture and enabled face.
    ShowKeyStates(model, {"3F|2", "0a|2", "00|7", "0", ""});
    for (const ImageButtonModel* key : model.KeyButtons()) {
        EXPECT_EQ(key->Picture(), PictureRef::Design(key->Name())) << key->Name();
        EXPECT_TRUE(key->FaceEnabled());
    }
}

TEST(KeyStateQueries, HasLearnedKeyLooksForStateTwoOrThree) {
    EXPECT_FALSE(HasLearnedKey({}));
    EXPECT_FALSE(HasLearnedKey({"00|1", "02|1"}));
    EXPECT_TRUE(HasLearnedKey({"00|1", "02|3"}));
    EXPECT_TRUE(HasLearnedKey({"07|2"}));
}

TEST(KeyStateQueries, FindKeyStateSkipsUnwrittenEntries) {
    // A state 3 entry is skipped, so the later 04|2 is found; with no written entry for the code
    // the result is empty.
    EXPECT_EQ(FindKeyState({"04|3", "04|2"}, "04"), "04|2");
    EXPECT_EQ(FindKeyState({"04|3"}, "04"), "");
    EXPECT_EQ(FindKeyState({"02|1"}, "04"), "");
}

struct MarkCase {
    KeyStateList before;
    std::string code;
    KeyStateList after;
};

class MarkKeyLearnedTest : public testing::TestWithParam<MarkCase> {};

TEST_P(MarkKeyLearnedTest, KeepsCodeOrder) {
    KeyStateList states = GetParam().before;
    MarkKeyLearned(states, GetParam().code);
    EXPECT_EQ(states, GetParam().after);
}

// The cases add to an empty list, replace an entry in place, insert between 00 and 07, append
// after the last code, and replace a lower-case entry with the upper-case code.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkKeyLearnedTest,
    testing::Values(MarkCase{{}, "04", {"04|3"}},
                    MarkCase{{"00|1", "04|2", "07|1"}, "04", {"00|1", "04|3", "07|1"}},
                    MarkCase{{"00|1", "07|1"}, "04", {"00|1", "04|3", "07|1"}},
                    MarkCase{{"00|1", "02|2"}, "07", {"00|1", "02|2", "07|3"}},
                    // Lower-case codes from the table compare by value.
                    MarkCase{{"0a|1", "0B|1"}, "0A", {"0A|3", "0B|1"}}));

TEST(KeyStateEdits, RemoveKeyStateDeletesOnlyTheFirstEntry) {
    KeyStateList states{"02|2", "04|1", "04|2"};
    RemoveKeyState(states, "04");
    EXPECT_EQ(states, (KeyStateList{"02|2", "04|2"}));
    RemoveKeyState(states, "07");
    EXPECT_EQ(states.size(), 2u);
}

TEST(KeyStateEdits, CommitTurnsThreesIntoTwos) {
    KeyStateList states{"00|3", "02|1", "04|3", "07|2"};
    CommitLearnedStates(states);
    EXPECT_EQ(states, (KeyStateList{"00|2", "02|1", "04|2", "07|2"}));
}

TEST(HexReading, AcceptsEitherCaseAndRefusesAnythingElse) {
    EXPECT_EQ(ReadHex("1c"), 28);
    EXPECT_EQ(ReadHex("1C"), 28);
    EXPECT_EQ(ReadHex(""), std::nullopt);
    EXPECT_EQ(ReadHex("0G"), std::nullopt);
    EXPECT_EQ(ReadHex(" 1"), std::nullopt);
    // PictureIndex takes hex values up to 7F, which is 127, and refuses 80, which is 128.
    EXPECT_EQ(PictureIndex("7F"), 127);
    EXPECT_EQ(PictureIndex("80"), std::nullopt);
}

}  // namespace
}  // namespace kv::workflow
