/*
 * Drives the table tools window: it saves the plugged-in remote's key table to a file, writes a
 * table file into the remote, clones the remote's table into one remote after another, and lists
 * the write journal. Every write first passes ReadyToWrite, which needs an idle main window and an
 * open journal. It then calls Hold on the held remote and hands the provisioning layer a
 * ProvisioningPorts bundle of cable, journal, backup store, clock and program name. Clone mode
 * keeps a CloneSession alive in clone_ and polls it on a 200 ms timer, with polling_ blocking
 * re-entry. Any write or clone run that reached a remote ends in AfterWriting, which closes the
 * main window.
 */
#include "app/TableToolsWindow.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QVBoxLayout>
#include <utility>

#include "provisioning/TableWriter.h"

namespace kv::app {
namespace {

using provisioning::TableFileFault;
using provisioning::WriteOutcome;

// Passed as the program name to the remote-table read and to every ProvisioningPorts built here.
constexpr const char* kProgram = "kvlearn";
// Interval of clonePoll_ while clone mode runs, which gives five polls a second.
constexpr int kClonePollMs = 200;

// fromStdString reads the bytes as UTF-8, so identities, paths and problems from the provisioning
// layer keep their Chinese text.
QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// Turns a table-file fault into the operator's message. None gives a "normal" text, and a value
// outside the enum falls out of the switch and yields an empty string.
QString FileFault(TableFileFault fault) {
    switch (fault) {
        case TableFileFault::None:
            return QStringLiteral("正常");
        case TableFileFault::Unreadable:
            return QStringLiteral("无法读取文件");
        case TableFileFault::TooLarge:
            return QStringLiteral("文件太大，不是按键表文件");
        case TableFileFault::Damaged:
            return QStringLiteral("文件已损坏或不完整");
        case TableFileFault::Foreign:
            return QStringLiteral("不是本软件的按键表文件");
        case TableFileFault::NewerVersion:
            return QStringLiteral("文件由更新版本的软件保存");
        case TableFileFault::OtherRemoteType:
            return QStringLiteral("按键表来自其他型号或版本的遥控器");
        case TableFileFault::TableNotWritable:
            return QStringLiteral("按键表超出遥控器容量或数据有误");
        case TableFileFault::ChecksumMismatch:
            return QStringLiteral("按键表与校验码不符");
        case TableFileFault::KeyStatesMismatch:
            return QStringLiteral("按键状态与按键表不符");
        case TableFileFault::SaveFailed:
            return QStringLiteral("无法写入文件");
    }
    return {};
}

}  // namespace

// backups_ is built from setup_.dataFolder, which works only because setup_ is declared before
// backups_ in the class and so is initialised first.
TableToolsWindow::TableToolsWindow(Setup setup, QWidget* parent)
    : QWidget(parent, Qt::Window),
      setup_(std::move(setup)),
      backups_(setup_.dataFolder / provisioning::kBackupFolderName) {
    // Object names let the tests and the tour find the widgets.
    setObjectName(QStringLiteral("tableToolsWindow"));
    setWindowTitle(QStringLiteral("按键表复制"));
    auto* layout = new QVBoxLayout(this);
    remoteLabel_ = new QLabel(QStringLiteral("本遥控器："), this);
    remoteLabel_->setObjectName(QStringLiteral("thisRemote"));
    layout->addWidget(remoteLabel_);

    auto* fileGroup = new QGroupBox(QStringLiteral("按键表文件"), this);
    auto* fileLayout = new QVBoxLayout(fileGroup);
    auto* save = new QPushButton(QStringLiteral("保存本遥控器按键表…"), fileGroup);
    auto* load = new QPushButton(QStringLiteral("从文件写入本遥控器…"), fileGroup);
    save->setObjectName(QStringLiteral("saveTable"));
    load->setObjectName(QStringLiteral("loadTable"));
    fileLayout->addWidget(save);
    fileLayout->addWidget(load);
    layout->addWidget(fileGroup);

    auto* cloneGroup =
        new QGroupBox(QStringLiteral("复制模式：把本遥控器的按键表写入其他遥控器"), this);
    auto* cloneLayout = new QVBoxLayout(cloneGroup);
    cloneButton_ = new QPushButton(QStringLiteral("开始复制"), cloneGroup);
    cloneButton_->setObjectName(QStringLiteral("cloneButton"));
    cloneCount_ = new QLabel(QStringLiteral("已完成：0 个遥控器"), cloneGroup);
    cloneCount_->setObjectName(QStringLiteral("cloneCount"));
    lastRemote_ = new QLabel(QStringLiteral("最近一个：—"), cloneGroup);
    lastRemote_->setObjectName(QStringLiteral("lastRemote"));
    lastRemote_->setWordWrap(true);
    cloneLayout->addWidget(cloneButton_);
    cloneLayout->addWidget(cloneCount_);
    cloneLayout->addWidget(lastRemote_);
    layout->addWidget(cloneGroup);

    auto* journal = new QPushButton(QStringLiteral("写入记录…"), this);
    journal->setObjectName(QStringLiteral("showJournal"));
    layout->addWidget(journal);
    // The one status line: every action's outcome replaces the text of the one before.
    lastAction_ = new QLabel(this);
    lastAction_->setObjectName(QStringLiteral("lastAction"));
    lastAction_->setWordWrap(true);
    lastAction_->setMinimumWidth(360);
    layout->addWidget(lastAction_);
    layout->addStretch();

    connect(save, &QPushButton::clicked, this, &TableToolsWindow::SaveTable);
    connect(load, &QPushButton::clicked, this, &TableToolsWindow::LoadTable);
    connect(cloneButton_, &QPushButton::clicked, this, &TableToolsWindow::ToggleClone);
    connect(journal, &QPushButton::clicked, this, &TableToolsWindow::ShowJournal);
    // Only connected here; the timer runs only between starting and stopping clone mode in
    // ToggleClone.
    connect(&clonePoll_, &QTimer::timeout, this, &TableToolsWindow::PollClone);
}

TableToolsWindow::~TableToolsWindow() = default;

void TableToolsWindow::showEvent(QShowEvent* event) {
    // Read when shown, after identification: the start-up reads the remote
    // exactly as it would without this window.
    if (!clone_) {
        // Skipped while clone mode runs, so showing the window again does not read the cable
        // between the session's polls, and the label keeps naming the source remote.
        const provisioning::RemoteInfo info = provisioning::ReadRemoteInfo(setup_.remote);
        // When the read fails, the label says "not connected" instead of an identity.
        remoteLabel_->setText(QStringLiteral("本遥控器：") +
                              (info.read ? Text(info.remote.identity) : QStringLiteral("未连接")));
    }
    QWidget::showEvent(event);
}

void TableToolsWindow::Report(const QString& text) {
    lastAction_->setText(text);
}

// The journal is opened only when first needed and then kept for the window's lifetime. When the
// open fails, the error is reported and journal_ stays empty, so the next call tries again.
provisioning::Journal* TableToolsWindow::OpenJournal() {
    if (!journal_) {
        provisioning::SqliteJournal::Opened opened =
            provisioning::SqliteJournal::Open(setup_.dataFolder / provisioning::kJournalFileName);
        if (!opened.journal) {
            Report(QStringLiteral("无法打开写入记录，未写入遥控器：") + Text(opened.error));
            return nullptr;
        }
        journal_ = std::move(opened.journal);
    }
    return journal_.get();
}

void TableToolsWindow::SaveTable() {
    // An empty name from pickFile means the dialog was cancelled, and then nothing is read or
    // written.
    if (const QString file = setup_.pickFile(true); !file.isEmpty()) {
        SaveTableTo(file);
    }
}

// A problem from the read itself takes precedence. Only when it is empty and still no file came
// back is the table's fault described. For example, an empty problem with fault Damaged reports
// `failure` followed by the damaged-file message.
std::optional<provisioning::TableFile> TableToolsWindow::ReadTableOfRemote(const QString& failure) {
    provisioning::RemoteTableRead read =
        provisioning::ReadRemoteTable(setup_.remote, wallClock_, kProgram);
    if (!read.problem.empty() || !read.table.file) {
        Report(failure + (read.problem.empty() ? FileFault(read.table.fault) : Text(read.problem)));
        return std::nullopt;
    }
    return std::move(read.table.file);
}

// Reads the table fresh from the remote on every call, with no cache. Saving writes only the file
// and not the remote, so ReadyToWrite is not required here.
void TableToolsWindow::SaveTableTo(const QString& file) {
    const auto table = ReadTableOfRemote(QStringLiteral("无法读取遥控器的按键表："));
    if (!table) {
        return;
    }
    const TableFileFault fault = provisioning::SaveTableFile(file.toStdString(), *table);
    // On success the path follows the success text; on a fault the path follows the fault message
    // and a colon.
    Report(fault == TableFileFault::None ? QStringLiteral("按键表已保存到 ") + file
                                         : FileFault(fault) + QStringLiteral("：") + file);
}

// The idle check runs first, so the journal is not opened while the main window is busy. A true
// result guarantees journal_ is non-null, which LoadTableFrom and ToggleClone rely on when they
// dereference it.
bool TableToolsWindow::ReadyToWrite() {
    if (!setup_.mainWindowIdle()) {
        Report(QStringLiteral("请先停止学习或删除，并完成写入后再操作。"));
        return false;
    }
    return OpenJournal() != nullptr;
}

// Builds "<identity>：<result>". The backup path is added only to Written, WriteFailed and
// VerifyFailed. For example, Written with backup "b/x" and journal problem "p" gives
// "<identity>：写入成功，已核对，备份：b/x（写入记录不完整：p）".
QString TableToolsWindow::Describe(const provisioning::WriteReport& report) const {
    const QString backup = report.backup.empty()
                               ? QString()
                               : QStringLiteral("，备份：") + Text(report.backup.string());
    QString text;
    switch (report.outcome) {
        case WriteOutcome::Written:
            text = QStringLiteral("写入成功，已核对") + backup;
            break;
        case WriteOutcome::AlreadyHeld:
            text = QStringLiteral("遥控器中已是该按键表，未重复写入");
            break;
        case WriteOutcome::NoRemote:
            // No remote means there is no identity to name, so this returns at once, without the
            // prefix or the journal note.
            return QStringLiteral("未检测到遥控器");
        case WriteOutcome::Refused:
            text = Text(report.info.refusal);
            break;
        case WriteOutcome::Declined:
            text = QStringLiteral("遥控器中有已学习的按键，未写入");
            break;
        case WriteOutcome::ReadFailed:
            text = QStringLiteral("无法读取遥控器的按键表，未写入");
            break;
        case WriteOutcome::BackupFailed:
            text = QStringLiteral("无法备份遥控器的按键表，未写入：") + Text(report.detail);
            break;
        case WriteOutcome::JournalFailed:
            text = QStringLiteral("无法记入写入记录，因此未写入遥控器：") +
                   Text(report.journalProblem);
            break;
        case WriteOutcome::WriteFailed:
            text = QStringLiteral("写入失败") + backup;
            break;
        case WriteOutcome::VerifyFailed:
            text = QStringLiteral("写入后读回的按键表不一致") + backup;
            break;
    }
    // A journal problem is added as a note, except after JournalFailed, where it already is the
    // main text.
    if (!report.journalProblem.empty() && report.outcome != WriteOutcome::JournalFailed) {
        text += QStringLiteral("（写入记录不完整：") + Text(report.journalProblem) +
                QStringLiteral("）");
    }
    return Text(report.info.remote.identity) + QStringLiteral("：") + text;
}

void TableToolsWindow::LoadTable() {
    if (const QString file = setup_.pickFile(false); !file.isEmpty()) {
        LoadTableFrom(file);
    }
}

// The steps run in a fixed order: readiness first, then the file is checked, then the operator
// confirms, and only after that is anything written. A bad file or a "no" leaves the remote
// untouched.
void TableToolsWindow::LoadTableFrom(const QString& file) {
    if (!ReadyToWrite()) {
        return;
    }
    const provisioning::TableFileResult loaded = provisioning::LoadTableFile(file.toStdString());
    if (!loaded.file) {
        Report(QStringLiteral("按键表文件无法使用，未写入遥控器：") + FileFault(loaded.fault));
        return;
    }
    if (!setup_.ask(QStringLiteral(
            "确定要把文件中的按键表写入本遥控器吗？写入前会备份遥控器现有的按键表。"))) {
        return;
    }
    setup_.held.Hold();
    // The journal reference is valid because ReadyToWrite succeeded above.
    provisioning::ProvisioningPorts ports{setup_.remote, *journal_, backups_, wallClock_, kProgram};
    const provisioning::WriteReport report = provisioning::WriteTableIntoRemote(
        ports, *loaded.file, [this](const provisioning::RemoteSummary&) {
            return setup_.ask(QStringLiteral("遥控器中有已学习的按键，确定要覆盖吗？"));
        });
    Report(Describe(report));
    // Every outcome except NoRemote and Refused leads to AfterWriting, including declined and
    // failed writes.
    if (report.outcome != WriteOutcome::NoRemote && report.outcome != WriteOutcome::Refused) {
        AfterWriting();
    }
}

// Toggles clone mode. A second click stops it, unless a poll is running.
void TableToolsWindow::ToggleClone() {
    if (polling_) {
        return;  // a remote is being written; its question is still open
    }
    if (clone_) {
        // Stopping the timer before the session is destroyed means no tick reaches a dead session.
        clonePoll_.stop();
        clone_.reset();
        cloneButton_->setText(QStringLiteral("开始复制"));
        setup_.enableMainWindow(true);
        Report(QStringLiteral("复制模式已结束。"));
        // wrote_ is set by PollClone on any event other than a removal, failed writes included.
        if (wrote_) {
            AfterWriting();
        }
        return;
    }
    if (!ReadyToWrite()) {
        return;
    }
    // The source table is read before any session exists. A failure leaves clone mode off and the
    // main window enabled.
    const auto table = ReadTableOfRemote(QStringLiteral("无法读取本遥控器的按键表："));
    if (!table) {
        return;
    }
    setup_.held.Hold();
    provisioning::ProvisioningPorts ports{setup_.remote, *journal_, backups_, wallClock_, kProgram};
    clone_ = std::make_unique<provisioning::CloneSession>(
        ports, *table, [this](const provisioning::RemoteSummary& remote) {
            return setup_.ask(Text(remote.identity) +
                              QStringLiteral("：遥控器中有已学习的按键，确定要覆盖吗？"));
        });
    // This remote is where the table comes from, not the first to write.
    clone_->SkipPresentRemote();
    cloneButton_->setText(QStringLiteral("停止复制"));
    // The main window waits while the remotes come and go; the virtual
    // remote's control window stays usable to plug them in.
    setup_.enableMainWindow(false);
    Report(QStringLiteral("复制模式：请拔下本遥控器，插入下一个遥控器。"));
    clonePoll_.start(kClonePollMs);
}

void TableToolsWindow::PollClone() {
    // A question about a remote's learned keys runs a message loop of its
    // own, in which the timer fires again: one remote at a time.
    if (!clone_ || polling_) {
        return;
    }
    // Set around Poll, so both the re-entrant timer tick and a click on ToggleClone return early
    // while a remote is being handled.
    polling_ = true;
    const std::optional<provisioning::CloneEvent> event = clone_->Poll();
    polling_ = false;
    // An empty event means nothing changed on the cable during this tick.
    if (!event) {
        return;
    }
    if (event->kind == provisioning::CloneEvent::Kind::RemoteRemoved) {
        Report(QStringLiteral("请插入下一个遥控器。"));
        return;
    }
    wrote_ = true;
    // For example, with 3 remotes done and 1 failed, the label reads "已完成：3 个遥控器（失败 1 个）".
    cloneCount_->setText(QStringLiteral("已完成：%1 个遥控器（失败 %2 个）")
                             .arg(clone_->RemotesDone())
                             .arg(clone_->RemotesFailed()));
    // event->number is the remote's place in the session; the report's description follows it.
    lastRemote_->setText(QStringLiteral("最近一个：第 %1 个，").arg(event->number) +
                         Describe(event->report));
    Report(QStringLiteral("请拔下该遥控器，插入下一个遥控器。"));
}

void TableToolsWindow::AfterWriting() {
    // The main window's copy of the table and its remote's identity no longer
    // tell what is plugged in: it is closed rather than left to write them.
    setup_.tell(
        QStringLiteral("按键表已写入遥控器。自学习软件将关闭，重新启动后显示遥控器中的按键表。"));
    setup_.closeMainWindow();
}

// Builds a new read-only 8-column journal table each time it is called. A failure to open the
// journal has already been reported by OpenJournal.
void TableToolsWindow::ShowJournal() {
    if (OpenJournal() == nullptr) {
        return;
    }
    const provisioning::SqliteJournal::Listed listed = journal_->List();
    auto* table = new QTableWidget(static_cast<int>(listed.entries.size()), 8);
    table->setHorizontalHeaderLabels({QStringLiteral("时间"), QStringLiteral("结果"),
                                      QStringLiteral("遥控器"), QStringLiteral("类型"),
                                      QStringLiteral("版本"), QStringLiteral("写入前校验码"),
                                      QStringLiteral("写入后校验码"), QStringLiteral("程序")});
    for (std::size_t row = 0; row < listed.entries.size(); ++row) {
        const provisioning::JournalEntry& entry = listed.entries[row];
        // Every column but the detail, which each cell shows as its tooltip.
        const std::vector<std::string> cells = provisioning::JournalColumns(entry);
        for (int column = 0; column < 8; ++column) {
            auto* item = new QTableWidgetItem(Text(cells[static_cast<std::size_t>(column)]));
            item->setToolTip(Text(entry.detail));
            table->setItem(static_cast<int>(row), column, item);
        }
    }
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Replacing the pointer deletes any earlier journal window. addWidget gives the table to the
    // new window, so the old table goes with the old window.
    journalWindow_ = std::make_unique<QWidget>(nullptr, Qt::Window);
    journalWindow_->setObjectName(QStringLiteral("journalWindow"));
    journalWindow_->setWindowTitle(QStringLiteral("写入记录"));
    auto* layout = new QVBoxLayout(journalWindow_.get());
    layout->addWidget(table);
    // A listing error is shown under the table, next to whatever entries came back.
    if (!listed.error.empty()) {
        layout->addWidget(new QLabel(Text(listed.error)));
    }
    journalWindow_->resize(900, 360);
    journalWindow_->show();
}

}  // namespace kv::app
