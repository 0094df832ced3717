#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QMessageBox>
#include <QPixmap>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <vector>

#include "app/MainWindowView.h"
#include "app/PictureStore.h"
#include "tests/workflow/MainWindowFixture.h"
#include "tests/workflow/WorkflowFakes.h"
#include "workflow/MainWindowController.h"

namespace kv::app::testing {

// Each picture a solid colour chosen by its reference, so that a test can
// tell from a grabbed pixel which picture a widget shows.
class ColourPictures final : public PictureLookup {
  public:
    void Set(const workflow::PictureRef& picture, QColor colour) {
        colours_.insert(QString::fromStdString(picture.ToString()), colour);
    }
    QPixmap Pixmap(const workflow::PictureRef& picture) const override {
        const auto found = colours_.find(QString::fromStdString(picture.ToString()));
        if (found == colours_.end()) {
            return {};
        }
        QPixmap pixmap(200, 200);
        pixmap.fill(found.value());
        return pixmap;
    }

  private:
    QHash<QString, QColor> colours_;
};

// What a message box showed: its caption, its text and its buttons' texts in its order.
struct SeenBox {
    QString caption;
    QString text;
    QStringList buttons;
};

// Plays the operator at the next message box: records what it shows into `seen` and presses
// the button labelled `press` (the first button when empty). Call it just before the call that
// shows the box; the box's own loop runs the timer. A box without that button is closed, so
// the test fails instead of waiting for ever.
inline void AnswerNextBox(SeenBox& seen, const QString& press = {}) {
    QTimer::singleShot(0, [&seen, press] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen.caption = box->windowTitle();
        seen.text = box->text();
        QAbstractButton* target = nullptr;
        for (QAbstractButton* button : box->buttons()) {
            seen.buttons.append(button->text());
            if (target == nullptr && (press.isEmpty() || button->text() == press)) {
                target = button;
            }
        }
        if (target == nullptr) {
            ADD_FAILURE() << "no button " << press.toStdString() << " on the box";
            box->reject();
            return;
        }
        target->click();
    });
}

// The folder of the test program, where the build puts the picture libraries.
inline QString ProgramDir() {
    return QCoreApplication::applicationDirPath() + "/";
}

// A basic information that identification accepts.
inline std::string AcceptedBasicInfo() {
    return workflow::testing::BasicInfo("01", "02", "7315");
}

// The main window with fake ports around it, the real picture libraries (or
// those of `pictureDir`) and the real view on top.
class WindowUnderTest {
  public:
    explicit WindowUnderTest(const QString& pictureDir = ProgramDir())
        : pictures_(pictureDir),
          window_(workflow::MainWindowPorts{remote, dialogs, pictures_, displayModes, animation,
                                            converter, encoder, threads},
                  workflow::MainWindowSettings{ProgramDir().toStdString(),
                                               animationDir_.filePath("888.gif").toStdString(),
                                               {}}) {
        remote.SetBasicInfo(AcceptedBasicInfo());
        remote.SetKeyCodeTable(workflow::testing::PresetTable());
        view_ = std::make_unique<MainWindowView>(
            window_,
            MainWindowView::Setup{
                pictures_, dialogs, [this](const QString& path) { shellCalls.append(path); },
                animationDir_.filePath("studyhelp.html"), nullptr,
                [this](const workflow::ImageButtonModel* key) { signalRequests.push_back(key); },
                [this](const QUrl& url) {
                    browserCalls.append(url.toLocalFile());
                    return browserAnswers;
                }});
    }

    // Creation with identification, then the show that loads the pictures.
    void Start() {
        window_.OnCreate();
        view_->show();
    }

    workflow::MainWindowController& Window() { return window_; }
    MainWindowView& View() { return *view_; }
    QString HelpFile() const { return animationDir_.filePath("studyhelp.html"); }
    PictureStore& Pictures() { return pictures_; }

    workflow::testing::FakeRemote remote{workflow::testing::kWindowRemote};
    workflow::testing::ScriptedDialogs dialogs{workflow::testing::kOperatorSawDialogs};
    workflow::testing::FakeDisplayModes displayModes;
    workflow::testing::FakeAnimation animation;
    workflow::testing::FakeConverter converter;
    workflow::testing::FakeEncoder encoder;
    workflow::testing::FakeThreads threads;
    QStringList shellCalls;
    // The pages given to the desktop's browser, and whether it takes them.
    QStringList browserCalls;
    bool browserAnswers = true;
    // The keys the signal view was asked for; nullptr for the last capture.
    std::vector<const workflow::ImageButtonModel*> signalRequests;

  private:
    QTemporaryDir animationDir_;
    PictureStore pictures_;
    workflow::MainWindowController window_;
    std::unique_ptr<MainWindowView> view_;
};

}  // namespace kv::app::testing
