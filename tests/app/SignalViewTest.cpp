/*
 * Covers the signal view from the key it is asked for down to the saved picture. A key's
 * right-click menu and the window's signal button each add an entry to signalRequests, with a null
 * entry for the button. KeySignalInput gathers a key's last capture and learned record into a
 * PlotInput, and BuildSignalPlot turns that into what SignalPlotWidget draws. The widget's wheel
 * zoom and drag pan are checked against the plot's time axis, and SignalViewWindow saves the shown
 * plot as PNG or SVG.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include "app/SignalViewWindow.h"
#include "device/SignalSynthesiser.h"
#include "encoder/LearnedCodeEncoder.h"
#include "tests/app/AppTestSupport.h"

namespace kv::app::testing {
namespace {

// A synthesised NEC press at address 0x04 with the given command; after a key learns it, the
// capture holds three frames.
std::string NecPress(std::uint32_t command) {
    return device::SynthesiseCapture({device::IrProtocol::Nec, 0x04, command, 3}, {});
}

// Right-clicks the key and chooses the only entry of the menu that comes up.
bool ChooseFromKeyMenu(WindowUnderTest& window, const char* key) {
    // The geometry is taken before the click so the later checks can show the key came back from
    // its pressed offset once the menu appeared.
    ImageButton* button = window.View().Button(key);
    const workflow::Geometry before = button->Model().GetGeometry();
    QTest::mouseClick(button, Qt::RightButton, {}, QPoint(6, 6));
    QMenu* menu = nullptr;
    // qWaitFor keeps processing events until the predicate holds or its default timeout ends; the
    // menu is looked up by object name on every pass.
    const bool shown = QTest::qWaitFor([&] {
        menu = window.View().findChild<QMenu*>("keyMenu");
        return menu != nullptr && menu->isVisible();
    });
    // The key has moved back from its press before the menu took the mouse.
    EXPECT_EQ(button->Model().GetGeometry().left, before.left) << key;
    EXPECT_EQ(button->Model().GetGeometry().top, before.top) << key;
    // Returning false instead of asserting lets the caller's ASSERT_TRUE stop the test at the call
    // that failed.
    if (!shown || menu->actions().size() != 1) {
        return false;
    }
    EXPECT_EQ(menu->actions().front()->text(), QStringLiteral("查看信号…"));
    // Closing the menu after triggering keeps it from still being visible when the next call waits
    // for a menu.
    menu->actions().front()->trigger();
    menu->close();
    return true;
}

// IBtn2 is disabled and still offers its menu; IBtn5 is checked only after learning has enabled
// it. Each menu choice adds that key's model to signalRequests, and the window's signal button
// adds a null entry, as the third request shows.
TEST(SignalViewTest, AKeysMenuAsksForItsSignalWhetherTheKeyTakesClicksOrNot) {
    WindowUnderTest window;
    window.Start();
    // Keys that cannot be learned take no clicks; the four learnable ones do while learning.
    ASSERT_FALSE(window.View().Button("IBtn2")->isEnabled());
    ASSERT_TRUE(ChooseFromKeyMenu(window, "IBtn2"));
    window.Window().OnLearnButtonClicked();
    ASSERT_TRUE(window.View().Button("IBtn5")->isEnabled());
    ASSERT_TRUE(ChooseFromKeyMenu(window, "IBtn5"));
    ASSERT_EQ(window.signalRequests.size(), 2U);
    EXPECT_EQ(window.signalRequests[0]->Name(), "IBtn2");
    EXPECT_EQ(window.signalRequests[1]->Name(), "IBtn5");
    // A right click takes no part in learning: nothing is being collected.
    EXPECT_EQ(window.threads.collectorStarts, 0);

    QTest::mouseClick(window.View().findChild<QPushButton*>("signalViewButton"), Qt::LeftButton);
    ASSERT_EQ(window.signalRequests.size(), 3U);
    EXPECT_EQ(window.signalRequests[2], nullptr);
}

TEST(SignalViewTest, AKeysSignalIsItsLastCaptureAndItsLearnedRecordsReplay) {
    WindowUnderTest window;
    // The fake encoder answers with a real EncodeLearnedCode of the last body it was given; a
    // failed encode falls back to the record of an empty EncodedKey.
    window.encoder.reply = [&](int keyCode) {
        encoder::EncoderState state;
        return encoder::EncodeLearnedCode(window.encoder.bodies.back(), keyCode,
                                          ProgramDir().toStdString(), state)
            .value_or(encoder::EncodedKey{})
            .record;
    };
    window.Start();
    window.Window().OnLearnButtonClicked();
    // IBtn1 is selected and collection then ends with the NEC capture, which the window files
    // under key code 00.
    window.Window().OnKeyButtonClicked(window.View().Button("IBtn1")->Model());
    window.threads.EndCollection(NecPress(0x08));
    ASSERT_EQ(window.Window().Captures().LastKey(), "00");

    const signalplot::SignalPlot learned =
        signalplot::BuildSignalPlot(KeySignalInput(window.Window(), "00"));
    EXPECT_EQ(learned.capture.frames.size(), 3U);
    EXPECT_EQ(learned.carrierHz, 38000);
    EXPECT_TRUE(learned.Faithful());
    // The style that took the capture, as the encoder named it.
    EXPECT_EQ(learned.style, "scripted");

    // A key without capture or record says so in both lanes.
    const signalplot::PlotInput none = KeySignalInput(window.Window(), "04");
    EXPECT_TRUE(none.captured.empty());
    EXPECT_TRUE(none.replayed.empty());
    EXPECT_EQ(none.captureMissing, "本次运行没有收到该按键的信号");
    EXPECT_EQ(none.replayMissing, "该按键没有学习到的编码");
    EXPECT_EQ(none.style, "");

    // A capture no style takes is kept, so the operator can see why it failed.
    window.encoder.reply = nullptr;
    window.Window().OnKeyButtonClicked(window.View().Button("IBtn5")->Model());
    window.threads.EndCollection(NecPress(0x02));
    const signalplot::PlotInput failed = KeySignalInput(window.Window(), "04");
    EXPECT_FALSE(failed.captured.empty());
    EXPECT_EQ(failed.replayMissing, "该按键没有学习到的编码");
}

// Fixture: a synthesised NEC signal becomes the captured lane with alternating signs, even indexes
// positive and odd ones negative, so durations 9000, 4500, 560 become 9000, -4500, 560. The replay
// lane is a copy of it, and the widget is fixed at 1000 by 300 so pixel positions map to known
// times.
class PlotWidgetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto signal = device::SynthesiseSignal({device::IrProtocol::Nec, 0x04, 0x08, 3});
        signalplot::PlotInput input;
        for (std::size_t i = 0; i < signal->durationsUs.size(); ++i) {
            const auto d = static_cast<std::int64_t>(signal->durationsUs[i]);
            input.captured.push_back(i % 2 == 0 ? d : -d);
        }
        input.replayed = input.captured;
        widget.resize(1000, 300);
        widget.SetPlot(signalplot::BuildSignalPlot(input), "TV/POWER");
    }

    // Each notch is an angleDelta of 120 at height 150, the middle of the 300-pixel widget;
    // positive counts zoom in and negative ones zoom out.
    void Wheel(double x, int notches) {
        QWheelEvent wheel(QPointF(x, 150), widget.mapToGlobal(QPointF(x, 150)), {},
                          QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(&widget, &wheel);
    }

    SignalPlotWidget widget;
};

TEST_F(PlotWidgetTest, TheWheelZoomsAroundThePointer) {
    const signalplot::PlotView full = widget.View();
    const double atPointer = signalplot::TimeAt(full, 400);
    Wheel(400, 3);
    const signalplot::PlotView zoomed = widget.View();
    // 0.512 is 0.8 cubed, one factor of 0.8 per notch: a 100000 µs span becomes 51200 µs while the
    // time under pixel 400 stays within 2 µs.
    EXPECT_NEAR(static_cast<double>(zoomed.toUs - zoomed.fromUs),
                0.512 * static_cast<double>(full.toUs - full.fromUs), 2.0);
    EXPECT_NEAR(signalplot::TimeAt(zoomed, 400), atPointer, 2.0);
    // Out again past the whole signal: the whole signal, no more.
    Wheel(400, -20);
    EXPECT_EQ(widget.View().fromUs, full.fromUs);
    EXPECT_EQ(widget.View().toUs, full.toUs);
}

TEST_F(PlotWidgetTest, DraggingPansWithinTheSignal) {
    Wheel(500, 5);
    const signalplot::PlotView before = widget.View();
    // Microseconds per pixel over the plot area only, the width less the left and right margins;
    // moving the pointer 100 pixels left must move fromUs forward by 100 of them.
    const double usPerPixel = static_cast<double>(before.toUs - before.fromUs) /
                              (before.width - signalplot::kPlotLeft - signalplot::kPlotRight);
    QTest::mousePress(&widget, Qt::LeftButton, {}, QPoint(600, 150));
    QTest::mouseMove(&widget, QPoint(500, 150));
    QTest::mouseRelease(&widget, Qt::LeftButton, {}, QPoint(500, 150));
    EXPECT_NEAR(static_cast<double>(widget.View().fromUs - before.fromUs), 100 * usPerPixel, 2.0);
    // Dragged far to the right: the view stops at the signal's start.
    for (int drag = 0; drag < 3; ++drag) {
        QTest::mousePress(&widget, Qt::LeftButton, {}, QPoint(100, 150));
        QTest::mouseMove(&widget, QPoint(990, 150));
        QTest::mouseRelease(&widget, Qt::LeftButton, {}, QPoint(990, 150));
    }
    EXPECT_EQ(widget.View().fromUs, 0);
    widget.ShowAll();
    EXPECT_EQ(widget.View().toUs, signalplot::FullView(widget.Plot(), 1000, 300).toUs);
}

// SaveShown chooses the format by the file extension: the PNG matches the plot widget's size, the
// SVG text carries the title and a lane label, and a path into a folder that does not exist makes
// it return false.
TEST(SignalViewWindowTest, SavesWhatIsShownAsPngOrSvg) {
    SignalViewWindow view;
    view.resize(900, 360);
    view.ShowSignal(QStringLiteral("TV/POWER"),
                    {{9000, -4500, 560}, {9000, -1000, 560}, {}, 38000, {}, {}});
    QTemporaryDir folder;
    const QString png = folder.filePath("signal.png");
    ASSERT_TRUE(view.SaveShown(png));
    const QImage image(png);
    EXPECT_EQ(image.size(), view.PlotWidget().size());
    const QString svg = folder.filePath("signal.svg");
    ASSERT_TRUE(view.SaveShown(svg));
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.startsWith("<svg"));
    EXPECT_TRUE(text.contains("TV/POWER"));
    EXPECT_TRUE(text.contains("重放"));
    EXPECT_FALSE(view.SaveShown(folder.filePath("missing/signal.png")));
}

}  // namespace
}  // namespace kv::app::testing
