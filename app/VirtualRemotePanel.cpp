/*
 * Builds the control window of the virtual remote, whose buttons act directly on the
 * device::VirtualRemote it was given. These set the cable state, the basic information, the
 * per-operation failure switches and the room remote's infrared key presses, and can also load a
 * capture file or reset the table to factory. The window has two forms: a narrow compact strip
 * holding the capture state and the room keys, and the full form with every group. SetCollapsed
 * shows exactly one of them. A 250 ms timer calls Refresh, which copies the remote's cable and
 * capture state into the labels of both forms. Each action writes its outcome to the single
 * lastAction_ label.
 */
#include "app/VirtualRemotePanel.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "workflow/VirtualRemoteTexts.h"

namespace kv::app {
namespace {

using device::IrProtocol;
using device::RemoteOperation;

// Identification reads the basic information and the key-code table once,
// at start-up: the switches of those reads (and the cable, and the basic
// information) only show what they do when the program is started again.
constexpr const char* kStartupMark = "※";
// Shown at the foot of the full form, explaining the mark that WithStartupMark adds to group
// titles and to switch labels.
constexpr const char* kStartupNote =
    "※ 启动时用到：软件启动识别遥控器时才读取，设置后重新启动软件生效。"
    "两个读取失败的开关只对下一次启动有效，其余设置都会保存。";

// One failure switch: the operation it makes fail, its label, and whether that operation runs at
// start-up and so gets the mark.
struct Fault {
    RemoteOperation operation;
    const char* label;
    bool readAtStartup;
};
// BuildFaultGroup stores checkbox i in faults_[i] in this order; only BasicInfo and TableRead
// carry the start-up mark.
constexpr std::array<Fault, device::kRemoteOperationCount> kFaults = {{
    {RemoteOperation::CaptureMode, "进入学习状态失败", false},
    {RemoteOperation::Capture, "读取学到的编码失败", false},
    {RemoteOperation::BasicInfo, "读取基本信息失败", true},
    {RemoteOperation::TableRead, "读取按键编码表失败", true},
    {RemoteOperation::TableWrite, "写入按键编码表失败", false},
}};

// For example, ("读取基本信息失败", true) gives "读取基本信息失败 ※"; with false the label is returned unchanged.
QString WithStartupMark(const char* label, bool readAtStartup) {
    const QString text = QString::fromUtf8(label);
    return readAtStartup ? text + QStringLiteral(" ") + QString::fromUtf8(kStartupMark) : text;
}

// The room remote's keys; the commands are those of a common NEC television.
struct RoomKey {
    const char* label;
    std::uint32_t command;
};
// The eight keys are laid out in two columns in the compact form, four rows, and in four columns
// in the full form, two rows.
constexpr std::array<RoomKey, 8> kRoomKeys = {{
    {"电源", 0x08},
    {"AV/TV", 0x0B},
    {"音量+", 0x02},
    {"音量-", 0x03},
    {"1", 0x11},
    {"2", 0x12},
    {"频道+", 0x00},
    {"频道-", 0x01},
}};

// Trims whitespace and parses as base 16. For example, " 1f " gives 31. Empty text, non-hex text
// and values too large for an unsigned int give nothing.
std::optional<std::uint32_t> ParseHex(const QString& text) {
    bool ok = false;
    const uint value = text.trimmed().toUInt(&ok, 16);
    return ok ? std::optional<std::uint32_t>(value) : std::nullopt;
}

// With the window's margins, fits the main window's free left strip even on
// a 1024-pixel screen, where the main window is wider than the screen.
constexpr int kCompactWidth = 124;
constexpr int kWindowMargin = 6;

// Uppercase with no padding: 0x0B gives "B" and 0x08 gives "8". The room-key object names use
// this, as in "roomKey8".
QString Hex(std::uint32_t value) {
    return QString::number(value, 16).toUpper();
}

QString Describe(const device::VirtualRemoteProblem& problem) {
    return QString::fromStdString(workflow::DescribeVirtualRemoteProblem(problem));
}

}  // namespace

// Build order matters. The compact form and full_ must exist before SetCollapsed, and every label
// Refresh touches must exist before the first Refresh, which fills them without waiting for the
// first 250 ms tick.
VirtualRemotePanel::VirtualRemotePanel(device::VirtualRemote& remote, QWidget* parent)
    : QWidget(parent, Qt::Window), remote_(remote) {
    setObjectName(QStringLiteral("virtualRemotePanel"));
    setWindowTitle(QStringLiteral("虚拟遥控器"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(kWindowMargin, kWindowMargin, kWindowMargin, kWindowMargin);
    outer->addWidget(BuildCompactForm());
    full_ = new QWidget(this);
    auto* layout = new QVBoxLayout(full_);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* collapse = new QPushButton(QStringLiteral("收起"), full_);
    collapse->setObjectName(QStringLiteral("collapse"));
    collapse->setToolTip(QStringLiteral("收成窄条，不挡住主窗口"));
    connect(collapse, &QPushButton::clicked, this, [this] { SetCollapsed(true); });
    layout->addWidget(collapse, 0, Qt::AlignRight);
    layout->addWidget(BuildCableGroup());
    layout->addWidget(BuildIdentityGroup());
    layout->addWidget(BuildFaultGroup());
    layout->addWidget(BuildRoomRemoteGroup());
    auto* startupNote = new QLabel(QString::fromUtf8(kStartupNote), full_);
    startupNote->setObjectName(QStringLiteral("startupNote"));
    startupNote->setWordWrap(true);
    layout->addWidget(startupNote);
    outer->addWidget(full_);
    lastAction_ = new QLabel(this);
    lastAction_->setWordWrap(true);
    outer->addWidget(lastAction_);
    outer->addStretch();
    SetCollapsed(false);
    connect(&refresh_, &QTimer::timeout, this, &VirtualRemotePanel::Refresh);
    refresh_.start(250);
    Refresh();
}

// The cable group's four buttons call remote_ and then refresh at once, so the state label does
// not lag until the next tick.
QWidget* VirtualRemotePanel::BuildCableGroup() {
    auto* group = new QGroupBox(WithStartupMark("USB 连接", true), this);
    auto* layout = new QGridLayout(group);
    cableState_ = new QLabel(group);
    captureState_ = new QLabel(group);
    captureState_->setObjectName(QStringLiteral("captureState"));
    auto* unplug = new QPushButton(QStringLiteral("拔出"), group);
    auto* plugSame = new QPushButton(QStringLiteral("插回原遥控器"), group);
    auto* plugOther = new QPushButton(QStringLiteral("插入另一个遥控器"), group);
    plugOther->setToolTip(QStringLiteral("以下面填写的基本信息插入"));
    unplug->setObjectName(QStringLiteral("unplug"));
    plugSame->setObjectName(QStringLiteral("plugSame"));
    plugOther->setObjectName(QStringLiteral("plugOther"));
    // A factory-fresh remote with the next serial number: what cloning a
    // table into one remote after another needs.
    auto* plugNew = new QPushButton(QStringLiteral("插入新的遥控器（出厂状态）"), group);
    plugNew->setObjectName(QStringLiteral("plugNew"));
    // ShowIdentity writes into the identity fields, which are built later in the constructor; this
    // is safe because the handler runs only on a click.
    connect(plugNew, &QPushButton::clicked, this, [this] {
        ShowIdentity(remote_.PlugInAnother());
        Report(QStringLiteral("已插入新的遥控器"));
        Refresh();
    });
    connect(unplug, &QPushButton::clicked, this, [this] {
        remote_.Unplug();
        Refresh();
    });
    connect(plugSame, &QPushButton::clicked, this, [this] {
        remote_.PlugIn();
        Refresh();
    });
    // Plugs in with whatever the identity fields hold, including edits that were never applied.
    connect(plugOther, &QPushButton::clicked, this, [this] {
        remote_.PlugInAs(IdentityFromFields());
        Refresh();
    });
    layout->addWidget(cableState_, 0, 0, 1, 3);
    layout->addWidget(captureState_, 1, 0, 1, 3);
    layout->addWidget(unplug, 2, 0);
    layout->addWidget(plugSame, 2, 1);
    layout->addWidget(plugOther, 2, 2);
    layout->addWidget(plugNew, 3, 0, 1, 3);
    return group;
}

// The compact form: narrow enough for the main window's free left strip on
// a small screen, with what learning needs: whether the remote listens, and
// the room remote's keys.
QWidget* VirtualRemotePanel::BuildCompactForm() {
    // Fixed at 124 pixels; with the 6-pixel margins on both sides, the collapsed window's content
    // is 136 pixels wide.
    compact_ = new QWidget(this);
    compact_->setObjectName(QStringLiteral("compactForm"));
    compact_->setFixedWidth(kCompactWidth);
    auto* layout = new QGridLayout(compact_);
    layout->setContentsMargins(0, 0, 0, 0);
    compactState_ = new QLabel(compact_);
    compactState_->setObjectName(QStringLiteral("compactCaptureState"));
    compactState_->setWordWrap(true);
    layout->addWidget(compactState_, 0, 0, 1, 2);
    AddRoomKeys(compact_, layout, 1, 2, QStringLiteral("compactRoomKey"));
    auto* expand = new QPushButton(QStringLiteral("展开"), compact_);
    expand->setObjectName(QStringLiteral("expand"));
    connect(expand, &QPushButton::clicked, this, [this] { SetCollapsed(false); });
    // In two columns the eight keys fill rows 1 to 4, so the expand button goes in row 1 + 8/2 =
    // 5.
    layout->addWidget(expand, 1 + static_cast<int>(kRoomKeys.size()) / 2, 0, 1, 2);
    return compact_;
}

// Key i goes to row firstRow + i/columns, column i%columns; for example, with 4 columns key 5
// lands at row firstRow+1, column 1. Each handler captures its key by value.
void VirtualRemotePanel::AddRoomKeys(QWidget* group, QGridLayout* layout, int firstRow, int columns,
                                     const QString& namePrefix) {
    for (std::size_t i = 0; i < kRoomKeys.size(); ++i) {
        const RoomKey key = kRoomKeys[i];
        auto* button = new QPushButton(QString::fromUtf8(key.label), group);
        button->setObjectName(namePrefix + Hex(key.command));
        button->setToolTip(QStringLiteral("命令 0x") + Hex(key.command));
        connect(button, &QPushButton::clicked, this, [this, key] { PressRoomKey(key.command); });
        const int at = static_cast<int>(i);
        layout->addWidget(button, firstRow + at / columns, at % columns);
    }
}

// Exactly one form is visible afterwards, and adjustSize shrinks or grows the window to fit it.
void VirtualRemotePanel::SetCollapsed(bool collapsed) {
    compact_->setVisible(collapsed);
    full_->setVisible(!collapsed);
    setWindowTitle(collapsed ? QStringLiteral("虚拟遥控器（已收起）")
                             : QStringLiteral("虚拟遥控器"));
    adjustSize();
}

bool VirtualRemotePanel::Collapsed() const {
    // isVisibleTo checks visibility relative to this window, so the answer is right even while the
    // window itself is hidden.
    return compact_->isVisibleTo(this);
}

// Measures a form by switching to it, reading sizeHint and switching back. The window is therefore
// resized twice and its title set twice along the way.
QSize VirtualRemotePanel::SizeIn(bool collapsed) {
    const bool was = Collapsed();
    SetCollapsed(collapsed);
    const QSize size = sizeHint();
    SetCollapsed(was);
    return size;
}

QWidget* VirtualRemotePanel::BuildIdentityGroup() {
    auto* group =
        new QGroupBox(WithStartupMark("基本信息（重新插入或重新启动后读到）", true), this);
    auto* layout = new QGridLayout(group);
    identity_ = new QLineEdit(group);
    // Field length limits: 30 characters for the identity, 2 for each version part, and 4 for the
    // type code.
    identity_->setMaxLength(30);
    majorVersion_ = new QLineEdit(group);
    minorVersion_ = new QLineEdit(group);
    typeCode_ = new QLineEdit(group);
    majorVersion_->setMaxLength(2);
    minorVersion_->setMaxLength(2);
    typeCode_->setMaxLength(4);
    layout->addWidget(new QLabel(QStringLiteral("遥控器标识"), group), 0, 0);
    layout->addWidget(identity_, 0, 1, 1, 3);
    layout->addWidget(new QLabel(QStringLiteral("主版本"), group), 1, 0);
    layout->addWidget(majorVersion_, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("次版本"), group), 1, 2);
    layout->addWidget(minorVersion_, 1, 3);
    layout->addWidget(new QLabel(QStringLiteral("类型码"), group), 2, 0);
    layout->addWidget(typeCode_, 2, 1);
    auto* apply = new QPushButton(QStringLiteral("应用"), group);
    auto* defaults = new QPushButton(QStringLiteral("恢复默认"), group);
    layout->addWidget(apply, 3, 2);
    layout->addWidget(defaults, 3, 3);
    // Only sets the identity on the remote; as the group title says, it is read again after
    // replugging or restarting.
    connect(apply, &QPushButton::clicked, this, [this] {
        remote_.SetIdentity(IdentityFromFields());
        Report(QStringLiteral("基本信息已更改"));
    });
    connect(defaults, &QPushButton::clicked, this, [this] {
        // Both the fields and the remote take the default, so the two stay in step.
        ShowIdentity(device::DefaultRemoteIdentity());
        remote_.SetIdentity(device::DefaultRemoteIdentity());
        Report(QStringLiteral("基本信息已恢复默认"));
    });
    // The fields start from the remote's current identity.
    ShowIdentity(remote_.Identity());
    return group;
}

QWidget* VirtualRemotePanel::BuildFaultGroup() {
    auto* group = new QGroupBox(QStringLiteral("故障开关"), this);
    auto* layout = new QVBoxLayout(group);
    for (std::size_t i = 0; i < kFaults.size(); ++i) {
        const Fault fault = kFaults[i];
        auto* box = new QCheckBox(WithStartupMark(fault.label, fault.readAtStartup), group);
        // Each switch starts from the remote's state and applies the moment it is toggled, with no
        // apply button.
        box->setChecked(remote_.IsFailing(fault.operation));
        connect(box, &QCheckBox::toggled, this,
                [this, fault](bool failing) { remote_.SetFailing(fault.operation, failing); });
        faults_[i] = box;
        layout->addWidget(box);
    }
    return group;
}

QWidget* VirtualRemotePanel::BuildRoomRemoteGroup() {
    auto* group =
        new QGroupBox(QStringLiteral("房间遥控器（遥控器正在接收时按键才会被收到）"), this);
    auto* layout = new QGridLayout(group);
    protocol_ = new QComboBox(group);
    for (const IrProtocol protocol : device::AllIrProtocols()) {
        const std::string_view name = device::IrProtocolName(protocol);
        // The item data holds the protocol's enum value as an int, which PressRoomKey casts back.
        protocol_->addItem(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())),
                           static_cast<int>(protocol));
    }
    address_ = new QLineEdit(QStringLiteral("04"), group);
    command_ = new QLineEdit(QStringLiteral("08"), group);
    layout->addWidget(new QLabel(QStringLiteral("协议"), group), 0, 0);
    layout->addWidget(protocol_, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("地址（十六进制）"), group), 0, 2);
    layout->addWidget(address_, 0, 3);
    // The keys take rows 1 and 2 in four columns, which is why the command row is 3 and the
    // factory button sits in row 4.
    AddRoomKeys(group, layout, 1, 4, QStringLiteral("roomKey"));
    auto* press = new QPushButton(QStringLiteral("按下"), group);
    connect(press, &QPushButton::clicked, this, [this] {
        if (const auto command = ParseHex(command_->text())) {
            PressRoomKey(*command);
        } else {
            Report(QStringLiteral("命令不是十六进制数"));
        }
    });
    layout->addWidget(new QLabel(QStringLiteral("命令（十六进制）"), group), 3, 0);
    layout->addWidget(command_, 3, 1);
    layout->addWidget(press, 3, 2);
    auto* file = new QPushButton(QStringLiteral("载入捕获文件…"), group);
    connect(file, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("捕获文件"));
        if (!path.isEmpty()) {
            const device::CatchOutcome missed = remote_.LoadCaptureFile(path.toStdString());
            // An outcome holding a problem is described; an empty one means the file was loaded.
            Report(missed ? Describe(*missed) : QStringLiteral("已载入 ") + path);
        }
    });
    layout->addWidget(file, 3, 3);
    auto* factory = new QPushButton(QStringLiteral("恢复出厂按键表"), group);
    connect(factory, &QPushButton::clicked, this, [this] {
        // Per the message, the reset table shows only after the software restarts.
        Report(remote_.ResetToFactory() ? QStringLiteral("按键表已恢复出厂状态，重新启动软件后可见")
                                        : QStringLiteral("按键表恢复失败"));
    });
    layout->addWidget(factory, 4, 0, 1, 2);
    return group;
}

