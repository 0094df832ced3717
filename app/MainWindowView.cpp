/*
 * Builds one widget for each control of the controller's window model and keeps it in step with
 * model changes. Place records a renderer for a control, keyed by its address. The Add helpers
 * wrap that renderer so it also refreshes a picture, text, the memo's lines or the countdown, and
 * Render hands each reported change to it. Clicks are matched to model buttons by identity and
 * passed to the controller, except help, which opens the page here. A close goes through the
 * controller's close query, and the model's closed notice closes the widget and emits closed
 * through the event queue.
 */
#include "app/MainWindowView.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include "app/HelpPage.h"
#include "app/PictureBox.h"

namespace kv::app {
namespace {

using workflow::Control;
using workflow::ControlChange;

// The signal view's button: under the help button, in the command buttons' dark panel.
const QRect kSignalButtonArea(966, 140, 56, 26);

// The window's blue, 0xA87C35 as the design stores it (blue, green, red).
const QColor kWindowColour(53, 124, 168);

// The control's name is both the widget's object name and its key in widgets_, so lookups such as
// the remote picture's "ykqbox" depend on it.
QString Name(const Control& control) {
    return QString::fromStdString(control.Name());
}

QFont StatusFont() {
    QFont font;
    // The designed face first; on a machine without it, the Chinese face
    // that the program installs with it.
    font.setFamilies({QStringLiteral("文鼎CS中等线"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setPixelSize(15);
    font.setBold(true);
    return font;
}

QFont InfoFont() {
    QFont font;
    font.setFamilies({QStringLiteral("WenQuanYi Micro Hei")});
    font.setPixelSize(13);
    return font;
}

}  // namespace

MainWindowView::MainWindowView(workflow::MainWindowController& window, Setup setup)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
      window_(window),
      setup_(std::move(setup)) {
    setObjectName(QStringLiteral("mainlernix"));
    setWindowTitle(QString::fromUtf8(workflow::kWindowCaption));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, kWindowColour);
    setPalette(colours);
    setAutoFillBackground(true);
    const workflow::Geometry& area = window_.Model().background.GetGeometry();
    // The window's size is the background picture's area and cannot change; every other control is
    // placed in these coordinates.
    setFixedSize(area.width, area.height);
    BuildControls();
    // The listener and the closed hook both capture this, so the destructor removes them; the
    // controls are built first so that every change finds its renderer.
    listener_ = window_.Model().AddListener(
        [this](const Control& control, ControlChange change) { Render(control, change); });
    window_.Model().SetClosedListener([this] { ModelClosed(); });
}

MainWindowView::~MainWindowView() {
    window_.Model().RemoveListener(listener_);
    window_.Model().SetClosedListener({});
}

ImageButton* MainWindowView::Button(const QString& name) const {
    return qobject_cast<ImageButton*>(widgets_.value(name));
}

void MainWindowView::CentreOnScreen() {
    // Uses the available area, which leaves out panels such as a taskbar; with no primary screen
    // the window stays where it is.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = geometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void MainWindowView::BuildControls() {
    workflow::WindowModel& model = window_.Model();
    // Component order is stacking order: the background first, the buttons last.
    AddPicture(model.background, this, false);
    AddPicture(model.remoteBox, this, true);
    AddPicture(model.hintPicture, this, true);
    if (setup_.animationScreen != nullptr) {
        // The view takes ownership of the animation label. Place moves it to learningAnimation's
        // geometry and gives it only the generic visibility, enabled and position handling.
        setup_.animationScreen->setParent(this);
        Place(model.learningAnimation, setup_.animationScreen);
    }
    AddLabel(model.statusLine, StatusFont(), Qt::AlignCenter);
    for (Control* panel : {&model.learnedKeysPanel, &model.learningPanel, &model.deletingPanel,
                           &model.noLearnedKeyPanel}) {
        AddPicture(*panel, this, false);
    }
    for (Control* label : {&model.remoteModelLabel, &model.softwareVersionLabel,
                           &model.firmwareVersionLabel, &model.linkStateLabel}) {
        AddLabel(*label, InfoFont(), Qt::AlignLeft | Qt::AlignVCenter);
    }
    for (workflow::ImageButtonModel* button :
         {&model.closeButton, &model.updateButton, &model.helpButton, &model.learnButton,
          &model.deleteButton}) {
        ImageButton* widget = AddButton(*button, this);
        // The four command buttons show the hand once the mouse has been over
        // them; nothing sets the cursor back.
        if (button != &model.deleteButton) {
            // The widget is the connection's context, so the connection ends when the button is
            // deleted.
            connect(widget, &ImageButton::mouseMoved, widget,
                    [widget] { widget->setCursor(Qt::PointingHandCursor); });
        }
    }
    // Keys are children of the remote's picture, looked up by its control name, so their model
    // positions are relative to that picture; this relies on remoteBox having been added above.
    QWidget* remote = widgets_.value(QStringLiteral("ykqbox"));
    for (workflow::ImageButtonModel* key : model.KeyButtons()) {
        AddButton(*key, remote);
    }
    AddSignalViewHooks(remote);
    AddCountdown(model.captureCountdown);
    AddMemo(model.tableLog);
    AddMemo(model.captureLog);
}

// Gives the widget the control's current geometry, visibility and enabled state and records a
// renderer for later changes; the map assignment replaces any earlier renderer for the control.
// Picture, text, lines and marker changes only schedule a repaint here, and the Add helpers handle
// their content.
void MainWindowView::Place(const Control& control, QWidget* widget) {
    const workflow::Geometry& g = control.GetGeometry();
    widget->setObjectName(Name(control));
    widget->setGeometry(g.left, g.top, g.width, g.height);
    widget->setVisible(control.Visible());
    widget->setEnabled(control.Enabled());
    widgets_.insert(Name(control), widget);
    // Holds the control by reference, so the model must outlive this view.
    renderers_[&control] = [this, &control, widget](ControlChange change) {
        switch (change) {
            case ControlChange::Visible:
                widget->setVisible(control.Visible());
                break;
            case ControlChange::Enabled:
                widget->setEnabled(control.Enabled());
                break;
            case ControlChange::Position: {
                const workflow::Geometry& at = control.GetGeometry();
                widget->setGeometry(at.left, at.top, at.width, at.height);
                break;
            }
            case ControlChange::Repaint:
                // Repaint paints at once; the content changes below only schedule a repaint.
                widget->repaint();
                break;
            case ControlChange::Picture:
            case ControlChange::Text:
            case ControlChange::Lines:
            case ControlChange::Marker:
                widget->update();
                break;
        }
    };
}

void MainWindowView::AddPicture(Control& control, QWidget* parent, bool stretch) {
    auto* box = new PictureBox(stretch, parent);
    box->SetPixmap(setup_.pictures.Pixmap(control.Picture()));
    Place(control, box);
    // Copies the renderer Place just recorded and wraps it: the new one refreshes the pixmap on a
    // Picture change, then runs the copy. Place must come first, since calling an empty
    // std::function throws bad_function_call.
    auto place = renderers_[&control];
    renderers_[&control] = [this, &control, box, place](ControlChange change) {
        if (change == ControlChange::Picture) {
            box->SetPixmap(setup_.pictures.Pixmap(control.Picture()));
        }
        place(change);
    };
}

void MainWindowView::AddLabel(Control& control, const QFont& font, Qt::Alignment alignment) {
    auto* label = new QLabel(this);
    label->setFont(font);
    label->setAlignment(alignment);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    label->setText(QString::fromStdString(control.Text()));
    Place(control, label);
    // Same wrapping as in AddPicture, with the text refreshed first.
    auto place = renderers_[&control];
    renderers_[&control] = [&control, label, place](ControlChange change) {
        if (change == ControlChange::Text) {
            label->setText(QString::fromStdString(control.Text()));
        }
        place(change);
    };
}

void MainWindowView::AddMemo(Control& control) {
    auto* memo = new QPlainTextEdit(this);
    memo->setReadOnly(true);
    Place(control, memo);
    auto place = renderers_[&control];
    renderers_[&control] = [&control, memo, place](ControlChange change) {
        // Each Lines change appends just the model's last line; earlier lines are not read again,
        // and an empty list adds nothing.
        if (change == ControlChange::Lines && !control.Lines().empty()) {
            memo->appendPlainText(QString::fromStdString(control.Lines().back()));
        }
        place(change);
    };
}

void MainWindowView::AddCountdown(workflow::CountdownModel& countdown) {
    // A thin bar that runs down over the strip's width, the seconds under it and the cancel
    // button beside them: white on the window's blue, like the labels.
    auto* panel = new QWidget(this);
    auto* bar = new QProgressBar(panel);
    bar->setObjectName(QStringLiteral("captureCountdownBar"));
    bar->setTextVisible(false);
    bar->setFixedHeight(6);
    bar->setStyleSheet(
        QStringLiteral("QProgressBar { background: #1d4f73; border: none; border-radius: 3px; }"
                       "QProgressBar::chunk { background: #ffaa00; border-radius: 3px; }"));
    auto* seconds = new QLabel(panel);
    seconds->setObjectName(QStringLiteral("captureCountdownText"));
    seconds->setFont(InfoFont());
    seconds->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    auto* cancel = new QPushButton(QStringLiteral("取消本键（Esc）"), panel);
    cancel->setObjectName(QStringLiteral("cancelCollectionButton"));
    // The button never takes keyboard focus, so clicking it leaves focus on the window.
    cancel->setFocusPolicy(Qt::NoFocus);
    cancel->setCursor(Qt::PointingHandCursor);
    cancel->setToolTip(QStringLiteral("不再等待这个按键的信号，学习状态不变"));
    cancel->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background: #1d4f73; border: 1px solid #8fb8d8;"
                       " border-radius: 4px; font-size: 12px; padding: 1px 8px; }"
                       "QPushButton:hover { background: #2a6a96; }"));
    auto* layout = new QGridLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setVerticalSpacing(3);
    layout->addWidget(bar, 0, 0, 1, 2);
    layout->addWidget(seconds, 1, 0);
    layout->addWidget(cancel, 1, 1, Qt::AlignRight);
    Place(countdown, panel);
    auto show = [&countdown, bar, seconds] {
        // A range of at least 1 keeps a zero-second countdown from giving QProgressBar the 0 to 0
        // range it shows as busy; for example, Seconds 0 gives 0 to 1. The value is clamped into
        // that range, so 12 left of 10 simply fills the bar.
        bar->setRange(0, std::max(1, countdown.Seconds()));
        bar->setValue(std::clamp(countdown.SecondsLeft(), 0, bar->maximum()));
        seconds->setText(QStringLiteral("还剩 %1 秒").arg(countdown.SecondsLeft()));
    };
    // Fills the bar and the text before any change arrives.
    show();
    auto place = renderers_[&countdown];
    renderers_[&countdown] = [show, place](ControlChange change) {
        if (change == ControlChange::Text) {
            show();
        }
        place(change);
    };
    // Runs the same handler as the Esc key in keyPressEvent.
    connect(cancel, &QPushButton::clicked, this, [this] { window_.OnCancelCollectionClicked(); });
}

ImageButton* MainWindowView::AddButton(workflow::ImageButtonModel& button, QWidget* parent) {
    auto* widget = new ImageButton(button, setup_.pictures, setup_.shell, parent);
    widgets_.insert(Name(button), widget);
    // Buttons skip Place: Sync rereads all of the model's state, so any change reruns it, and
    // Repaint also paints at once.
    renderers_[&button] = [widget](ControlChange change) {
        widget->Sync();
        if (change == ControlChange::Repaint) {
            widget->repaint();
        }
    };
    connect(widget, &ImageButton::clicked, this, [this, widget] { ButtonClicked(widget); });
    return widget;
}

void MainWindowView::Render(const Control& control, ControlChange change) {
    // Changes for controls without a widget are ignored.
    const auto found = renderers_.find(&control);
    if (found != renderers_.end()) {
        found->second(change);
    }
}

void MainWindowView::ButtonClicked(ImageButton* button) {
    workflow::WindowModel& model = window_.Model();
    workflow::ImageButtonModel& pressed = button->Model();
    // Buttons are matched by the model object's address, not by name; any button that is none of
    // the five commands is taken to be a remote key.
    if (&pressed == &model.closeButton) {
        window_.OnCloseButtonClicked();
    } else if (&pressed == &model.updateButton) {
        window_.OnUpdateButtonClicked();
    } else if (&pressed == &model.helpButton) {
        OnHelpButtonClicked();
    } else if (&pressed == &model.learnButton) {
        window_.OnLearnButtonClicked();
    } else if (&pressed == &model.deleteButton) {
        window_.OnDeleteButtonClicked();
    } else {
        window_.OnKeyButtonClicked(pressed);
    }
}

void MainWindowView::OnHelpButtonClicked() {
    // Only a missing page is reported; a page shown in the browser or in the window needs nothing
    // more.
    if (ShowHelpPage(setup_.helpFile, this, setup_.openUrl) == HelpShown::Missing) {
        setup_.dialogs.Ask("找不到帮助文件！", workflow::kPromptCaption,
                           workflow::DialogButtons::Ok);
    }
}

void MainWindowView::AddSignalViewHooks(QWidget* remote) {
    // Without showSignal, neither the right-click menu nor the signal button is created.
    if (!setup_.showSignal) {
        return;
    }
    // A right click on a key, enabled or not, reaches the remote's picture: keys ignore it.
    remote->installEventFilter(this);
    // Beside the window's log, under the command buttons: the last capture's signal.
    auto* button = new QPushButton(QStringLiteral("信号"), this);
    button->setObjectName(QStringLiteral("signalViewButton"));
    button->setToolTip(QStringLiteral("查看最近一次收到的信号"));
    button->setGeometry(kSignalButtonArea);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background: #1d4f73; border: 1px solid #8fb8d8;"
                       " border-radius: 4px; font-size: 13px; }"
                       "QPushButton:hover { background: #2a6a96; }"));
    // nullptr asks for the last capture's key.
    connect(button, &QPushButton::clicked, this, [this] { setup_.showSignal(nullptr); });
}

