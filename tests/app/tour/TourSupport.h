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
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/Program.h"

namespace kv::app::tour {

// Plays the operator at every message box: reads it out and answers with the
// button given for its text, else the first of the preferred buttons it shows.
class DialogRobot : public QObject {
  public:
    DialogRobot() {
        connect(&poll_, &QTimer::timeout, this, &DialogRobot::Look);
        poll_.start(50);
    }

    // A box whose text starts with `text` is answered with `button`.
    void AnswerWith(const QString& text, const QString& button) { answers_.append({text, button}); }
    // Called with each box before it is answered (a screenshot of it).
    void OnEachBox(std::function<void(QMessageBox&)> look) { onBox_ = std::move(look); }
    QStringList Seen() const { return seen_; }

  private:
    void Look() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) {
            return;
        }
        std::printf("  message [%s] %s\n", qPrintable(box->windowTitle()), qPrintable(box->text()));
        seen_.append(box->text());
        if (onBox_) {
            onBox_(*box);
        }
        QStringList preferredButtons{QStringLiteral("是"), QStringLiteral("确定")};
        for (const auto& [text, button] : answers_) {
            if (box->text().startsWith(text)) {
                preferredButtons = QStringList{button};
                break;
            }
        }
        for (const QString& preferred : preferredButtons) {
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() == preferred) {
                    QTest::mouseClick(button, Qt::LeftButton);
                    return;
                }
            }
        }
    }
    QTimer poll_;
    QList<std::pair<QString, QString>> answers_;
    std::function<void(QMessageBox&)> onBox_;
    QStringList seen_;
};

inline void Click(QWidget* widget, const char* what, Qt::MouseButton button = Qt::LeftButton) {
    std::printf("click %s\n", what);
    QTest::mouseClick(widget, button, {}, QPoint(6, 6));
}

inline std::string KeyFace(Program& program, const char* key) {
    return program.View().Button(key)->Model().Picture().ToString();
}

// Waits, as the operator watches the control window, until the learning
// remote listens: a room key pressed before that is not caught.
inline bool WaitUntilListening(Program& program) {
    const bool listening = QTest::qWaitFor(
        [&] { return program.Virtual() != nullptr && program.Virtual()->InCaptureMode(); }, 5000);
    if (!listening) {
        std::printf("  the remote never listened\n");
    }
    return listening;
}

// Saves what the screen shows in `area` as kvlearn-NAME.png in `folder`.
inline void SaveScreenArea(const QRect& area, const QDir& folder, const char* name) {
    QTest::qWait(400);  // let the window system draw what changed
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(),
                                                                      area.width(), area.height());
    const QString file = folder.filePath(QString("kvlearn-%1.png").arg(name));
    std::printf("  screenshot %s: %s\n", qPrintable(file), shot.save(file) ? "saved" : "FAILED");
}

// The folder for the screenshots, a tour's one argument; nothing, and the usage on stderr,
// without it.
inline std::optional<QDir> ScreenshotFolder(int argc, char** argv, const char* tour) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SCREENSHOT_FOLDER\n", tour);
        return std::nullopt;
    }
    return QDir(QString::fromLocal8Bit(argv[1]));
}

// The installed program's setup, with the virtual remote, the animation, the
// backups and the journal in `scratch`.
inline ProgramSetup ScratchSetup(const QTemporaryDir& scratch) {
    ProgramSetup setup = DefaultProgramSetup();
    setup.virtualRemoteFolder = QDir(scratch.path()).filePath("remote").toStdString();
    setup.dataFolder = QDir(scratch.path()).filePath("data").toStdString();
    setup.animationFile = QDir(scratch.path()).filePath("888.gif").toStdString();
    setup.unwrittenCodesFolder = QDir(scratch.path()).filePath("unwritten").toStdString();
    setup.logFile = QDir(scratch.path()).filePath("kvlearn.log").toStdString();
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