// The protocol comes from the combo box and the address from its field. Returns an empty string
// when the press was caught. When it was missed, returns the description of the problem. When the
// address is not hex, returns the complaint now in lastAction_, and nothing is sent.
QString VirtualRemotePanel::PressRoomKey(std::uint32_t command) {
    const auto protocol = static_cast<IrProtocol>(protocol_->currentData().toInt());
    const auto address = ParseHex(address_->text());
    if (!address) {
        Report(QStringLiteral("地址不是十六进制数"));
        return lastAction_->text();
    }
    const device::CatchOutcome missed = remote_.PressRoomKey(protocol, *address, command);
    QString why = missed ? Describe(*missed) : QString();
    Report(missed ? why
                  : QStringLiteral("已发出 %1 地址 0x%2 命令 0x%3")
                        .arg(protocol_->currentText(), Hex(*address), Hex(command)));
    // Refreshes at once so the capture state shows whether the press was caught.
    Refresh();
    return why;
}

void VirtualRemotePanel::SetProtocol(IrProtocol protocol) {
    // findData gives -1 for an unknown protocol, which leaves the combo box with no selection.
    protocol_->setCurrentIndex(protocol_->findData(static_cast<int>(protocol)));
}

void VirtualRemotePanel::SetAddress(std::uint32_t address) {
    address_->setText(Hex(address));
}

