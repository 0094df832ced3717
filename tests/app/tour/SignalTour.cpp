// kvlearn_signal_tour: learns an NEC key and an RC5 key on a fresh virtual remote through mouse
// clicks under a real X server (run it with xvfb-run), opens the signal view of each from the
// key's context menu and of the last capture from the window's button, zooms with the wheel,
// and saves a screenshot of each view into the folder given as its argument.
#include <QMenu>
#include <QPushButton>
#include <QWheelEvent>

#include "tests/app/tour/TourSupport.h"

namespace {

using kv::app::Program;
using namespace kv::app::tour;

bool LearnKey(Program& program, const char* key, const char* face, kv::device::IrProtocol protocol,
              std::uint32_t address, const char* roomKey) {
    Click(program.View().Button(key), key);
    program.Panel()->SetProtocol(protocol);
    program.Panel()->SetAddress(address);
    WaitUntilListening(program);
    Click(program.Panel()->findChild<QPushButton*>(roomKey), roomKey);
    const bool learned = QTest::qWaitFor([&] { return KeyFace(program, key) == face; }, 10000);
    std::printf("  %s shows %s\n", key, KeyFace(program, key).c_str());
    return learned;
}

void Screenshot(QWidget& window, const QDir& folder, const char* name) {
    SaveScreenArea(window.frameGeometry(), folder, name);
}

// Right-clicks the key and chooses 查看信号… in its menu.
bool OpenFromMenu(Program& program, const char* key) {
    Click(program.View().Button(key), key, Qt::RightButton);
    QMenu* menu = nullptr;
    const bool shown = QTest::qWaitFor([&] {
        menu = program.View().findChild<QMenu*>("keyMenu");
        return menu != nullptr && menu->isVisible();
    });
    if (!shown || menu->actions().isEmpty()) {
        std::printf("  no menu\n");
        return false;
    }
    QAction* action = menu->actions().front();
    std::printf("click %s\n", qPrintable(action->text()));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    return QTest::qWaitFor([&] {
        return program.SignalView() != nullptr && program.SignalView()->isVisible() &&
               program.SignalView()->windowTitle().contains(
                   QString::fromStdString(program.View().Button(key)->Model().path));
    });
}

void Wheel(QWidget* widget, QPoint at, int notches) {
    const QPointF global = widget->mapToGlobal(QPointF(at));
    QWheelEvent wheel(at, global, {}, QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication::setQuitOnLastWindowClosed(false);
    const std::optional<QDir> folder = ScreenshotFolder(argc, argv, "kvlearn_signal_tour");
    if (!folder) {
        return 2;
    }
    const QDir& shots = *folder;
    QTemporaryDir scratch;
    DialogRobot robot;
    auto program = StartProgram(ScratchSetup(scratch));
    if (program == nullptr || program->Panel() == nullptr) {
        return 1;
    }
    Click(program->View().Button("beginstudyibtn"), "开始学习");
    bool passed = LearnKey(*program, "IBtn1", "learnedPics[0]", kv::device::IrProtocol::Nec, 0x04,
                           "roomKey8");
    passed = LearnKey(*program, "IBtn5", "learnedPics[4]", kv::device::IrProtocol::Rc5, 0x05,
                      "roomKey2") &&
             passed;
    // Learning stays on, so the table is not written: the view shows the learning copy.
    passed = OpenFromMenu(*program, "IBtn1") && passed;
    if (passed) {
        Screenshot(*program->SignalView(), shots, "signal-nec");
        auto& plot = program->SignalView()->PlotWidget();
        std::printf("  %s\n", qPrintable(program->SignalView()->windowTitle()));
        // Eight notches in at the start of the first frame.
        Wheel(&plot, QPoint(110, plot.height() / 2), 8);
        Screenshot(*program->SignalView(), shots, "signal-nec-zoomed");
    }
    passed = OpenFromMenu(*program, "IBtn5") && passed;
    if (passed) {
        Screenshot(*program->SignalView(), shots, "signal-rc5");
    }
    // The window's button: the last capture, the RC5 key's.
    Click(program->View().findChild<QPushButton*>("signalViewButton"), "信号");
    passed = QTest::qWaitFor([&] {
                 return program->SignalView()->windowTitle().contains(QStringLiteral("VOL+"));
             }) &&
             passed;
    Click(program->View().Button("beginstudyibtn"), "停止学习");
    QTest::qWait(500);
    Click(program->View().Button("IBtn79"), "关闭软件");
    if (!QTest::qWaitFor([&] { return !program->View().isVisible(); }, 5000)) {
        std::printf("  the main window stayed open\n");
    }
    std::printf("%s\n", passed ? "TOUR PASSED" : "TOUR FAILED");
    return passed ? 0 : 1;
}
