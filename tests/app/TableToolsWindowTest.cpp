/*
 * Drives TableToolsWindow against a virtual remote that holds a learned table, with the main
 * window played by callbacks that record each request. The fixture writes the table, takes a
 * HeldRemote on the same remote for the main window and builds the window from a Setup of the
 * remote, the held copy, the folder and the callbacks. The tests cover cloning into each newly
 * plugged remote, loading a table file only after the operator confirms, refusing while the main
 * window is busy, and refusing a damaged file.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <fstream>

#include "app/TableToolsWindow.h"
#include "tests/provisioning/ProvisioningFixture.h"

namespace kv::app {
namespace {

// The window on a virtual remote holding a learned table, with the main
// window's side played by the test: whether it is idle, its close, its
// clicks, and the operator's answers.
class TableToolsWindowTest : public test::ProvisioningFixture {
  protected:
    void SetUp() override {
        ProvisioningFixture::SetUp();
        // The table is written before HeldRemote is made, so the main window's copy starts from
        // the learned table.
        ASSERT_TRUE(remote_->WCodeDataKVHOTEL(test::LearnedTable().c_str()));
        held_ = std::make_unique<provisioning::HeldRemote>(*remote_);
        // The callbacks, in Setup order: whether the main window is idle, a close counted in
        // mainWindowClosed_, each enable or disable pushed to mainWindowEnabled_, each question
        // kept in asked_ and answered with answer_, and each message kept in told_.
        window_ = std::make_unique<TableToolsWindow>(
            TableToolsWindow::Setup{*remote_, *held_, folder_.Path(), [this] { return idle_; },
                                    [this] { ++mainWindowClosed_; },
                                    [this](bool enabled) { mainWindowEnabled_.push_back(enabled); },
                                    [this](const QString& question) {
                                        asked_.push_back(question);
                                        return answer_;
                                    },
                                    [this](const QString& text) { told_.push_back(text); },
                                    [](bool) { return QString(); }});
    }

    QString Label(const char* name) const { return window_->findChild<QLabel*>(name)->text(); }

    std::unique_ptr<provisioning::HeldRemote> held_;
    std::unique_ptr<TableToolsWindow> window_;
    bool idle_ = true;
    bool answer_ = true;
    int mainWindowClosed_ = 0;
    std::vector<bool> mainWindowEnabled_;
    std::vector<QString> asked_;
    std::vector<QString> told_;
};

TEST_F(TableToolsWindowTest, ClonesIntoEachNewRemoteWhileTheMainWindowKeepsItsOwn) {
    const std::string master = ReadBasicInfo(*remote_);
    window_->ToggleClone();
    ASSERT_TRUE(window_->Cloning()) << Label("lastAction").toStdString();
    // Starting a clone disables the main window once, and the first poll leaves the remote the
    // table came from untouched.
    EXPECT_EQ(mainWindowEnabled_, std::vector<bool>{false});
    window_->PollClone();
    EXPECT_EQ(window_->RemotesHandled(), 0) << "the table's own remote is not written";

    remote_->Unplug();
    window_->PollClone();
    // Unplugging is seen by the tools alone; the held remote still reports its link.
    EXPECT_TRUE(held_->link_state()) << "the main window's watcher does not see the cable";
    for (int n = 1; n <= 3; ++n) {
        remote_->PlugInAnother();
        // The second remote refuses the table write; it still counts as handled, so RemotesHandled
        // goes 1, 2, 3 while only remotes 1 and 3 end up holding the table.
        remote_->SetFailing(device::RemoteOperation::TableWrite, n == 2);
        window_->PollClone();
        ASSERT_EQ(window_->RemotesHandled(), n);
        EXPECT_EQ(remote_->FlashText() == test::LearnedTable(), n != 2);
        EXPECT_TRUE(Label("lastRemote")
                        .contains(QString::fromStdString(
                            provisioning::PrintableIdentity(remote_->Identity().identity))));
        EXPECT_EQ(ReadBasicInfo(*held_), master);
        // The held remote keeps its master identity and cannot write its table into a remote the
        // tools have taken over.
        EXPECT_FALSE(held_->WCodeDataKVHOTEL(test::LearnedTable().c_str()))
            << "the main window's stale table never reaches a cloned remote";
        remote_->Unplug();
        window_->PollClone();
    }
    // The count label reports two done and one failed, while the journal has an entry for each of
    // the three attempts.
    EXPECT_EQ(Label("cloneCount"), QStringLiteral("已完成：2 个遥控器（失败 1 个）"));
    EXPECT_EQ(JournalEntries().size(), 3U);

    window_->ToggleClone();
    EXPECT_FALSE(window_->Cloning());
    // Stopping the clone enables the main window again, closes it once and tells the operator one
    // thing.
    EXPECT_EQ(mainWindowEnabled_, (std::vector<bool>{false, true}));
    EXPECT_EQ(mainWindowClosed_, 1) << "its copy of the table is stale once the tools wrote";
    EXPECT_EQ(told_.size(), 1U);
}

TEST_F(TableToolsWindowTest, WritesAFileOnlyWhenTheOperatorConfirms) {
    const std::filesystem::path file = folder_.Path() / "factory.json";
    provisioning::TableFileResult factory = provisioning::MakeTableFile(
        {"KV R207A VIRTUAL 000009", "01", "02", "7315"}, device::FactoryKeyCodeTable(), "", "t");
    ASSERT_EQ(provisioning::SaveTableFile(file, *factory.file), provisioning::TableFileFault::None);
    // With the question answered no, the file is read and asked about once, yet the flash keeps
    // the learned table and the journal stays empty.
    answer_ = false;  // "write it?" is answered no at once
    window_->LoadTableFrom(QString::fromStdString(file.string()));
    EXPECT_EQ(asked_.size(), 1U);
    EXPECT_EQ(remote_->FlashText(), test::LearnedTable());
    EXPECT_TRUE(JournalEntries().empty());
}

TEST_F(TableToolsWindowTest, WritesNothingWhileTheMainWindowIsBusy) {
    // While the main window reports it is busy, neither the clone nor a load starts; the load is
    // refused before any question, and the main window's remote is never taken.
    idle_ = false;
    window_->ToggleClone();
    EXPECT_FALSE(window_->Cloning());
    window_->LoadTableFrom(QStringLiteral("/nonexistent.json"));
    EXPECT_TRUE(Label("lastAction").contains(QStringLiteral("请先停止学习或删除")));
    EXPECT_TRUE(asked_.empty());
    EXPECT_FALSE(held_->Held());
}

TEST_F(TableToolsWindowTest, RefusesADamagedFileWithItsReason) {
    const std::filesystem::path file = folder_.Path() / "cut.json";
    // The file stops partway through a key, so the load fails as a damaged file, the remote keeps
    // its table and the held remote is not taken.
    std::ofstream(file) << R"({"format": "kvlearn key-code table", "version": 1, "tab)";
    window_->LoadTableFrom(QString::fromStdString(file.string()));
    EXPECT_EQ(Label("lastAction"),
              QStringLiteral("按键表文件无法使用，未写入遥控器：文件已损坏或不完整"));
    EXPECT_EQ(remote_->FlashText(), test::LearnedTable());
    EXPECT_FALSE(held_->Held());
}

}  // namespace
}  // namespace kv::app
