// The technician's report: on a 1280 x 1024 screen the virtual remote's
// control window sat over the main window (which has no frame and cannot be
// moved), and a click on its close key hit the control window instead.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QRect>
#include <QTemporaryDir>
#include <memory>

#include "app/ControlWindowPlacement.h"
#include "app/VirtualRemotePanel.h"
#include "device/Clock.h"
#include "device/VirtualRemote.h"
#include "tests/support/CaseName.h"

namespace kv::app::testing {
namespace {

constexpr QSize kMainWindow{1028, 737};

// The control window on a virtual remote of its own.
class ControlWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        device::VirtualRemote::Opened opened =
            device::VirtualRemote::Open(folder_.path().toStdString(), clock_);
        ASSERT_NE(opened.remote, nullptr)
            << (opened.problem ? opened.problem->detail : std::string());
        remote_ = std::move(opened.remote);
        panel_ = std::make_unique<VirtualRemotePanel>(*remote_);
    }

    QTemporaryDir folder_;
    device::SystemClock clock_;
    std::unique_ptr<device::VirtualRemote> remote_;
    std::unique_ptr<VirtualRemotePanel> panel_;
};

struct ScreenCase {
    const char* name;
    QSize screen;
    bool collapsed;
};

class ControlWindowPlacementTest : public ControlWindowTest,
                                   public ::testing::WithParamInterface<ScreenCase> {};

// The main window centred on the screen, as the program shows it.
TEST_P(ControlWindowPlacementTest, CoversNoControlOfTheMainWindow) {
    const ScreenCase& screenCase = GetParam();
    const QRect screen(QPoint(0, 0), screenCase.screen);
    QRect window(QPoint(0, 0), kMainWindow);
    window.moveCenter(screen.center());
    const QSize full = panel_->SizeIn(false);
    const QSize compact = panel_->SizeIn(true);

    const ControlWindowPlace place = PlaceControlWindow(screen, window, full, compact);

    EXPECT_EQ(place.collapsed, screenCase.collapsed);
    const QRect panel(place.topLeft, place.collapsed ? compact : full);
    // Every control lies right of the free strip at the window's left edge.
    const QRect controls(window.left() + kMainWindowFreeLeftStrip, window.top(),
                         window.width() - kMainWindowFreeLeftStrip, window.height());
    EXPECT_FALSE(panel.intersects(controls))
        << "panel at " << panel.x() << "," << panel.y() << " " << panel.width() << "x"
        << panel.height() << "; controls from x " << controls.left();
    EXPECT_TRUE(screen.contains(panel.topLeft()));
}

INSTANTIATE_TEST_SUITE_P(Screens, ControlWindowPlacementTest,
                         ::testing::Values(ScreenCase{"w1024x768", {1024, 768}, true},
                                           ScreenCase{"w1280x1024", {1280, 1024}, true},
                                           ScreenCase{"w1920x1080", {1920, 1080}, false}),
                         test::CaseName());

// The compact form still learns: it shows whether the remote listens and
// its room keys are caught while it does.
TEST_F(ControlWindowTest, CompactFormShowsListeningAndPressesRoomKeys) {
    panel_->SetCollapsed(true);
    auto* power = panel_->findChild<QPushButton*>(QStringLiteral("compactRoomKey8"));
    ASSERT_NE(power, nullptr);
    auto* state = panel_->findChild<QLabel*>(QStringLiteral("captureState"));
    auto* compactState = panel_->findChild<QLabel*>(QStringLiteral("compactCaptureState"));
    ASSERT_NE(state, nullptr);
    ASSERT_NE(compactState, nullptr);
    power->click();
    EXPECT_FALSE(remote_->HoldsCaughtSignal()) << "not listening: the press is lost";
    panel_->Refresh();
    EXPECT_FALSE(state->property("listening").toBool());

    ASSERT_TRUE(remote_->SetCodeCarrierWave());
    panel_->Refresh();
    EXPECT_TRUE(state->property("listening").toBool());
    EXPECT_EQ(compactState->text(), state->text());
    power->click();

    EXPECT_TRUE(remote_->HoldsCaughtSignal());
    panel_->Refresh();
    EXPECT_FALSE(state->property("listening").toBool());
}

}  // namespace
}  // namespace kv::app::testing
