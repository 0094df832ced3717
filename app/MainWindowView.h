#pragma once

#include <QHash>
#include <QPlainTextEdit>
#include <QString>
#include <QWidget>
#include <functional>
#include <unordered_map>

#include "app/HelpPage.h"
#include "app/ImageButton.h"
#include "app/PictureStore.h"
#include "app/ShellOpen.h"
#include "workflow/Dialogs.h"
#include "workflow/MainWindowController.h"

namespace kv::app {

// The main window on screen: one widget per control of the window model, at
// the model's positions, redrawn whenever the model reports a change; clicks
// become the window's handlers. It holds no behaviour of its own beyond the
// help button, which is the desktop's business.
class MainWindowView final : public QWidget {
    Q_OBJECT
  public:
    struct Setup {
        const PictureLookup& pictures;
        workflow::Dialogs& dialogs;
        ShellOpen shell;
        QString helpFile;
        // The label the learning animation plays on; placed at learningAnimation.
        QWidget* animationScreen = nullptr;
        // Opens the signal view for a key, or for the last capture's key when given none. When
        // empty, the window offers no signal view.
        std::function<void(const workflow::ImageButtonModel* key)> showSignal;
        // Gives the help page to the desktop's browser; Qt's desktop services when empty.
        UrlOpener openUrl;
    };

    MainWindowView(workflow::MainWindowController& window, Setup setup);
    ~MainWindowView() override;

    // The widget that shows the named control; nullptr when none does.
    QWidget* ControlWidget(const QString& name) const { return widgets_.value(name); }
    ImageButton* Button(const QString& name) const;

    // Centres the window on the primary screen.
    void CentreOnScreen();

  signals:
    // The window has closed for good; the program ends.
    void closed();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void BuildControls();
    void AddPicture(workflow::Control& control, QWidget* parent, bool stretch);
    void AddLabel(workflow::Control& control, const QFont& font, Qt::Alignment alignment);
    void AddMemo(workflow::Control& control);
    void AddCountdown(workflow::CountdownModel& countdown);
    ImageButton* AddButton(workflow::ImageButtonModel& button, QWidget* parent);
    void Place(const workflow::Control& control, QWidget* widget);
    void Render(const workflow::Control& control, workflow::ControlChange change);
    void ButtonClicked(ImageButton* button);
    void OnHelpButtonClicked();
    void AddSignalViewHooks(QWidget* remote);
    void ShowKeyMenu(const QPoint& globalPosition, const workflow::ImageButtonModel& key);
    void ModelClosed();

    workflow::MainWindowController& window_;
    Setup setup_;
    workflow::WindowModel::ListenerId listener_ = 0;
    QHash<QString, QWidget*> widgets_;
    std::unordered_map<const workflow::Control*, std::function<void(workflow::ControlChange)>>
        renderers_;
    bool shownOnce_ = false;
    bool inCloseEvent_ = false;
};

}  // namespace kv::app