bool MainWindowView::eventFilter(QObject* watched, QEvent* event) {
    auto* remote = widgets_.value(QStringLiteral("ykqbox"));
    if (watched == remote && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // childAt gives the deepest child under the point, which for a key is its ImageButton;
        // releases elsewhere, and other mouse buttons, pass on as usual.
        auto* key = qobject_cast<ImageButton*>(remote->childAt(mouse->position().toPoint()));
        if (mouse->button() == Qt::RightButton && key != nullptr) {
            // Once the key has finished with this release, so it moves back before the menu
            // takes the mouse.
            const QPoint at = mouse->globalPosition().toPoint();
            // The key's model, not its widget, goes to the queued call, and the menu's action
            // later uses it by reference.
            const workflow::ImageButtonModel* model = &key->Model();
            QMetaObject::invokeMethod(
                this, [this, at, model] { ShowKeyMenu(at, *model); }, Qt::QueuedConnection);
            // Consumes the release so that nothing else handles it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindowView::ShowKeyMenu(const QPoint& globalPosition,
                                 const workflow::ImageButtonModel& key) {
    // The menu deletes itself once closed, and popup does not block, so this returns at once.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("keyMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(QStringLiteral("查看信号…"), this, [this, &key] { setup_.showSignal(&key); });
    menu->popup(globalPosition);
}

void MainWindowView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first show reaches the controller; showing the window again after hiding it does
    // not.
    if (!shownOnce_) {
        shownOnce_ = true;
        window_.OnShow();
    }
}

void MainWindowView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Escape cancels the current key's collection instead of going to the base class.
        window_.OnCancelCollectionClicked();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MainWindowView::closeEvent(QCloseEvent* event) {
    // Once the model has closed, as when ModelClosed queued this close, the event is accepted
    // without asking again.
    if (window_.Model().Closed()) {
        event->accept();
        return;
    }
    // The system's close command goes through the window's close query.
    inCloseEvent_ = true;
    window_.Close();
    inCloseEvent_ = false;
    // When the close query keeps the model open, ignoring the event keeps the window open.
    if (window_.Model().Closed()) {
        event->accept();
    } else {
        event->ignore();
    }
}

void MainWindowView::ModelClosed() {
    // Closing from inside a handler (the show, a click, the watcher's end):
    // the widget closes once that handler has returned.
    if (!inCloseEvent_) {
        // The queued close comes back through closeEvent, where Closed() is now true, so the event
        // is accepted.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    }
    // closed is queued in either case, so its receivers run after the current handler returns.
    QMetaObject::invokeMethod(this, &MainWindowView::closed, Qt::QueuedConnection);
}

}  // namespace kv::app
