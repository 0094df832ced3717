#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>
#include <array>

#include "device/VirtualRemote.h"

namespace kv::app {

// The control window of the built-in virtual remote, shown beside the main
// window: the USB cable, the basic information the remote reports, switches
// that make its operations fail, and a room remote whose key presses the
// remote catches while it listens in capture mode.
class VirtualRemotePanel final : public QWidget {
    Q_OBJECT
  public:
    explicit VirtualRemotePanel(device::VirtualRemote& remote, QWidget* parent = nullptr);

    // Presses a key of the room remote with the protocol and address chosen
    // in the window; the answer is shown and returned (empty when sent).
    QString PressRoomKey(std::uint32_t command);
    void SetProtocol(device::IrProtocol protocol);
    void SetAddress(std::uint32_t address);

    // The compact form shows only whether the remote listens and the room
    // remote's keys, narrow enough to leave the main window's controls free
    // on a small screen; the operator can expand it again.
    void SetCollapsed(bool collapsed);
    bool Collapsed() const;
    // The window's size in either form.
    QSize SizeIn(bool collapsed);
    // Shows the remote's state now (a timer does so four times a second).
    void Refresh();

  private:
    QWidget* BuildCompactForm();
    void AddRoomKeys(QWidget* group, QGridLayout* layout, int firstRow, int columns,
                     const QString& namePrefix);
    QWidget* BuildCableGroup();
    QWidget* BuildIdentityGroup();
    QWidget* BuildFaultGroup();
    QWidget* BuildRoomRemoteGroup();
    device::RemoteIdentity IdentityFromFields() const;
    void ShowIdentity(const device::RemoteIdentity& identity);
    void Report(const QString& text);

    device::VirtualRemote& remote_;
    QLabel* cableState_ = nullptr;
    QLabel* captureState_ = nullptr;
    QLabel* compactState_ = nullptr;
    QWidget* compact_ = nullptr;
    QWidget* full_ = nullptr;
    QLabel* lastAction_ = nullptr;
    QLineEdit* identity_ = nullptr;
    QLineEdit* majorVersion_ = nullptr;
    QLineEdit* minorVersion_ = nullptr;
    QLineEdit* typeCode_ = nullptr;
    QComboBox* protocol_ = nullptr;
    QLineEdit* address_ = nullptr;
    QLineEdit* command_ = nullptr;
    std::array<QCheckBox*, device::kRemoteOperationCount> faults_{};
    QTimer refresh_;
};

}  // namespace kv::app
