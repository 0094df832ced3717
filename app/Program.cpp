/*
 * Builds the running program from a setup and drives its whole life. Create opens the remote
 * device first, then builds everything that refers to it, each part taking references to parts
 * made before it: the held remote, the worker threads, the main window's controller and view, the
 * optional virtual remote panel and the table tools. Run turns off quit-on-last-window, ties the
 * view's closed signal to quitting, and calls Start. Start shows the splash while the controller's
 * OnCreate runs, then queues the main window's showing for the message loop. The destructor
 * releases windows and workers explicitly, before the remaining members. The placement helpers put
 * the tools left of the main window, the panel right of it, and the signal view below it.
 */
#include "app/Program.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <fstream>

#include "app/ControlWindowPlacement.h"
#include "app/SplashWindow.h"
#include "app/StyleLibraryEncoder.h"
#include "workflow/VirtualRemoteTexts.h"

namespace kv::app {
namespace {

// How long the splash stays after the controller's creation has finished, in milliseconds.
constexpr int kSplashPauseMs = 500;

// Waits on the splash without taking the operator's clicks, while the window
// system may still repaint it.
void PauseOnSplash() {
    // A local loop that a single-shot timer quits. Under ExcludeUserInputEvents, Qt leaves clicks
    // and keys queued until a later loop without the flag, while paints and timers still run.
    QEventLoop pause;
    QTimer::singleShot(kSplashPauseMs, &pause, &QEventLoop::quit);
    pause.exec(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace

ProgramSetup DefaultProgramSetup() {
    ProgramSetup setup;
    // The trailing slash lets later code append file names directly, as Create does for the help
    // page.
    setup.programDir = QDir(QCoreApplication::applicationDirPath()).absolutePath() + "/";
    setup.virtualRemoteFolder = device::DefaultVirtualRemoteFolder();
    setup.unwrittenCodesFolder = workflow::DefaultUnwrittenCodesFolder();
    setup.logFile = device::UserDataFolder() / "kvlearn.log";
    // writableLocation returns an empty string when the platform has no runtime folder; the
    // temporary folder is used then.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    setup.animationFile = QDir(runtime.isEmpty() ? QDir::tempPath() : runtime)
                              .filePath(QStringLiteral("888.gif"))
                              .toStdString();
    setup.dataFolder = provisioning::DefaultDataFolder();
    return setup;
}

std::unique_ptr<Program> Program::Create(const ProgramSetup& setup, QString& error) {
    // Starts with an empty device choice; device_ is filled before anything that refers to the
    // device is built. Returning nullptr from here on destroys the partly built program.
    auto program = std::unique_ptr<Program>(new Program(setup, {}));
    program->device_ = device::OpenRemoteDevice(
        {setup.programDir.toStdString(), setup.virtualRemoteFolder, setup.searchSystemLibraryPath},
        program->clock_);
    // No device could be opened: error gets the described problem when one was reported, else an
    // empty string.
    if (program->device_.device == nullptr) {
        error = program->device_.problem
                    ? QString::fromStdString(
                          workflow::DescribeVirtualRemoteProblem(*program->device_.problem))
                    : QString();
        return nullptr;
    }
    // From here the held remote is the RemoteDevice the workers and controller see; only the table
    // tools also receive the raw device.
    program->held_ = std::make_unique<provisioning::HeldRemote>(*program->device_.device);
    device::RemoteDevice& remote = *program->held_;
    program->threads_ = std::make_unique<workflow::DeviceWorkerThreads>(remote, program->clock_,
                                                                        program->dispatcher_);
    workflow::MainWindowPorts ports{remote,
                                    program->dialogs_,
                                    program->pictures_,
                                    program->displayModes_,
                                    program->animation_,
                                    program->inferringConverter_,
                                    *program->encoder_,
                                    *program->threads_};
    workflow::MainWindowSettings settings{setup.programDir.toStdString(), setup.animationFile,
                                          [] { QCoreApplication::processEvents(); },
                                          setup.unwrittenCodesFolder};
    program->window_ = std::make_unique<workflow::MainWindowController>(ports, settings);
    program->view_ = std::make_unique<MainWindowView>(
        *program->window_,
        MainWindowView::Setup{program->pictures_,
                              program->dialogs_,
                              OpenWithDesktop,
                              setup.programDir + QStringLiteral("studyhelp.html"),
                              program->animation_.Screen(),
                              [raw = program.get()](const workflow::ImageButtonModel* key) {
                                  raw->ShowSignalView(key);
                              },
                              {}});
    // The panel exists only when the opened device is a virtual remote, so every later use checks
    // panel_ for null.
    if (program->device_.virtualRemote != nullptr) {
        program->panel_ = std::make_unique<VirtualRemotePanel>(*program->device_.virtualRemote);
    }
    Program* self = program.get();
    program->tools_ = std::make_unique<TableToolsWindow>(TableToolsWindow::Setup{
        *program->device_.device, *program->held_,
        setup.dataFolder.empty() ? provisioning::DefaultDataFolder() : setup.dataFolder,
        [self] {
            // The tools may act only while the controller is idle with nothing to write and its
            // model is not closed.
            return self->window_->IdleWithNothingToWrite() && !self->window_->Model().Closed();
        },
        [self] { self->window_->Close(); },
        [self](bool enabled) { self->view_->setEnabled(enabled); },
        [self](const QString& question) {
            // Only an explicit Yes counts as consent; closing the box answers No, the last button.
            return self->dialogs_.Ask(question.toStdString(), "提示",
                                      workflow::DialogButtons::YesNo) ==
                   workflow::DialogAnswer::Yes;
        },
        [self](const QString& text) {
            self->dialogs_.Ask(text.toStdString(), "提示", workflow::DialogButtons::Ok);
        },
        [self](bool forSaving) {
            // Both file dialogs are parented on the tools window, so they block that window and
            // not the main one.
            const QString filter = QStringLiteral("按键表文件 (*.json)");
            return forSaving
                       ? QFileDialog::getSaveFileName(
                             self->tools_.get(), QStringLiteral("保存按键表"), QString(), filter)
                       : QFileDialog::getOpenFileName(self->tools_.get(),
                                                      QStringLiteral("打开按键表文件"), QString(),
                                                      filter);
        }});
    return program;
}

void Program::ShowRefusal(const QString& error) {
    // A fresh QtDialogs with no parent window makes the box application-modal; it works before any
    // Program exists.
    QtDialogs dialogs;
    dialogs.Ask(error.toStdString(), workflow::kAppTitle, workflow::DialogButtons::Ok);
}

// pictures_ and converter_ both read from the program folder. inferringConverter_ is built
// in-class from converter_, which is declared before it.
Program::Program(const ProgramSetup& setup, device::RemoteDeviceChoice device)
    : setup_(setup),
      device_(std::move(device)),
      pictures_(setup.programDir),
      converter_(setup.programDir.toStdString()),
      encoder_(std::make_unique<StyleLibraryEncoder>()) {}

Program::~Program() {
    // The window goes first: its close joins the workers that use the device.
    tools_.reset();
    panel_.reset();
    view_.reset();
    window_.reset();
    threads_.reset();
}

void Program::Start() {
    auto splash = std::make_unique<SplashWindow>();
    splash->show();
    splash->repaint();
    // Identification's boxes belong to the splash and block only it, so the
    // virtual remote's window beside it stays usable: a person can plug the
    // remote in while the box waits for it.
    dialogs_.SetParentWindow(splash.get());
    // Before the main window exists, the panel is placed for where that window will appear.
    ShowPanelBeside(*splash);
    // Lets the splash and panel paint before OnCreate runs.
    QCoreApplication::processEvents();

    // Identification runs here, while boxes are still parented on the splash.
    window_->OnCreate();
    // The reason is written out before the pause, so it is recorded even though the window never
    // shows a message.
    ReportSilentStartFailure();
    PauseOnSplash();
    // Cleared before the splash goes, so no later box is parented on a hidden window.
    dialogs_.SetParentWindow(nullptr);
    splash->hide();
    splash.reset();

    // The message loop shows the main window, so its show step, and every
    // box that raises, runs inside the loop that a close will quit.
    QMetaObject::invokeMethod(
        view_.get(), [this] { ShowMainWindow(); }, Qt::QueuedConnection);
}

// The window closes as soon as it is shown, without a word, as it always
// has; the reason goes to standard error and the log so that it can be found.
void Program::ReportSilentStartFailure() const {
    // An empty reason means start-up did not end silently.
    const std::string& why = window_->SilentStartFailure();
    if (why.empty()) {
        return;
    }
    const std::string line = "kvlearn: start-up ended: " + why + "\n";
    std::fputs(line.c_str(), stderr);
    if (setup_.logFile.empty()) {
        return;
    }
    // Errors from creating the folder are ignored. If the folder is missing, the stream fails to
    // open and the write does nothing.
    std::error_code ignored;
    std::filesystem::create_directories(setup_.logFile.parent_path(), ignored);
    const QDateTime now = QDateTime::currentDateTime();
    std::ofstream log(setup_.logFile, std::ios::app);
    // One line per failed start: an ISO date-time, a space, then the same text that went to
    // standard error.
    log << now.toString(Qt::ISODate).toStdString() << ' ' << line;
}

void Program::ShowMainWindow() {
    // Runs from the call queued in Start, inside exec. The view becomes the dialogs' parent, so
    // later boxes block only it.
    dialogs_.SetParentWindow(view_.get());
    view_->CentreOnScreen();
    view_->show();
    // When start-up already closed the model, the tools are not shown, and a panel left from the
    // splash is hidden.
    if (!window_->Model().Closed()) {
        ShowToolsBeside(*view_);
    }
    if (panel_ == nullptr) {
        return;
    }
    if (window_->Model().Closed()) {
        panel_->hide();
    } else {
        ShowPanelBeside(*view_);
    }
}

void Program::ShowToolsBeside(const QWidget& window) {
    tools_->adjustSize();
    // The tools' right edge sits 12 pixels left of the window's frame, clamped at x 0. A frame at
    // left 400 with 300-pixel-wide tools gives x 88; a frame at left 100 gives 0.
    tools_->move(std::max(0, window.frameGeometry().left() - tools_->frameGeometry().width() - 12),
                 window.geometry().top());
    tools_->show();
}

void Program::ShowPanelBeside(const QWidget& window) {
    if (panel_ == nullptr) {
        return;
    }
    // Placed for where the main window is, or will be when the splash is on
    // screen, so that the panel need not move when the main window comes.
    QRect main = window.frameGeometry();
    // Beside the splash, the main window's frame is estimated as the view's size centred on the
    // primary screen's available area.
    if (&window != view_.get()) {
        main = QRect(QPoint(0, 0), view_->size());
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            main.moveCenter(screen->availableGeometry().center());
        }
    }
    // With a screen, PlaceControlWindow picks the position and the collapsed state from the
    // panel's two sizes. Without one, the panel keeps its state and sits kControlWindowGap pixels
    // past the frame; the +1 is needed because QRect's right() is the last pixel inside.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const ControlWindowPlace place = PlaceControlWindow(
            screen->availableGeometry(), main, panel_->SizeIn(false), panel_->SizeIn(true));
        panel_->SetCollapsed(place.collapsed);
        panel_->move(place.topLeft);
    } else {
        panel_->adjustSize();
        panel_->move(main.right() + 1 + kControlWindowGap, main.top());
    }
    panel_->show();
    panel_->raise();
}

void Program::ShowSignalView(const workflow::ImageButtonModel* key) {
    // A null key means the last captured key: its code comes from the captures, and its name is
    // looked up among the model's key buttons.
    const std::string code = key != nullptr ? key->code : window_->Captures().LastKey();
    QString name = key != nullptr ? QString::fromStdString(key->path) : QString();
    if (key == nullptr) {
        for (const workflow::ImageButtonModel* button : window_->Model().KeyButtons()) {
            // With no matching button the name stays empty, and the title falls back to the
            // generic text.
            if (!code.empty() && button->code == code) {
                name = QString::fromStdString(button->path);
                break;
            }
        }
    }
    signalplot::PlotInput input;
    // Nothing captured this run: the input carries only the missing-capture message.
    if (code.empty()) {
        input.captureMissing = "本次运行还没有收到信号";
    } else {
        input = KeySignalInput(*window_, code);
    }
    // Made once, as a child of the view, and reused. It is positioned only when created, so a
    // window the operator moved keeps its place.
    if (signalView_ == nullptr) {
        signalView_ = new SignalViewWindow(view_.get());
        QObject::connect(view_.get(), &MainWindowView::closed, signalView_, &QWidget::close);
        // Under the main window where the screen has room, else at the screen's bottom.
        const QRect main = view_->frameGeometry();
        int top = main.bottom() + 8;
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            // Example: a main window bottom of 700 gives top 708. With an available bottom of 1040
            // and a window 420 high, top becomes min(708, 620) = 620.
            top = std::max(0, std::min(top, screen->availableGeometry().bottom() -
                                                signalView_->frameGeometry().height()));
        }
        signalView_->move(main.left(), top);
    }
    signalView_->ShowSignal(name.isEmpty() ? QStringLiteral("最近一次收到的信号") : name, input);
    signalView_->show();
    signalView_->raise();
    signalView_->activateWindow();
}

int Program::Run() {
    // The virtual remote's control window must not keep the program alive.
    QApplication::setQuitOnLastWindowClosed(false);
    // Queued, so the quit happens after the closed signal's handlers return.
    QObject::connect(view_.get(), &MainWindowView::closed, QCoreApplication::instance(),
                     &QCoreApplication::quit, Qt::QueuedConnection);
    Start();
    // Returns exec's exit code once quit is called from the view's closed signal.
    return QApplication::exec();
}

}  // namespace kv::app
