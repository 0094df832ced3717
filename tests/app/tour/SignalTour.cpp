// kvlearn_signal_tour: learns an NEC key and an RC5 key on a fresh virtual remote through mouse
// clicks under a real X server (run it with xvfb-run), opens the signal view of each from the
// key's context menu and of the last capture from the window's button, zooms with the wheel,
// and saves a screenshot of each view into the folder given as its argument.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <cstdio>

#include "app/Program.h"

namespace {

using kv::app::Program;

// Answers every message box with 是 or 确定, as the operator would.
class DialogRobot : public QObject {
  public:
    DialogRobot() {
        connect(&poll_, &QTimer::timeout, this, [] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible()) {
                return;
            }
            std::printf("  message %s\n", qPrintable(box->text()));
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() == QStringLiteral("是") ||
                    button->text() == QStringLiteral("确定")) {
                    QTest::mouseClick(button, Qt::LeftButton);
                    return;
                }
            }
        });
        poll_.start(50);
    }

  private:
    QTimer poll_;
};

void Click(QWidget* widget, const char* what, Qt::MouseButton button = Qt::LeftButton) {
    std::printf("click %s\n", what);
    QTest::mouseClick(widget, button, {}, QPoint(8, 8));
}

std::string KeyFace(Program& program, const char* key) {
    return program.View().Button(key)->Model().Picture().ToString();
}

bool LearnKey(Program& program, const char* key, const char* face, kv::device::IrProtocol protocol,
              std::uint32_t address, const char* roomKey) {
    Click(program.View().Button(key), key);
    program.Panel()->SetProtocol(protocol);
    program.Panel()->SetAddress(address);
    Click(program.Panel()->findChild<QPushButton*>(roomKey), roomKey);
    const bool learned = QTest::qWaitFor([&] { return KeyFace(program, key) == face; }, 10000);
    std::printf("  %s shows %s\n", key, KeyFace(program, key).c_str());
    return learned;
}

void Screenshot(QWidget& window, const QDir& folder, const char* name) {
    QTest::qWait(400);  // let the window system draw what changed
    const QRect area = window.frameGeometry();
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(),
                                                                      area.width(), area.height());
    const QString file = folder.filePath(QString("kvlearn-%1.png").arg(name));
    std::printf("  screenshot %s: %s\n", qPrintable(file), shot.save(file) ? "saved" : "FAILED");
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
                   QString::fromStdString(program.View().Button(key)->Model().Path));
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
    if (argc != 2) {
        std::fprintf(stderr, "usage: kvlearn_signal_tour SCREENSHOT_FOLDER\n");
        return 2;
    }
    const QDir shots(QString::fromLocal8Bit(argv[1]));
    QTemporaryDir scratch;
    kv::app::ProgramSetup setup = kv::app::DefaultProgramSetup();
    setup.virtualRemoteFolder = QDir(scratch.path()).filePath("remote").toStdString();
    setup.animationFile = QDir(scratch.path()).filePath("888.gif").toStdString();
    setup.searchSystemLibraryPath = false;
    DialogRobot robot;

    QString error;
    auto program = Program::Create(setup, error);
    if (program == nullptr || program->Panel() == nullptr) {
        std::printf("cannot start: %s\n", qPrintable(error));
        return 1;
    }
    program->Start();
    if (!QTest::qWaitFor([&] { return program->View().isVisible(); }) ||
        !QTest::qWaitForWindowExposed(&program->View())) {
        std::printf("the main window was not shown\n");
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
