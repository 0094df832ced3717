/*
 * Implements the dialog interface with a QMessageBox. The requested button set maps to a list of
 * labelled buttons, each paired with its answer and Qt role. After exec, the clicked button is
 * matched back to its answer by position in that list.
 */
#include "app/QtDialogs.h"

#include <QMessageBox>
#include <QPushButton>
#include <vector>

namespace kv::app {
namespace {

using workflow::DialogAnswer;
using workflow::DialogButtons;

struct ButtonChoice {
    const char* text;
    DialogAnswer answer;
    QMessageBox::ButtonRole role;
};

// Ok, and any value outside the listed cases, yields the single OK button.
std::vector<ButtonChoice> ChoicesFor(DialogButtons buttons) {
    switch (buttons) {
        case DialogButtons::YesNo:
            return {{"是", DialogAnswer::Yes, QMessageBox::YesRole},
                    {"否", DialogAnswer::No, QMessageBox::NoRole}};
        case DialogButtons::RetryCancel:
            return {{"重试", DialogAnswer::Retry, QMessageBox::AcceptRole},
                    {"取消", DialogAnswer::Cancel, QMessageBox::RejectRole}};
        case DialogButtons::OkCancel:
            return {{"确定", DialogAnswer::Ok, QMessageBox::AcceptRole},
                    {"取消", DialogAnswer::Cancel, QMessageBox::RejectRole}};
        case DialogButtons::Ok:
            break;
    }
    return {{"确定", DialogAnswer::Ok, QMessageBox::AcceptRole}};
}

}  // namespace

DialogAnswer QtDialogs::Ask(const std::string& text, const std::string& caption,
                            DialogButtons buttons) {
    // An information icon for a lone OK, a question icon otherwise.
    QMessageBox box(buttons == DialogButtons::Ok ? QMessageBox::Information : QMessageBox::Question,
                    QString::fromStdString(caption), QString::fromStdString(text),
                    QMessageBox::NoButton, parent_.data());
    const std::vector<ButtonChoice> choices = ChoicesFor(buttons);
    std::vector<QPushButton*> pushButtons;
    pushButtons.reserve(choices.size());
    for (const ButtonChoice& choice : choices) {
        pushButtons.push_back(box.addButton(QString::fromUtf8(choice.text), choice.role));
    }
    if (parent_ != nullptr) {
        // exec() would make the box application-modal; a person must still
        // reach the virtual remote's window to answer a box by plugging in.
        box.setWindowModality(Qt::WindowModal);
    }
    // The first button is the default, so Enter picks Yes, Retry or OK.
    box.setDefaultButton(pushButtons.front());
    // Closing the box counts as the last button: No, Cancel, or OK alone.
    box.setEscapeButton(pushButtons.back());
    box.exec();
    // The clicked button is looked up among the added ones. If none matches, the last button's
    // answer is returned, the same as escape.
    for (std::size_t i = 0; i < pushButtons.size(); ++i) {
        if (box.clickedButton() == pushButtons[i]) {
            return choices[i].answer;
        }
    }
    return choices.back().answer;
}

}  // namespace kv::app