// The fields are taken verbatim, with no trimming or checks.
device::RemoteIdentity VirtualRemotePanel::IdentityFromFields() const {
    return {identity_->text().toStdString(), majorVersion_->text().toStdString(),
            minorVersion_->text().toStdString(), typeCode_->text().toStdString()};
}

void VirtualRemotePanel::ShowIdentity(const device::RemoteIdentity& identity) {
    // Only the identity is trimmed, so a padded identity read back through IdentityFromFields
    // comes back without its padding.
    identity_->setText(QString::fromStdString(identity.identity).trimmed());
    majorVersion_->setText(QString::fromStdString(identity.majorVersion));
    minorVersion_->setText(QString::fromStdString(identity.minorVersion));
    typeCode_->setText(QString::fromStdString(identity.typeCode));
}

void VirtualRemotePanel::Refresh() {
    cableState_->setText(remote_.IsPlugged()
                             ? QStringLiteral("已连接：") +
                                   QString::fromStdString(remote_.Identity().identity).trimmed()
                             : QStringLiteral("已拔出"));
    // Whether a press now would be caught: the operator presses the room
    // remote's key only while the learning remote listens.
    const bool listening = remote_.InCaptureMode();
    const bool holding = remote_.HoldsCaughtSignal();
    captureState_->setProperty("listening", listening);
    captureState_->setText(listening ? QStringLiteral("● 正在接收信号：现在按房间遥控器的键")
                           : holding ? QStringLiteral("已收到信号，等待软件读取")
                                     : QStringLiteral("○ 未在接收：按键不会被收到"));
    captureState_->setStyleSheet(listening ? QStringLiteral("color: #0a7d20; font-weight: bold;")
                                           : QString());
    // The compact label mirrors both the text and the style of the full label.
    compactState_->setText(captureState_->text());
    compactState_->setStyleSheet(captureState_->styleSheet());
}

void VirtualRemotePanel::Report(const QString& text) {
    lastAction_->setText(text);
}

}  // namespace kv::app
