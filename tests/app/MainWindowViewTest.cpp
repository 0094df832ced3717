/*
 * Checks the main window and the splash against their design: size, frame, title and colour, where
 * each window control and each remote key sits, and how keys and command buttons react to clicks,
 * mouse moves and the help button. Most tests go through the WindowUnderTest fixture, which
 * records dialogs, shell calls and browser calls in place of real windows and processes. Tests
 * that depend on the started look call Start() first, while geometry and tooltip tests read the
 * window unstarted. Parameterized suites turn the two placement tables into one test per control,
 * each named after the control.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <functional>

#include "app/MainWindowView.h"
#include "app/PictureBox.h"
#include "app/SplashWindow.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/CaseName.h"

namespace kv::app::testing {
namespace {

using workflow::testing::Prompt;

// Where each control sits, as the window's design gives it: the window's own
// controls relative to the window, the keys relative to the remote picture.
struct Placement {
    // Object name by which ControlWidget finds the control; the instantiation below also uses it
    // as the test's name, so names must be unique and valid test identifiers.
    const char* name;
    // left, top, width and height together form the exact QRect that geometry() must return, in
    // the parent's coordinates.
    int left;
    int top;
    int width;
    int height;
};

// Seventeen controls, each checked to be a direct child of the view; Image4, Image5, Image7 and
// Image8 cover nearly the same area, so only the name tells them apart.
constexpr Placement kWindowControls[] = {
    {"Image1", 0, 0, 1028, 737},        {"ykqbox", 146, 0, 197, 731},
    {"Imagehint", 472, 275, 413, 86},   {"runstate_lab", 467, 375, 422, 22},
    {"Image4", 472, 411, 410, 168},     {"Image5", 472, 410, 412, 169},
    {"Image7", 473, 410, 412, 167},     {"Image8", 473, 409, 411, 171},
    {"lab_ykqtype", 611, 118, 225, 15}, {"lab_softver", 611, 152, 225, 17},
    {"lab_gjbb", 611, 188, 221, 17},    {"lab_usbstate", 610, 226, 228, 15},
    {"IBtn79", 969, 5, 50, 43},         {"updateibtn", 969, 49, 50, 44},
    {"helpibtn", 969, 90, 52, 43},      {"beginstudyibtn", 486, 636, 137, 37},
    {"delstudykey", 737, 640, 137, 37},
};

// Like Placement, but code and path are compared with the button's model, enabled with
// isEnabled(), and the rectangle is relative to ykqbox rather than the window.
struct KeyPlacement {
    const char* name;
    const char* code;
    // Compared byte for byte, spaces included, because the click test expects exactly this text to
    // reach the shell on a press.
    const char* path;
    bool enabled;
    int left;
    int top;
    int width;
    int height;
};

// Forty-one keys with codes 00 to 28 in hex, in code order; the button names do not follow that
// order (IBtn9 carries 07, IBtn8 carries 09), so every lookup goes by name. Only IBtn1, IBtn3,
// IBtn5 and IBtn9 are enabled.
constexpr KeyPlacement kKeys[] = {
    {"IBtn1", "00", "TV/POWER", true, 21, 32, 44, 41},
    {"IBtn2", "01", "TV/SETUP", false, 62, 38, 32, 26},
    {"IBtn3", "02", "TV/ AV/TV", true, 97, 35, 41, 28},
    {"IBtn4", "03", "IPTV/MUTE", false, 144, 32, 41, 41},
    {"IBtn5", "04", "TV/ VOL+", true, 19, 82, 46, 38},
    {"IBtn6", "05", "IPTV/TRACK", false, 76, 81, 52, 38},
    {"IBtn7", "06", "IPTV/HELP", false, 131, 82, 49, 39},
    {"IBtn9", "07", "TV/  VOL-", true, 19, 126, 54, 35},
    {"IBtn10", "08", "IPTV/SUBTITLE", false, 77, 127, 52, 35},
    {"IBtn8", "09", "IPTV/清除", false, 135, 127, 48, 39},
    {"IBtn13", "0A", "TV/1", false, 19, 178, 38, 31},
    {"IBtn14", "0B", "TV/2", false, 66, 177, 35, 26},
    {"IBtn11", "0C", "TV/F3", false, 106, 177, 37, 27},
    {"IBtn12", "0D", "TV/F4", false, 145, 176, 40, 25},
    {"IBtn17", "0E", "IPTV/HVO", false, 11, 213, 54, 36},
    {"IBtn18", "0F", "IPTV/UP", false, 72, 229, 65, 36},
    {"IBtn19", "10", "IPTV/TV", false, 136, 212, 49, 37},
    {"IBtn25", "11", "IPTV/LEFT", false, 41, 255, 34, 79},
    {"IBtn22", "12", "TV/9", false, 72, 264, 65, 57},
    {"IBtn20", "13", "IPTV/RIGHT", false, 136, 254, 28, 72},
    {"IBtn29", "14", "IPTV/MENU", false, 16, 333, 52, 40},
    {"IBtn33", "15", "IPTV/DOWN", false, 69, 322, 76, 31},
    {"IBtn32", "16", "IPTV/BACK", false, 132, 333, 50, 39},
    {"IBtn48", "17", "IPTV/VOL+", false, 11, 394, 54, 39},
    {"IBtn41", "18", "IPTV/PAGE UP", false, 68, 385, 67, 34},
    {"IBtn40", "19", "IPTV/CHANNEL+", false, 135, 388, 52, 37},
    {"IBtn63", "1A", "IPTV/VOL-", false, 11, 433, 54, 48},
    {"IBtn52", "1B", "IPTV/PAGEDOWN", false, 69, 424, 61, 43},
    {"IBtn44", "1C", "IPTV/CHANNEL-", false, 135, 425, 46, 40},
    {"IBtn50", "1D", "IPTV/1", false, 11, 481, 52, 36},
    {"IBtn67", "1E", "IPTV/2", false, 77, 480, 50, 37},
    {"IBtn55", "1F", "IPTV/3", false, 135, 479, 49, 36},
    {"IBtn45", "20", "IPTV/4", false, 11, 521, 52, 34},
    {"IBtn61", "21", "IPTV/5", false, 78, 521, 49, 36},
    {"IBtn64", "22", "IPTV/6", false, 137, 521, 49, 35},
    {"IBtn60", "23", "IPTV/7", false, 12, 561, 52, 36},
    {"IBtn42", "24", "IPTV/8", false, 79, 564, 50, 36},
    {"IBtn37", "25", "IPTV/9", false, 136, 562, 49, 37},
    {"IBtn47", "26", "IPTV/*", false, 12, 605, 52, 35},
    {"IBtn34", "27", "IPTV/O", false, 79, 607, 49, 34},
    {"IBtn39", "28", "IPTV/#", false, 137, 607, 49, 35},
};

// A mouse move without a button held, as the window system sends it.
void MoveMouseOver(QWidget* widget) {
    // Point (5,5) lies inside every button in both tables, the narrowest being 28 wide and the
    // lowest 25 high; the global point is mapped from it so both coordinates of the event agree.
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers synchronously, so the cursor can be read as soon as the call returns.
    QApplication::sendEvent(widget, &move);
}

// A fresh WindowUnderTest per test keeps dialogs, shell calls and learning state from leaking
// between tests.
class MainWindowViewTest : public ::testing::Test {
  protected:
    WindowUnderTest window_;
};

TEST_F(MainWindowViewTest, TheWindowIsBorderlessFixedSizedAndBlue) {
    window_.Start();
    MainWindowView& view = window_.View();
    EXPECT_EQ(view.size(), QSize(1028, 737));
    // Equal minimum and maximum sizes leave the window no room to be resized.
    EXPECT_EQ(view.minimumSize(), view.maximumSize());
    EXPECT_TRUE(view.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(view.windowTitle(), QStringLiteral("自学习"));
    EXPECT_EQ(view.palette().color(QPalette::Window), QColor(53, 124, 168));
}

TEST(SplashWindowTest, IsABorderlessPictureAtItsPlace) {
    SplashWindow splash;
    EXPECT_EQ(splash.windowTitle(), QStringLiteral("启动界面"));
    EXPECT_TRUE(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
    // The splash is built on its own, without the fixture, and already has its fixed screen
    // position.
    EXPECT_EQ(splash.geometry(), QRect(238, 222, 462, 258));
    const auto pictures = splash.findChildren<PictureBox*>();
    ASSERT_EQ(pictures.size(), 1);
    // The single picture fills the splash exactly: rect() starts at 0,0, so it has the splash's
    // 462x258.
    EXPECT_EQ(pictures.front()->geometry(), splash.rect());
    // A non-null pixmap shows the picture was actually loaded, not just placed.
    EXPECT_FALSE(pictures.front()->Pixmap().isNull());
}

class WindowControlGeometry : public MainWindowViewTest,
                              public ::testing::WithParamInterface<Placement> {};

TEST_P(WindowControlGeometry, SitsWhereTheDesignPutsIt) {
    const Placement& expected = GetParam();
    const QWidget* widget = window_.View().ControlWidget(expected.name);
    ASSERT_NE(widget, nullptr);
    // Parent must be the view itself, which is why kWindowControls gives positions in window
    // coordinates.
    EXPECT_EQ(widget->parentWidget(), &window_.View());
    EXPECT_EQ(widget->geometry(),
              QRect(expected.left, expected.top, expected.width, expected.height));
}

// Gives each row its own test, e.g.
// Controls/WindowControlGeometry.SitsWhereTheDesignPutsIt/ykqbox.
INSTANTIATE_TEST_SUITE_P(Controls, WindowControlGeometry, ::testing::ValuesIn(kWindowControls),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

class KeyButtons : public MainWindowViewTest, public ::testing::WithParamInterface<KeyPlacement> {};

TEST_P(KeyButtons, SitOnTheRemoteWithTheirCodeAndName) {
    const KeyPlacement& key = GetParam();
    ImageButton* button = window_.View().Button(key.name);
    ASSERT_NE(button, nullptr);
    // Keys are children of ykqbox, so kKeys positions are relative to the remote picture.
    EXPECT_EQ(button->parentWidget(), window_.View().ControlWidget("ykqbox"));
    EXPECT_EQ(button->geometry(), QRect(key.left, key.top, key.width, key.height));
    EXPECT_EQ(button->Model().code, key.code);
    EXPECT_EQ(button->Model().path, key.path);
    EXPECT_EQ(button->isEnabled(), key.enabled);
}

// Learning is off, so a click that reaches HandleKeyClick is answered with the
// request to begin learning first; a disabled key answers nothing.
TEST_P(KeyButtons, OnlyEnabledKeysPassTheirClickOn) {
    window_.Start();
    ImageButton* button = window_.View().Button(GetParam().name);
    ASSERT_NE(button, nullptr);

    // A disabled key gets no mouse press at all, which is why both the dialogs and the shell calls
    // stay empty for it.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));

    // For IBtn1, for example, the expectation is one prompt and one shell call with "TV/POWER".
    const std::vector<workflow::testing::ShownDialog> expected =
        GetParam().enabled ? std::vector{Prompt("请先点击开始学习按钮！")}
                           : std::vector<workflow::testing::ShownDialog>{};
    EXPECT_EQ(window_.dialogs.shown, expected);
    // The key's display name went to the shell on the press, as on every press;
    // a disabled key never saw the press.
    EXPECT_EQ(window_.shellCalls,
              GetParam().enabled ? QStringList{QString::fromUtf8(GetParam().path)} : QStringList{});
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyButtons, ::testing::ValuesIn(kKeys),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(MainWindowViewTest, CommandButtonsShowTheHandOnceTheMouseWasOverThem) {
    window_.Start();
    // Each command button starts with the arrow and shows the hand after a single move over it.
    for (const char* name : {"IBtn79", "updateibtn", "helpibtn", "beginstudyibtn"}) {
        ImageButton* button = window_.View().Button(name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->cursor().shape(), Qt::ArrowCursor) << name;
        MoveMouseOver(button);
        EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor) << name;
    }
    // delstudykey is disabled after Start, and a move over it leaves the arrow.
    ImageButton* deleteButton = window_.View().Button("delstudykey");
    MoveMouseOver(deleteButton);
    EXPECT_EQ(deleteButton->cursor().shape(), Qt::ArrowCursor);
}

// No Start: the hints are there from construction.
TEST_F(MainWindowViewTest, CommandButtonsCarryTheirHints) {
    EXPECT_EQ(window_.View().Button("IBtn79")->toolTip(), QStringLiteral("关闭软件"));
    EXPECT_EQ(window_.View().Button("updateibtn")->toolTip(), QStringLiteral("升级软件"));
    EXPECT_EQ(window_.View().Button("helpibtn")->toolTip(), QStringLiteral("帮助"));
}

TEST_F(MainWindowViewTest, TheLogsStayHidden) {
    window_.Start();
    // Memo1 and Memo2 are expected to exist (ControlWidget is dereferenced directly) but stay
    // hidden after the show.
    EXPECT_FALSE(window_.View().ControlWidget("Memo1")->isVisible());
    EXPECT_FALSE(window_.View().ControlWidget("Memo2")->isVisible());
}

TEST_F(MainWindowViewTest, TheShowGivesTheIdleLook) {
    window_.Start();
    MainWindowView& view = window_.View();
    // The preset key TV/ VOL+ wears its preset face, the others their design.
    EXPECT_EQ(view.Button("IBtn5")->Model().Picture().ToString(), "presetPics[4]");
    // Of the overlapping panels, the idle state shows Image8 and hides Image4 and Image5.
    EXPECT_TRUE(view.ControlWidget("Image8")->isVisible());
    EXPECT_FALSE(view.ControlWidget("Image4")->isVisible());
    EXPECT_FALSE(view.ControlWidget("Image5")->isVisible());
    EXPECT_FALSE(view.Button("delstudykey")->isEnabled());
    EXPECT_EQ(qobject_cast<QLabel*>(view.ControlWidget("lab_softver"))->text(), "V 2.2");
}

// The technician's report: with the page there and no xdg-open, help said
// the page was missing. The message is only for a page that is not there.
struct HelpCase {
    const char* name;
    // When set, a small page with the word kvlearn is written to HelpFile() before Start.
    bool pagePresent;
    // What the fake external opener answers when asked to open the page; read at Start, so it is
    // set before it.
    bool browserTakesIt;
    bool messageShown;
    bool browserAsked;
    // Whether the program's own QTextBrowser named helpWindow must end up visible with the page's
    // text.
    bool programWindowShown;
};

class HelpButton : public MainWindowViewTest, public ::testing::WithParamInterface<HelpCase> {};

TEST_P(HelpButton, OpensThePageWhereItCanAndBlamesOnlyAMissingPage) {
    const HelpCase& help = GetParam();
    if (help.pagePresent) {
        QFile page(window_.HelpFile());
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("<html><body><h1>kvlearn</h1></body></html>");
    }
    // Must be set before Start, since the started window is what asks the browser.
    window_.browserAnswers = help.browserTakesIt;
    window_.Start();
    QTest::mouseClick(window_.View().Button("helpibtn"), Qt::LeftButton, {}, QPoint(5, 5));

    EXPECT_EQ(!window_.dialogs.shown.empty(), help.messageShown);
    if (help.messageShown) {
        EXPECT_EQ(window_.dialogs.shown, std::vector{Prompt("找不到帮助文件！")});
    }
    EXPECT_EQ(!window_.browserCalls.isEmpty(), help.browserAsked);
    auto* own = window_.View().findChild<QTextBrowser*>(QStringLiteral("helpWindow"));
    // A missing helpWindow counts as not shown, so the no-page case passes whether or not the
    // browser was ever created.
    EXPECT_EQ(own != nullptr && own->isVisible(), help.programWindowShown);
    if (help.programWindowShown && own != nullptr) {
        EXPECT_TRUE(own->toPlainText().contains(QStringLiteral("kvlearn")));
    }
}

// With a page and a willing browser, only the browser is asked; with a page but no browser, the
// browser is asked and the own window shows the page; with no page, only the message appears and
// the browser is never asked.
INSTANTIATE_TEST_SUITE_P(
    Pages, HelpButton,
    ::testing::Values(HelpCase{"page_and_browser", true, true, false, true, false},
                      HelpCase{"page_without_browser", true, false, false, true, true},
                      HelpCase{"no_page", false, true, true, false, false}),
    test::CaseName());

TEST_F(MainWindowViewTest, TheCloseKeyClosesTheWindow) {
    window_.Start();
    QTest::mouseClick(window_.View().Button("IBtn79"), Qt::LeftButton, {}, QPoint(5, 5));
    // The model reports closed straight after the click, while the view's hide is read only after
    // processEvents has run the queued events.
    EXPECT_TRUE(window_.Window().Model().Closed());
    QCoreApplication::processEvents();
    EXPECT_FALSE(window_.View().isVisible());
}

// The seconds left while a key is collected, in the strip under the panels, and the two ways to
// cancel that key: the button beside the count and Esc.
struct CancelWay {
    const char* name;
    // Run on the view while a key is being collected; each way must leave the same state behind.
    std::function<void(MainWindowView&)> cancel;
};

class CaptureCountdown : public MainWindowViewTest,
                         public ::testing::WithParamInterface<CancelWay> {};

TEST_P(CaptureCountdown, CountsDownAndCancelsTheKeyLearningStaysOn) {
    window_.Start();
    MainWindowView& view = window_.View();
    QWidget* strip = view.ControlWidget(QStringLiteral("captureCountdown"));
    ASSERT_NE(strip, nullptr);
    // The strip sits just under the overlapping panels, from y 588, and stays hidden until a key
    // is collected.
    EXPECT_EQ(strip->geometry(), QRect(472, 588, 412, 32));
    EXPECT_FALSE(strip->isVisible());
    auto* bar = strip->findChild<QProgressBar*>(QStringLiteral("captureCountdownBar"));
    auto* seconds = strip->findChild<QLabel*>(QStringLiteral("captureCountdownText"));
    auto* cancel = strip->findChild<QPushButton*>(QStringLiteral("cancelCollectionButton"));
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(seconds, nullptr);
    ASSERT_NE(cancel, nullptr);

    // Learning is switched on first; only then does a click on the enabled key IBtn1 start
    // collecting its code.
    QTest::mouseClick(view.Button(QStringLiteral("beginstudyibtn")), Qt::LeftButton, {},
                      QPoint(5, 5));
    QTest::mouseClick(view.Button(QStringLiteral("IBtn1")), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(strip->isVisible());
    // The bar and the label start full at 7 seconds.
    EXPECT_EQ(bar->maximum(), 7);
    EXPECT_EQ(bar->value(), 7);
    EXPECT_EQ(seconds->text(), QStringLiteral("还剩 7 秒"));
    // After threads.Tick(3), both the bar and the label read 3.
    window_.threads.Tick(3);
    EXPECT_EQ(bar->value(), 3);
    EXPECT_EQ(seconds->text(), QStringLiteral("还剩 3 秒"));

    GetParam().cancel(view);
    EXPECT_FALSE(strip->isVisible());
    // The shared control flag now holds kCollectMustStop for the collecting worker, while learning
    // stays on, as the status text shows.
    EXPECT_EQ(window_.threads.control->load(), workflow::kCollectMustStop);
    auto* status = qobject_cast<QLabel*>(view.ControlWidget(QStringLiteral("runstate_lab")));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(), QStringLiteral("请在左面遥控器上点击待学习的按键！"));
    // Cancelling shows no dialog at all.
    EXPECT_TRUE(window_.dialogs.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, CaptureCountdown,
    ::testing::Values(CancelWay{"CancelButton",
                                [](MainWindowView& view) {
                                    // The lambda receives only the view, so it finds the cancel
                                    // button again by its object name.
                                    QTest::mouseClick(view.findChild<QPushButton*>(
                                                          QStringLiteral("cancelCollectionButton")),
                                                      Qt::LeftButton);
                                }},
                      CancelWay{
                          "EscapeKey",
                          [](MainWindowView& view) { QTest::keyClick(&view, Qt::Key_Escape); }}),
    test::CaseName());

}  // namespace
}  // namespace kv::app::testing
