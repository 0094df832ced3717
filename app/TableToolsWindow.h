#pragma once

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "provisioning/BackupStore.h"
#include "provisioning/CloneSession.h"
#include "provisioning/HeldRemote.h"
#include "provisioning/Journal.h"

namespace kv::app {

// The window of the table tools, shown beside the main window: save this
// remote's table to a file, write a table file into it, clone its table
// into one remote after another, and the journal of every write.
class TableToolsWindow final : public QWidget {
    Q_OBJECT
  public:
    struct Setup {
        device::RemoteDevice& remote;      // the cable itself
        provisioning::HeldRemote& held;    // what the main window sees
        std::filesystem::path dataFolder;  // backups/ and journal.sqlite
        // Whether the main window is idle with nothing unwritten: the tools
        // write only then.
        std::function<bool()> mainWindowIdle;
        // Closes the main window (and so the program) after the tools wrote.
        std::function<void()> closeMainWindow;
        // Takes the main window's clicks away while clone mode runs, and
        // gives them back.
        std::function<void(bool enabled)> enableMainWindow;
        // Asks the operator (是/否); true for yes.
        std::function<bool(const QString&)> ask;
        // Tells the operator (确定).
        std::function<void(const QString&)> tell;
        // Picks a file to save to or to open; empty when cancelled.
        std::function<QString(bool forSaving)> pickFile;
    };
    explicit TableToolsWindow(Setup setup, QWidget* parent = nullptr);
    ~TableToolsWindow() override;

    // The clicks, for the tour and the tests; a click on save or load asks
    // for the file first.
    void SaveTable();
    void SaveTableTo(const QString& file);
    void LoadTable();
    void LoadTableFrom(const QString& file);
    void ToggleClone();
    void ShowJournal();
    void PollClone();
    QWidget* JournalWindow() const { return journalWindow_.get(); }
    bool Cloning() const { return clone_ != nullptr; }
    int RemotesHandled() const { return clone_ ? clone_->RemotesSeen() : 0; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    provisioning::Journal* OpenJournal();
    bool ReadyToWrite();
    // The table of the remote plugged in; nothing when it cannot be read, which is reported
    // after `failure`.
    std::optional<provisioning::TableFile> ReadTableOfRemote(const QString& failure);
    void AfterWriting();
    void Report(const QString& text);
    QString Describe(const provisioning::WriteReport& report) const;

    Setup setup_;
    provisioning::SystemWallClock wallClock_;
    provisioning::BackupStore backups_;
    std::unique_ptr<provisioning::SqliteJournal> journal_;
    std::unique_ptr<provisioning::CloneSession> clone_;
    bool wrote_ = false;
    bool polling_ = false;
    QLabel* remoteLabel_ = nullptr;
    QLabel* cloneCount_ = nullptr;
    QLabel* lastRemote_ = nullptr;
    QLabel* lastAction_ = nullptr;
    QPushButton* cloneButton_ = nullptr;
    QTimer clonePoll_;
    std::unique_ptr<QWidget> journalWindow_;
};

}  // namespace kv::app
