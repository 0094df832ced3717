#pragma once

// What the scripted tours share: the operator at the message boxes, clicks, screenshots, and
// the program on a virtual remote of its own.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <string>

#include "app/Program.h"

namespace kv::app::tour {

// Plays the operator at every message box: reads it out and answers with the
// first of the preferred buttons it shows.
class DialogRobot : public QObject {
  public:
    DialogRobot() {
        connect(&poll_, &QTimer::timeout, this, &DialogRobot::Look);
        poll_.start(50);
    }

  private:
    void Look() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) {
            return;
        }
        std::printf("  message [%s] %s\n", qPrintable(box->windowTitle()), qPrintable(box->text()));
        for (const QString& preferred : {QStringLiteral("是"), QStringLiteral("确定")}) {
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() == preferred) {
                    QTest::mouseClick(button, Qt::LeftButton);
                    return;
                }
            }
        }
    }
    QTimer poll_;
};

inline void Click(QWidget* widget, const char* what, Qt::MouseButton button = Qt::LeftButton) {
    std::printf("click %s\n", what);
    QTest::mouseClick(widget, button, {}, QPoint(6, 6));
}

inline std::string KeyFace(Program& program, const char* key) {
    return program.View().Button(key)->Model().Picture().ToString();
}

// Saves what the screen shows in `area` as kvlearn-NAME.png in `folder`.
inline void SaveScreenArea(const QRect& area, const QDir& folder, const char* name) {
    QTest::qWait(400);  // let the window system draw what changed
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(),
                                                                      area.width(), area.height());
    const QString file = folder.filePath(QString("kvlearn-%1.png").arg(name));
    std::printf("  screenshot %s: %s\n", qPrintable(file), shot.save(file) ? "saved" : "FAILED");
}

// The installed program's setup, with the virtual remote, the animation, the
// backups and the journal in `scratch`.
inline ProgramSetup ScratchSetup(const QTemporaryDir& scratch) {
    ProgramSetup setup = DefaultProgramSetup();
    setup.virtualRemoteFolder = QDir(scratch.path()).filePath("remote").toStdString();
    setup.dataFolder = QDir(scratch.path()).filePath("data").toStdString();
    setup.animationFile = QDir(scratch.path()).filePath("888.gif").toStdString();
    setup.searchSystemLibraryPath = false;
    return setup;
}

inline std::unique_ptr<Program> StartProgram(const ProgramSetup& setup) {
    QString error;
    auto program = Program::Create(setup, error);
    if (program == nullptr) {
        std::printf("cannot start: %s\n", qPrintable(error));
        return nullptr;
    }
    QElapsedTimer clock;
    clock.start();
    program->Start();
    // The message loop shows the main window: let it run until it has.
    if (!QTest::qWaitFor([&] { return program->View().isVisible(); })) {
        std::printf("  the message loop did not show the main window\n");
    }
    if (!QTest::qWaitForWindowExposed(&program->View())) {
        std::printf("  the main window was not shown\n");
    }
    std::printf("main window shown %lld ms after the start began (500 ms of it the pause)\n",
                static_cast<long long>(clock.elapsed()));
    return program;
}

}  // namespace kv::app::tour
