/*
 * Tests how ImageButton reacts to the mouse and to its model. A press shifts the button by the
 * model's moveRight and moveDown and hands the model's path to the shell callback, a release
 * shifts it back, and clicked fires while it is still shifted. The fixture builds the button
 * lazily through Button(), so a test can set offsets, enabled state or path on the model before
 * the widget exists. ColourPictures paints the normal face red and the disabled face blue, so one
 * grabbed pixel tells which face is drawn.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "app/ImageButton.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/CaseName.h"

namespace kv::app::testing {
namespace {

using workflow::Geometry;
using workflow::PictureRef;

class ImageButtonTest : public ::testing::Test {
  protected:
    // The model starts at left 40 and top 30; tests compare the geometry with this value after a
    // release to show that the shift was undone.
    ImageButtonTest() : model_("IBtnX", Geometry{40, 30, 60, 25}, nullptr) {
        parent_.resize(300, 200);
        pictures_.Set(PictureRef::Named("face"), Qt::red);
        pictures_.Set(PictureRef::Named("disabled"), Qt::blue);
        model_.SetPicture(PictureRef::Named("face"));
        model_.SetDisabledFace(PictureRef::Named("disabled"));
    }

    ImageButton& Button() {
        // Built only on first use, so fields set on model_ before this call are seen at
        // construction.
        if (!button_) {
            button_ = std::make_unique<ImageButton>(
                model_, pictures_, [this](const QString& path) { shellCalls_.append(path); },
                &parent_);
            // Where the button stands when its click arrives: pressed, or back in place.
            QObject::connect(button_.get(), &ImageButton::clicked,
                             [this] { positionsAtClick_.append(button_->pos()); });
        }
        return *button_;
    }
    // Pixel (5, 5) lies in the face, away from the top right corner where the not-in-remote dot is
    // drawn.
    QColor ShownColour() { return Button().grab().toImage().pixelColor(5, 5); }

    QWidget parent_;
    ColourPictures pictures_;
    workflow::ImageButtonModel model_;
    QStringList shellCalls_;
    QList<QPoint> positionsAtClick_;
    std::unique_ptr<ImageButton> button_;
};

struct Offsets {
    std::uint8_t down;
    std::uint8_t right;
};

class ImageButtonPressTest : public ImageButtonTest,
                             public ::testing::WithParamInterface<Offsets> {};

// The {0, 0} case checks that a press with no offsets leaves the button in place.
TEST_P(ImageButtonPressTest, PressMovesByTheOffsetsAndReleaseMovesBack) {
    model_.moveDown = GetParam().down;
    model_.moveRight = GetParam().right;
    ImageButton& button = Button();
    const QPoint start = button.pos();

    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(button.pos(), start + QPoint(GetParam().right, GetParam().down));
    // The model's geometry moves with the widget while it is pressed, not only the drawn position.
    EXPECT_EQ(model_.GetGeometry().left, 40 + GetParam().right);
    EXPECT_EQ(model_.GetGeometry().top, 30 + GetParam().down);

    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(button.pos(), start);
    EXPECT_EQ(model_.GetGeometry(), (Geometry{40, 30, 60, 25}));
}

// No name generator is given, so the cases are named by index.
INSTANTIATE_TEST_SUITE_P(Offsets, ImageButtonPressTest,
                         ::testing::Values(Offsets{1, 1}, Offsets{0, 0}, Offsets{3, 2}));

// A learned key the remote does not hold yet: a dot in its top right corner over the face, and
// its hint as the tooltip; the face elsewhere unchanged.
struct NotInRemoteLook {
    const char* name;
    bool notInRemote;
    QColor corner;
};

class ImageButtonMarkTest : public ImageButtonTest,
                            public ::testing::WithParamInterface<NotInRemoteLook> {};

TEST_P(ImageButtonMarkTest, CornerDotOnlyWhileNotInRemote) {
    // The hint is set before the button is built, while the flag is set after, so it is Sync that
    // must bring in the dot.
    model_.hint = GetParam().notInRemote ? "已学习，尚未写入遥控器" : "";
    ImageButton& button = Button();
    model_.SetNotInRemote(GetParam().notInRemote);
    button.Sync();
    const QImage shown = button.grab().toImage();
    // (53, 6) is in the top right corner and (30, 12) is in the face away from it; without the
    // mark, the corner shows the red face.
    EXPECT_EQ(shown.pixelColor(53, 6), GetParam().corner);
    EXPECT_EQ(shown.pixelColor(30, 12), QColor(Qt::red));
    // The tooltip is the model's hint, which is empty in the Written case.
    EXPECT_EQ(button.toolTip().toStdString(), model_.hint);
}

INSTANTIATE_TEST_SUITE_P(Looks, ImageButtonMarkTest,
                         ::testing::Values(NotInRemoteLook{"Written", false, QColor(Qt::red)},
                                           NotInRemoteLook{"NotInRemote", true,
                                                           QColor(255, 170, 0)}),
                         test::CaseName());

TEST_F(ImageButtonTest, ClickArrivesWhileTheButtonIsStillMoved) {
    ImageButton& button = Button();
    const QPoint start = button.pos();

    // mouseClick presses and releases in one step; the expected shift of (1, 1) is what the
    // fixture's model gives by default.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(10, 10));

    ASSERT_EQ(positionsAtClick_.size(), 1);
    EXPECT_EQ(positionsAtClick_.front(), start + QPoint(1, 1));
    EXPECT_EQ(button.pos(), start);
}

TEST_F(ImageButtonTest, ReleaseAwayFromTheButtonOrWithAnotherButtonGivesNoClick) {
    ImageButton& button = Button();
    QSignalSpy clicks(&button, &ImageButton::clicked);
    const QPoint start = button.pos();

    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(10, 10));
    // (150, 150) is outside the button, so this release gives no click, and the right-button click
    // after it gives none either.
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(150, 150));
    QTest::mouseClick(&button, Qt::RightButton, {}, QPoint(10, 10));

    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(button.pos(), start);
}

// Every press moves the button and every release moves it back, so a second
// mouse button held meanwhile neither loses the left button's click nor
// leaves the button shifted.
TEST_F(ImageButtonTest, EachPressMovesAndEachReleaseMovesBack) {
    model_.path = "TV/POWER";
    ImageButton& button = Button();
    const QPoint start = button.pos();

    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mousePress(&button, Qt::RightButton, {}, QPoint(10, 10));
    // Each press adds the offsets, so two held buttons give (2, 2), and releasing the left one
    // takes off one shift.
    EXPECT_EQ(button.pos(), start + QPoint(2, 2));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(button.pos(), start + QPoint(1, 1));
    QTest::mouseRelease(&button, Qt::RightButton, {}, QPoint(10, 10));

    // The single click comes from the left release while the right button still holds the shift;
    // the shell received the path on each press, the right one included.
    EXPECT_EQ(positionsAtClick_, QList<QPoint>{start + QPoint(2, 2)});
    EXPECT_EQ(button.pos(), start);
    EXPECT_EQ(model_.GetGeometry(), (Geometry{40, 30, 60, 25}));
    EXPECT_EQ(shellCalls_, (QStringList{"TV/POWER", "TV/POWER"}));
}

// A button hidden or disabled while held never gets its release: it goes
// back to its place at once, and gives no click.
TEST_F(ImageButtonTest, HiddenOrDisabledWhileHeldItMovesBack) {
    ImageButton& button = Button();
    // The parent is shown so that hiding it later actually reaches the button.
    parent_.show();
    QSignalSpy clicks(&button, &ImageButton::clicked);
    const QPoint start = button.pos();

    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(10, 10));
    model_.SetEnabled(false);
    button.Sync();
    EXPECT_EQ(button.pos(), start);
    model_.SetEnabled(true);
    // Re-enabling and then releasing must not undo the shift a second time, so the button stays at
    // start.
    button.Sync();
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(button.pos(), start);

    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(10, 10));
    // Hiding the parent while the button is held moves it back; the later release then neither
    // moves it nor clicks.
    parent_.hide();
    EXPECT_EQ(button.pos(), start);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(10, 10));

    EXPECT_EQ(button.pos(), start);
    EXPECT_EQ(model_.GetGeometry(), (Geometry{40, 30, 60, 25}));
    EXPECT_EQ(clicks.count(), 0);
}

TEST_F(ImageButtonTest, ADisabledButtonIgnoresTheMouse) {
    // Disabled before the button is built, so it starts out disabled.
    model_.SetEnabled(false);
    ImageButton& button = Button();
    QSignalSpy clicks(&button, &ImageButton::clicked);
    const QPoint start = button.pos();

    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(button.pos(), start);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(10, 10));

    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(button.pos(), start);
    EXPECT_TRUE(shellCalls_.isEmpty());
}

TEST_F(ImageButtonTest, FaceEnabledSwapsTheFaceThatIsDrawn) {
    EXPECT_EQ(ShownColour(), QColor(Qt::red));
    // No Sync is called: a fresh grab shows the swapped face right after SetFaceEnabled.
    model_.SetFaceEnabled(false);
    EXPECT_EQ(ShownColour(), QColor(Qt::blue));
    model_.SetFaceEnabled(true);
    EXPECT_EQ(ShownColour(), QColor(Qt::red));
    // False twice keeps the disabled face aside, so true gives it back.
    model_.SetFaceEnabled(false);
    model_.SetFaceEnabled(false);
    model_.SetFaceEnabled(true);
    EXPECT_EQ(ShownColour(), QColor(Qt::blue));
}

// What a press hands to the desktop, and whether the current folder follows.
struct ShellCase {
    const char* name;
    const char* path;  // "{dir}" stands for a scratch folder
    bool opened;
    bool folderChanges;
};

class ImageButtonShellTest : public ImageButtonTest,
                             public ::testing::WithParamInterface<ShellCase> {
  protected:
    // The current folder is saved and restored around each case, because a program path changes it
    // and later tests would otherwise start elsewhere.
    void SetUp() override { before_ = QDir::currentPath(); }
    void TearDown() override { QDir::setCurrent(before_); }
    QString before_;
};

TEST_P(ImageButtonShellTest, PressHandsThePathToTheShell) {
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    // Canonical, so that symbolic links in the temporary path do not make the comparison with
    // QDir::currentPath differ.
    const QString dir = QDir(scratch.path()).canonicalPath();
    const QString path = QString::fromUtf8(GetParam().path).replace("{dir}", dir);
    model_.path = path.toStdString();

    // The shell call and the folder change both happen on the press, before any release.
    QTest::mousePress(&Button(), Qt::LeftButton, {}, QPoint(10, 10));

    EXPECT_EQ(shellCalls_, GetParam().opened ? QStringList{path} : QStringList{});
    EXPECT_EQ(QDir::currentPath(), GetParam().folderChanges ? dir : before_);
    // Released so that the button is not left shifted when the case ends.
    QTest::mouseRelease(&Button(), Qt::LeftButton, {}, QPoint(10, 10));
}

// Only a lower-case .exe file name moves the current folder to that file's folder. Upper-case
// .EXE, a document, a dot in a folder name and a plain key name are handed over without changing
// it, and an empty path is not handed over at all.
INSTANTIATE_TEST_SUITE_P(
    Paths, ImageButtonShellTest,
    ::testing::Values(ShellCase{"Empty", "", false, false},
                      ShellCase{"KeyName", "TV/POWER", true, false},
                      ShellCase{"ProgramLowerCase", "{dir}/setup.exe", true, true},
                      ShellCase{"ProgramUpperCase", "{dir}/setup.EXE", true, false},
                      ShellCase{"Document", "{dir}/notes.txt", true, false},
                      ShellCase{"DotInFolderOnly", "{dir}/a.exe/readme", true, false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace kv::app::testing
