/*
 * Tests of the window model: how an image button swaps to its disabled face and restores the saved
 * one, how a press shifts it by its offsets, and what the key layout table holds (41 codes from 00
 * to 28, four of them clickable, display names with their inner spaces). They also check the
 * model's designed starting look, its lookups by name and code, and its change listeners.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "workflow/KeyLayout.h"
#include "workflow/WindowModel.h"

namespace kv::workflow {
namespace {

// Wraps a design-time picture name so expectations compare with what the model holds.
PictureRef Face(const char* name) {
    return PictureRef::Design(name);
}

TEST(ImageButtonFaces, FalseThenTrueGivesBackTheFaceShownBefore) {
    ImageButtonModel button("b", {}, nullptr);
    button.SetPicture(Face("face"));
    button.SetDisabledFace(Face("disabled"));
    // Disabling saves the face on show and shows the disabled face; enabling again gives the saved
    // face back.
    button.SetFaceEnabled(false);
    EXPECT_EQ(button.Picture(), Face("disabled"));
    EXPECT_FALSE(button.FaceEnabled());
    button.SetFaceEnabled(true);
    EXPECT_EQ(button.Picture(), Face("face"));
    EXPECT_TRUE(button.FaceEnabled());
}

TEST(ImageButtonFaces, FalseTwiceThenTrueGivesBackTheDisabledFace) {
    ImageButtonModel button("b", {}, nullptr);
    button.SetPicture(Face("face"));
    button.SetDisabledFace(Face("disabled"));
    button.SetFaceEnabled(false);
    // The second false saves the disabled face then on show, so the final true restores that
    // instead of the original face.
    button.SetFaceEnabled(false);
    button.SetFaceEnabled(true);
    EXPECT_EQ(button.Picture(), Face("disabled"));
}

TEST(ImageButtonFaces, TrueWithNothingSavedEmptiesThePicture) {
    ImageButtonModel button("b", {}, nullptr);
    button.SetPicture(Face("face"));
    // With no earlier false nothing was saved, so enabling leaves an empty picture.
    button.SetFaceEnabled(true);
    EXPECT_TRUE(button.Picture().IsEmpty());
}

TEST(ImageButtonFaces, PressMovesByTheOffsetsAndReleaseMovesBack) {
    ImageButtonModel button("b", {10, 20, 5, 5}, nullptr);
    // With the default offsets of one each, position 10,20 becomes 11,21 while the size stays 5 by
    // 5.
    button.Press();
    EXPECT_EQ(button.GetGeometry(), (Geometry{11, 21, 5, 5}));
    button.Release();
    EXPECT_EQ(button.GetGeometry(), (Geometry{10, 20, 5, 5}));
    // With both offsets zero, a press leaves the geometry where it was.
    button.moveDown = 0;
    button.moveRight = 0;
    button.Press();
    EXPECT_EQ(button.GetGeometry(), (Geometry{10, 20, 5, 5}));
}

TEST(KeyLayoutTable, CodesRunFrom00To28OnceEachAndFourKeysTakeClicks) {
    std::set<std::string> codes;
    std::vector<std::string> enabled;
    // A set both removes duplicates and sorts the codes, so its size and ends give the count and
    // the range.
    for (const KeyDefinition& key : kKeyLayout) {
        codes.emplace(key.code);
        if (key.enabled) {
            enabled.emplace_back(key.code);
        }
    }
    // 41 distinct codes spanning 00 to 28 in hexadecimal means each code in the range appears
    // exactly once.
    EXPECT_EQ(codes.size(), 41u);
    EXPECT_EQ(*codes.begin(), "00");
    EXPECT_EQ(*codes.rbegin(), "28");
    // Enabled codes come out in table order.
    EXPECT_EQ(enabled, (std::vector<std::string>{"00", "02", "04", "07"}));
}

TEST(KeyLayoutTable, KeepsInnerSpacesOfTheDisplayNames) {
    WindowModel model;
    EXPECT_EQ(model.KeyByCode("02")->path, "TV/ AV/TV");
    EXPECT_EQ(model.KeyByCode("04")->path, "TV/ VOL+");
    // One space after the slash for VOL+, two for VOL-.
    EXPECT_EQ(model.KeyByCode("07")->path, "TV/  VOL-");
    EXPECT_EQ(model.KeyByCode("07")->Name(), "IBtn9");
    EXPECT_EQ(model.KeyByCode("27")->path, "IPTV/O");
    EXPECT_EQ(model.KeyByCode("1C")->GetGeometry(), (Geometry{135, 425, 46, 40}));
    // 3F lies outside the layout, so the lookup gives null.
    EXPECT_EQ(model.KeyByCode("3F"), nullptr);
}

TEST(WindowModelControls, StartWithTheDesignedLook) {
    WindowModel model;
    EXPECT_FALSE(model.learningAnimation.Visible());
    EXPECT_FALSE(model.tableLog.Visible());
    // The 46 image buttons are the 41 keys plus five other buttons.
    EXPECT_EQ(model.KeyButtons().size(), 41u);
    EXPECT_EQ(model.ImageButtons().size(), 46u);
    EXPECT_EQ(model.KeyByCode("00")->Picture(), Face("IBtn1"));
    EXPECT_TRUE(model.KeyByCode("00")->Enabled());
    EXPECT_FALSE(model.KeyByCode("01")->Enabled());
    EXPECT_EQ(model.closeButton.hint, "关闭软件");
    EXPECT_EQ(model.learnButton.DisabledFace(), Face("beginstudyibtn.stop"));
    EXPECT_EQ(model.Find("lab_usbstate"), &model.linkStateLabel);
    // Lookup by control name and lookup by key code reach the same button.
    EXPECT_EQ(model.FindButton("IBtn44"), model.KeyByCode("1C"));
}

TEST(WindowModelControls, ListenersHearEveryChangeUntilRemoved) {
    WindowModel model;
    std::vector<std::string> heard;
    const auto id = model.AddListener([&heard](const Control& control, ControlChange change) {
        // Each change is recorded as the control's name and the change kind as a number.
        heard.push_back(control.Name() + ":" + std::to_string(static_cast<int>(change)));
    });
    model.statusLine.SetText("x");
    model.KeyByCode("04")->SetFaceEnabled(false);
    model.RemoveListener(id);
    model.learnedKeysPanel.Hide();
    // Hiding the panel after the listener is removed is not heard: only the text change (3) and
    // the face change (2) arrive.
    EXPECT_EQ(heard, (std::vector<std::string>{"runstate_lab:3", "IBtn5:2"}));
}

}  // namespace
}  // namespace kv::workflow
